// The desktop's share sheet: a share is kept as a record in the data folder and shown to the
// person on a card.
//
// Each share writes `shares/share-<local time>.json` (day, time, milliseconds; "-2", "-3" when
// two land in the same millisecond) with the subject, the text, the target and the files; each
// file is copied beside it as `share-<same time>-<n><extension>`, because the game rewrites
// "screenshot.png" for every share. Every name written is made here, never taken from the
// share. The card shows the subject, the text, a thumbnail of the first PNG among the files
// and an OK button; pressing OK reports Shared, the back key (Escape) NotShared (posted to the
// main loop's next update step). Shares that come while a card is up wait their turn.
//
// A share with a missing file, or with a target other than "any", is not sent: NotShared,
// logged. No app can be a target on the desktop: `isTargetAvailable` is true only for "" and
// "any". Recorded as kind "share": the fakes' shapes, with "record" (the record's file name)
// in place of "result" on a share that was sent, and {"op": "result", "result", "record"} when
// its card is closed.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/services/share_sheet.h"

namespace engine {

class Node;

class DesktopShareSheet : public ShareSheet {
  public:
    // `dataDir` empty: the running engine's data folder.
    explicit DesktopShareSheet(std::filesystem::path dataDir = {});
    ~DesktopShareSheet() override;

    void share(const ShareRequest& request, ResultCallback onResult = {}) override;
    bool isTargetAvailable(const std::string& appId) override;

    std::filesystem::path sharesDir() const;
    Node* card() const;   // the card showing now, or null
    int waiting() const;  // shares behind it

    // Thumbnails larger than this on either side are not decoded.
    static constexpr int kLargestPicture = 8192;

    struct State;  // internal

  private:
    std::filesystem::path dataDir_;
    std::shared_ptr<State> state_;
};

}  // namespace engine
