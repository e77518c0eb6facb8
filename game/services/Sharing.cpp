/*
 * Gets a picture into a PNG file and then passes that file to the share sheet. The writing and the
 * sharing are separate: a routine polls until the file exists and only then builds the request, so
 * the same wait serves a picture written at once and a capture made at the end of the frame.
 * Callbacks that can arrive later hold a handle and look the component up again. A failed write is
 * logged and shown as a toast, and its share ends there.
 */
#include "game/services/Sharing.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "engine/services/screen_capture.h"
#include "engine/services/services.h"
#include "game/services/StoreLinks.h"
#include "game/services/Toast.h"

namespace game {

namespace fs = std::filesystem;

engine::Handle<Sharing> Sharing::sharing;
IsShared Sharing::AppShared;

namespace {

constexpr double kFileCheck = 0.05;  // seconds between looks for the picture file

// The social app's packages, asked in this order; the share goes to the first one there.
constexpr const char* kSocialTargets[] = {"com.facebook.orca", "com.facebook.katana",
                                          "com.example.facebook", "com.facebook.android"};

// The error-code form returns false for a missing or unreadable path instead of throwing, so the
// routines can simply keep asking.
bool fileReady(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

engine::ShareSheet& sheet() {
    return engine::app().services().share();
}

// The sheet may answer after the component is gone; the handle then gives null and the result is
// dropped.
engine::ShareSheet::ResultCallback callBack(engine::Handle<Sharing> self) {
    return [self](engine::ShareResult result, const std::string& target) {
        if (Sharing* s = self.get()) s->ShareCallBack(result, target);
    };
}

}  // namespace

void Sharing::onEnable() {
    sharing = this;
}

fs::path Sharing::folder() const {
    return engine::app().services().info().persistentDataPath();
}

void Sharing::failed(const std::string& why) {
    engine::log::error("share not made: " + why);
    Toast::Show(kFailedToast, kFailedToastSeconds);
}

// std::tm counts months from 0 and years from 1900, so tm_mon 11 and tm_year 126 print as 12-2026.
std::string Sharing::timeStamp(const std::tm& t) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d_%02d:%02d:%02d", t.tm_mday, t.tm_mon + 1,
                  t.tm_year + 1900, t.tm_hour, t.tm_min, t.tm_sec);
    return buf;
}

std::string Sharing::shareText(const std::string& link) {
    return "Explore and release your Inner artist as did I\n" + link + "\n";
}

void Sharing::ShareScreenshotWithText(std::shared_ptr<engine::Sprite> texture, bool isFB) {
    engine::log::error("Process Control To  >>>   ShareScreenshotWithText");
    url = store_links::storeWebPage();
    const fs::path path = folder() / ScreenshotName;
    std::error_code ec;
    // The file name is the same for every such share. An old picture left in place would satisfy
    // fileReady at once, and the wrong image would be sent.
    if (fs::exists(path, ec) && !fs::remove(path, ec)) {
        failed(path.string() + " cannot be replaced: " + ec.message());
        return;
    }
    // Names the routine in the scheduler. The capture's failure callback stops it by this same
    // name, so both places must use one string.
    const char* waiter = isFB ? "DelayedFacebookShare" : "delayedShare";
    if (!texture) {
        engine::Handle<Sharing> self(this);
        std::string name = waiter;
        engine::app().services().capture().captureAtEndOfFrame(
            path, [self, name](bool ok, const std::string& error) {
                if (ok) return;
                if (Sharing* s = self.get()) {
                    // The waiting share would look for the file for ever.
                    engine::app().scheduler().stop(*s, name);
                    s->failed(error);
                }
            });
    } else {
        std::string error;
        // Written before any routine is started, so a failure can just return with nothing to
        // stop.
        if (!engine::ScreenCapture::writePng(path, *texture, error)) {
            failed(error);
            return;
        }
    }
    if (isFB)
        engine::app().scheduler().start(*this, waiter, DelayedFacebookShare(path));
    else
        engine::app().scheduler().start(*this, waiter, delayedShare(path));
}

