/*
 * Builds the set of services for a browser page and carries calls between the C++ side and the
 * page's script. Analytics events, shares and links go out through `MAIN_THREAD_EM_ASM`, which
 * runs the script on the browser's main thread and waits for it, so the C strings passed along
 * stay valid during the call. A share is answered later: `share` files its callback under a number
 * in `pendingShares`, and the script returns that number to `neatly_share_done`, which takes the
 * callback out and posts it with the result.
 */
#include "engine/services/web/web_services.h"

#ifdef __EMSCRIPTEN__

#include <emscripten.h>

#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/core/log.h"
#include "engine/services/desktop/desktop_ad_service.h"
#include "engine/services/detail/service_support.h"
#include "engine/services/fake_services.h"

namespace engine::web {

namespace {

using nlohmann::ordered_json;

class WebAnalytics : public AnalyticsService {
  public:
    void initialise() override { send({{"type", "initialise"}}); }
    void progressionEvent(ProgressionStatus status, const std::string& progression,
                          std::optional<int> score) override {
        ordered_json e = {{"type", "progression"},
                          {"status", progressionStatusName(status)},
                          {"progression", progression}};
        // An event without a score has no "score" member at all, which keeps it apart from a score
        // of 0.
        if (score) e["score"] = *score;
        send(std::move(e));
    }
    void designEvent(const std::string& eventId) override {
        send({{"type", "design"}, {"id", eventId}});
    }

  private:
    // The one way out for the events above: recorded first, then handed to the page as one line of
    // JSON text.
    static void send(ordered_json event) {
        service_support::record("analytics", event);
        const std::string line = event.dump();
        MAIN_THREAD_EM_ASM({ Module.neatlyAnalytics(UTF8ToString($0)); }, line.c_str());
    }
};

// A store app's link ("market://details?id=...") opens the store app on an Android phone only:
// elsewhere a browser has nothing to hand it to, and the tap does nothing. Its web page is the
// same page everywhere, and on a phone the browser offers the store app from there.
std::string linkForBrowser(const std::string& url) {
    constexpr std::string_view app = "market://details?id=";
    constexpr std::string_view web = "https://play.google.com/store/apps/details?id=";
    // Strictly longer, so a link with nothing after "id=" stays as it is. Whatever follows the
    // prefix is kept, further parameters included.
    if (url.size() > app.size() && url.compare(0, app.size(), app) == 0)
        return std::string(web) + url.substr(app.size());
    return url;
}

// The callbacks still waiting for the page, by share number. It stands outside the class because
// the C function at the end of the file, which has no `WebShareSheet` to ask, needs it too.
std::map<int, ShareSheet::ResultCallback>& pendingShares() {
    static std::map<int, ShareSheet::ResultCallback> pending;
    return pending;
}

class WebShareSheet : public ShareSheet {
  public:
    void share(const ShareRequest& request, ResultCallback onResult) override {
        std::string bytes, name;
        std::error_code ec;
        for (const auto& f : request.files) {
            // All files are checked before anything is sent or a number is used up. With `ec`
            // passed, a path that cannot be looked at counts as missing instead of throwing.
            if (!std::filesystem::is_regular_file(f, ec)) {
                log::warning("Not shared: the file " + service_support::printable(f.string()) +
                             " is missing");
                service_support::record("share", {{"op", "share"}, {"result", "NotShared"}});
                if (onResult)
                    service_support::post([onResult] { onResult(ShareResult::NotShared, ""); });
                return;
            }
        }
        if (!request.files.empty()) {
            // The bytes of the first file go to the page; of the list as a whole only the count is
            // recorded. `HEAPU8.slice` below makes a copy, so the script may keep the picture
            // after `bytes` is gone.
            std::ifstream in(request.files.front(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), {});
            name = request.files.front().filename().string();
        }
        const int id = ++lastId_;
        // Stored before the page is called: an answer that came during the call would otherwise
        // find no entry and be dropped.
        pendingShares()[id] = std::move(onResult);
        service_support::record("share", {{"op", "share"},
                                          {"subject", request.subject},
                                          {"text", request.text},
                                          {"files", request.files.size()}});
        // The page's script opens the sheet (or downloads) and answers neatly_share_done.
        MAIN_THREAD_EM_ASM(
            {
                Module.neatlyShare($0, UTF8ToString($1), UTF8ToString($2),
                                   HEAPU8.slice($3, $3 + $4), UTF8ToString($5));
            },
            id, request.subject.c_str(), request.text.c_str(), bytes.data(), bytes.size(),
            name.c_str());
    }
    bool isTargetAvailable(const std::string& appId) override {
        // A page cannot look for a package name, so just the general sheet, asked for as an empty
        // name or "any", counts as available.
        return appId.empty() || appId == "any";
    }

  private:
    int lastId_ = 0;
};

}  // namespace

std::unique_ptr<Services> makeServices(std::filesystem::path dataDir) {
    auto s = std::make_unique<Services>();
    auto fill = std::make_shared<FakeAnswers>();  // the ad stand-in's fill, as on the desktop
    // The same object goes to the controls and to the ad service, so answers changed through
    // `fakes()` reach the ads.
    s->fakeControls->answers = fill;
    s->adService = std::make_unique<DesktopAdService>(fill);
    s->analyticsService = std::make_unique<WebAnalytics>();
    s->shareSheet = std::make_unique<WebShareSheet>();
    // A new tab that cannot reach back into the game's page (SDL's own opener leaves that open).
    s->urlOpener = std::make_unique<DesktopUrlOpener>([](const std::string& url, std::string&) {
        const std::string link = linkForBrowser(url);
        MAIN_THREAD_EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener,noreferrer"); },
                           link.c_str());
        // What `window.open` gives back is not looked at: true means the link was handed to the
        // browser, not that a tab opened.
        return true;
    });
    s->androidBridge = std::make_unique<DesktopAndroidBridge>();
    s->appInfo.dataDir = std::move(dataDir);
    s->appInfo.canQuit = false;  // a page leaves through the browser's back
    return s;
}

}  // namespace engine::web

// Called by the page's script, hence the C name and the keep-alive mark. An unknown number, or a
// second answer to the same share, finds no entry and does nothing.
extern "C" EMSCRIPTEN_KEEPALIVE void neatly_share_done(int id, int shared) {
    auto& pending = engine::web::pendingShares();
    auto it = pending.find(id);
    if (it == pending.end()) return;
    // Moved out before `erase` destroys the entry. The callback is posted, not called from here,
    // so it does not run inside the script's call.
    auto callback = std::move(it->second);
    pending.erase(it);
    const auto result = shared ? engine::ShareResult::Shared : engine::ShareResult::NotShared;
    engine::service_support::record("share",
                                    {{"op", "result"}, {"result", shareResultName(result)}});
    if (callback) engine::service_support::post([callback, result] { callback(result, ""); });
}

#endif  // __EMSCRIPTEN__
