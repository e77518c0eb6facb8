// The ad service: banners, interstitials, app-open ads and rewarded ads.
//
// The game asks; the service decides whether an ad is actually shown (none loaded, none
// filled) and the game never retries. Every callback the service gives back (ready, closed,
// reward) runs on the main loop, in the next frame update, never inside the call that asked
// for it. Callbacks may run after the caller's node is gone: capture handles, not pointers.
//
// The one exception is the app-state handler, which the platform may call on a thread of its
// own: a handler does as little as it can there and hands the rest to `runOnMainLoop`.
#pragma once

#include <functional>

namespace engine {

enum class AppState { Background = 0, Foreground = 1 };
const char* appStateName(AppState state);  // "Background", "Foreground"

enum class BannerPosition { Bottom, Top };
enum class BannerSize { Standard, Adaptive };

class AdService {
  public:
    using Action = std::function<void()>;
    using RewardCallback = std::function<void(bool isDone)>;  // true: the reward was earned
    using AppStateHandler = std::function<void(AppState)>;

    virtual ~AdService() = default;

    // --- set-up ---------------------------------------------------------------------------------
    virtual void initialise(Action onReady) = 0;  // onReady runs once, when the service is ready
    virtual bool isInitialised() const = 0;

    // --- banner (stays on screen through scene changes) -----------------------------------------
    virtual void showBanner(BannerPosition position, BannerSize size) = 0;
    virtual void hideBanner() = 0;
    virtual void destroyBanner() = 0;
    // The strip of the window a banner showing now covers, in window pixels (height 0 without
    // one), so that the game's canvases are laid out clear of it.
    struct Band {
        BannerPosition position = BannerPosition::Bottom;
        float height = 0;
    };
    virtual Band bannerBand() const { return {}; }

    // --- interstitial (show returns at once; onClosed, if given, runs once, shown or not) ------
    virtual void loadInterstitial() = 0;
    virtual bool isInterstitialLoaded() const = 0;
    virtual void showInterstitial(Action onClosed = {}) = 0;

    // --- app-open ad ----------------------------------------------------------------------------
    virtual void loadAppOpenAd() = 0;
    virtual bool isAppOpenAdAvailable() const = 0;
    virtual void showAppOpenAd(Action onClosed = {}) = 0;

    // --- rewarded video: onDone runs once when the ad is over (false also when none showed) -----
    virtual void loadRewardedVideo() = 0;
    virtual bool isRewardedVideoAvailable() const = 0;
    virtual void showRewardedVideo(RewardCallback onDone) = 0;

    // --- rewarded interstitial: as the rewarded video -------------------------------------------
    virtual void loadRewardedInterstitial() = 0;
    virtual bool isRewardedInterstitialAvailable() const = 0;
    virtual void showRewardedInterstitial(RewardCallback onDone) = 0;

    // --- app state and the main loop ------------------------------------------------------------
    // Called on every change between background and foreground, possibly off the main loop.
    // Subscriptions last as long as the service.
    virtual void subscribeAppState(AppStateHandler handler) = 0;
    // The platform says the app left or came back (on the desktop: the window lost or regained
    // its focus): every subscribed handler runs, on the calling thread.
    virtual void notifyAppState(AppState state) = 0;
    // Runs `action` once, in the next frame update on the main loop. Safe from any thread.
    virtual void runOnMainLoop(Action action) = 0;
};

}  // namespace engine
