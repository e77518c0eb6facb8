// Recording fakes of the platform services, for tests and the scripted driver. Only code that
// sets or reads the fakes includes this header; the game sees the interfaces of services.h.
//
// A fake does what the real service would, without the platform: callbacks come on the main
// loop in the next frame, and its answers are set through `FakeAnswers` (ads available or not,
// reward earned or not, the packages installed on the "phone", the share result). Every call is
// recorded in the engine's recorder:
//   "ad"        {"op": "initialise" | "showBanner" | "showInterstitial" | ..., details}
//   "analytics" {"type": "progression", "status": "start"|"complete"|"fail", "progression",
//                "score" (when given)} or {"type": "design", "id"} or {"type": "initialise"}
//   "share"     {"op": "share", "files", "subject", "text", "target", "result"} or
//               {"op": "isTargetAvailable", "target", "result"}
//   "url"       {"url", "opened"}
//   "bridge"    {"object" | "class", "method" | "field", "args", "ok", "error"}
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/services/ad_service.h"
#include "engine/services/analytics_service.h"
#include "engine/services/android_bridge.h"
#include "engine/services/share_sheet.h"
#include "engine/services/url_opener.h"

namespace engine {

// What the fakes answer. Shared by all fakes of one `Services`.
struct FakeAnswers {
    bool adsReady = true;  // false: initialise waits for FakeAdService::completeInitialisation
    bool interstitial = true;
    bool appOpen = true;
    bool rewardedVideo = true;
    bool rewardedInterstitial = true;
    bool rewardEarned = true;
    ShareResult shareResult = ShareResult::Shared;
    std::string shareChosenTarget;  // reported by a share without a target
    std::vector<std::string> installedPackages;
    std::string bridgeFailure;  // non-empty: every bridge call fails with it

    nlohmann::json toJson() const;
    // Sets the keys given (the names above); false and why on an unknown key or a wrong type,
    // in which case nothing is changed.
    bool apply(const nlohmann::json& changes, std::string& error);
};

class FakeAdService : public AdService {
  public:
    explicit FakeAdService(std::shared_ptr<FakeAnswers> answers) : answers_(std::move(answers)) {}

    void initialise(Action onReady) override;
    bool isInitialised() const override { return initialised_; }
    void showBanner(BannerPosition position, BannerSize size) override;
    void hideBanner() override;
    void destroyBanner() override;
    void loadInterstitial() override;
    bool isInterstitialLoaded() const override;
    void showInterstitial(Action onClosed = {}) override;
    void loadAppOpenAd() override;
    bool isAppOpenAdAvailable() const override;
    void showAppOpenAd(Action onClosed = {}) override;
    void loadRewardedVideo() override;
    bool isRewardedVideoAvailable() const override;
    void showRewardedVideo(RewardCallback onDone) override;
    void loadRewardedInterstitial() override;
    bool isRewardedInterstitialAvailable() const override;
    void showRewardedInterstitial(RewardCallback onDone) override;
    void subscribeAppState(AppStateHandler handler) override;
    void runOnMainLoop(Action action) override;

    // --- test controls --------------------------------------------------------------------------
    // Finishes an initialisation held back by `adsReady` = false (callbacks on the next frame).
    void completeInitialisation();
    // The app went to the background or came back: every subscribed handler, on this thread.
    void notifyAppState(AppState state) override;
    bool bannerVisible() const { return bannerVisible_; }
    int appStateSubscribers() const { return static_cast<int>(handlers_.size()); }

  private:
    void showRewarded(const char* op, bool available, RewardCallback onDone);
    std::shared_ptr<FakeAnswers> answers_;
    std::vector<Action> pendingReady_;
    std::vector<AppStateHandler> handlers_;
    bool initialised_ = false;
    bool bannerVisible_ = false;
};

class FakeAnalyticsService : public AnalyticsService {
  public:
    void initialise() override;
    void progressionEvent(ProgressionStatus status, const std::string& progression,
                          std::optional<int> score = std::nullopt) override;
    void designEvent(const std::string& eventId) override;
    bool initialised() const { return initialised_; }

  private:
    bool initialised_ = false;
};

class FakeShareSheet : public ShareSheet {
  public:
    explicit FakeShareSheet(std::shared_ptr<FakeAnswers> answers) : answers_(std::move(answers)) {}
    void share(const ShareRequest& request, ResultCallback onResult = {}) override;
    bool isTargetAvailable(const std::string& appId) override;

  private:
    std::shared_ptr<FakeAnswers> answers_;
};

class FakeUrlOpener : public UrlOpener {
  public:
    // Checked as the desktop checks; a refused link is recorded with "opened": false.
    bool open(const std::string& url) override;
};

// An activity whose package manager lists `installedPackages`.
class FakeAndroidBridge : public AndroidBridge {
  public:
    explicit FakeAndroidBridge(std::shared_ptr<FakeAnswers> answers)
        : answers_(std::move(answers)) {}
    BridgeResult currentActivity() override;
    BridgeResult callStatic(std::string_view className, std::string_view method,
                            const nlohmann::json& args = nlohmann::json::array()) override;
    BridgeResult call(const JavaObject& target, std::string_view method,
                      const nlohmann::json& args = nlohmann::json::array()) override;
    BridgeResult get(const JavaObject& target, std::string_view field) override;

  private:
    struct Held {
        std::string className;
        std::vector<std::string> list;  // java.util.List of package names
        std::string packageName;        // PackageInfo
    };
    JavaObject hold(Held held);
    BridgeResult answer(const JavaObject& target, std::string_view method,
                        const nlohmann::json& args);
    std::shared_ptr<FakeAnswers> answers_;
    std::map<std::uint64_t, Held> objects_;
    std::uint64_t next_ = 1;
};

// The fakes of one `Services`, for tests and the driver. A pointer is null when that service is
// not a fake.
struct FakeControls {
    std::shared_ptr<FakeAnswers> answers;
    FakeAdService* ads = nullptr;
    FakeAnalyticsService* analytics = nullptr;
    FakeShareSheet* share = nullptr;
    FakeUrlOpener* urls = nullptr;
    FakeAndroidBridge* android = nullptr;
};

}  // namespace engine
