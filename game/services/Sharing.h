// Screenshot sharing: a picture written as a PNG in the data folder and handed to the share
// sheet with a subject and a text that carries the game's store link.
//
// One `Sharing` per scene that offers sharing; others reach it through `sharing` (the one
// enabled last). Three ways lead to the share sheet:
//   - `ShareScreenshotWithText(picture, false)`: the picture (or, without one, a capture of the
//     screen once the frame is drawn) as "screenshot.png", the product name as subject and the
//     recommendation text with the store web page; the general sheet;
//   - the same with `true`: straight to the social app when one of its packages can take it,
//     with no subject and no text, else only the log line that it is missing;
//   - `Screenshot()`: the screen at the end of the frame, kept under a time-stamped name
//     ("25-12-2026_14:03:59_screenshot.png") and shared.
// Every file appears whole or not at all (written aside, then renamed), and a share waits for
// its file before it is sent, checking every 0.05 s. A picture that cannot be written is told
// to the player (a toast) and that share is dropped; earlier files and shares are untouched.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/services/share_sheet.h"

namespace engine {
class Sprite;
}

namespace game {

using IsShared = std::function<void()>;

class Sharing : public engine::Behaviour {
  public:
    const std::string ScreenshotName = "screenshot.png";
    std::string url;  // this game's store web page, set before every share
    static engine::Handle<Sharing> sharing;
    static IsShared AppShared;  // one-shot: called once by the next share that reports Shared

    // What the player sees when a picture cannot be written.
    static constexpr const char* kFailedToast = "Could not share the picture";
    static constexpr float kFailedToastSeconds = 2;

    void ShareScreenshotWithText(std::shared_ptr<engine::Sprite> texture, bool isFB);
    void Screenshot();
    void Clear_SavedScreenShots();
    void ShareCallBack(engine::ShareResult shareResult, const std::string& shareTarget);

    engine::Routine delayedShare(std::filesystem::path screenShotPath);
    engine::Routine DelayedFacebookShare(std::filesystem::path screenShotPath);
    engine::Routine GetScreenshot();
    engine::Routine DelayedShare_Image(std::filesystem::path screenShotPath);
    bool Save_Screenshot(const std::filesystem::path& path);

    // "dd-MM-yyyy_HH:mm:ss" of a local time.
    static std::string timeStamp(const std::tm& local);
    // The general share's text: the recommendation, the link, a line break.
    static std::string shareText(const std::string& link);

    void onEnable() override;
    bool wantsUpdate() const override { return false; }
    static void describe(engine::TypeBuilder<Sharing>& t);

  private:
    std::filesystem::path folder() const;
    void failed(const std::string& why);
    void shareUsOwnIcon() { ShareScreenshotWithText(nullptr, false); }
};

}  // namespace game