// The path is taken by value because the routine outlives the call that started it; a reference
// could dangle after the first wait.
engine::Routine Sharing::delayedShare(fs::path screenShotPath) {
    while (!fileReady(screenShotPath)) co_await engine::WaitForSeconds(kFileCheck);
    engine::ShareRequest request;
    request.files.push_back(screenShotPath);
    request.subject = engine::app().services().info().productName;
    request.text = shareText(url);
    sheet().share(request, callBack(engine::Handle<Sharing>(this)));
}

engine::Routine Sharing::DelayedFacebookShare(fs::path screenShotPath) {
    while (!fileReady(screenShotPath)) co_await engine::WaitForSeconds(kFileCheck);
    const char* found = nullptr;
    // Stops at the first package that answers, so the order of the list decides when several are
    // installed.
    for (const char* target : kSocialTargets)
        if (sheet().isTargetAvailable(target)) {
            found = target;
            break;
        }
    if (!found) {
        engine::log::info("Facebook Isn't installed at this device !");
        co_return;
    }
    engine::ShareRequest request;
    request.files.push_back(screenShotPath);
    // The package that answered, so the share goes to an app that is there.
    request.target = found;
    sheet().share(request, callBack(engine::Handle<Sharing>(this)));
}

void Sharing::ShareCallBack(engine::ShareResult shareResult, const std::string&) {
    // A cancelled or failed share leaves AppShared in place for a later one.
    if (shareResult != engine::ShareResult::Shared || !AppShared) return;
    // Moved out and cleared before the call, so a callback that sets a new AppShared does not have
    // it wiped afterwards.
    IsShared once = std::move(AppShared);
    AppShared = nullptr;
    once();
}

void Sharing::Screenshot() {
    engine::app().scheduler().start(*this, "GetScreenshot", GetScreenshot());
}

engine::Routine Sharing::GetScreenshot() {
    // Waits until the frame is drawn, so the capture holds the finished picture.
    co_await engine::WaitForEndOfFrame();
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    // Fills the caller's own struct, where plain localtime would use a shared one.
    localtime_r(&now, &local);
    fs::path path = folder() / (timeStamp(local) + "_" + ScreenshotName);
    // Save_Screenshot has already told the player about a failure, so the routine just ends.
    if (!Save_Screenshot(path)) co_return;
    engine::app().scheduler().start(*this, "DelayedShare_Image", DelayedShare_Image(path));
}

bool Sharing::Save_Screenshot(const fs::path& path) {
    std::string error;
    if (engine::ScreenCapture::captureNow(path, error)) return true;
    failed(error);
    return false;
}

engine::Routine Sharing::DelayedShare_Image(fs::path screenShotPath) {
    while (!fileReady(screenShotPath)) co_await engine::WaitForSeconds(kFileCheck);
    engine::ShareRequest request;
    request.files.push_back(screenShotPath);
    request.subject = "Subject goes here";
    request.text = "Hello world!";
    sheet().share(request);
}

void Sharing::Clear_SavedScreenShots() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder(), ec)) {
        // Matches every file ending in exactly ".png" directly in the data folder, whatever wrote
        // it; subfolders are not entered. Other PNG files kept there would be deleted too.
        if (!entry.is_regular_file(ec) || entry.path().extension() != ".png") continue;
        // A file that cannot be removed is logged and the loop goes on with the rest.
        if (!fs::remove(entry.path(), ec))
            engine::log::warning("Clear_SavedScreenShots: " + entry.path().string() + ": " +
                                 ec.message());
    }
}

// Called by name, ShareScreenshotWithText takes no arguments: it goes through shareUsOwnIcon,
// which captures the screen and opens the general sheet.
void Sharing::describe(engine::TypeBuilder<Sharing>& t) {
    t.field("url", &Sharing::url)
        .method("ShareScreenshotWithText", &Sharing::shareUsOwnIcon)
        .method("Screenshot", &Sharing::Screenshot)
        .method("Clear_SavedScreenShots", &Sharing::Clear_SavedScreenShots);
}

}  // namespace game
