// The share sheet: files, a subject and a text handed to another app.
//
// `share` opens the system's sheet (or goes straight to `target`, an Android package name) and
// returns at once; `onResult` runs once on the main loop after the sheet closes, with the result
// and the package name of the app chosen (empty when unknown). Every file must exist when
// `share` is called; a share with a missing file is not sent and reports NotShared.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class ShareResult { Unknown = 0, Shared = 1, NotShared = 2 };
const char* shareResultName(ShareResult result);  // "Unknown", "Shared", "NotShared"

struct ShareRequest {
    std::vector<std::filesystem::path> files;
    std::string subject;
    std::string text;
    std::string target;  // empty: the general sheet with its chooser
};

class ShareSheet {
  public:
    using ResultCallback = std::function<void(ShareResult result, const std::string& target)>;
    virtual ~ShareSheet() = default;
    virtual void share(const ShareRequest& request, ResultCallback onResult = {}) = 0;
    // True when an app with exactly this package name can receive a share.
    virtual bool isTargetAvailable(const std::string& appId) = 0;
};

}  // namespace engine
