// The desktop's ad service: a local stand-in that shows placeholder ads drawn by the engine.
//
// Nothing is loaded from anywhere. Once initialised, a requested banner is a strip along the
// bottom (or top) of the window, with the game's canvases laid out clear of it (`bannerBand`).
// Interstitials and app-open ads are a card on a backdrop over the whole window with a title, a
// line of text and a close button in its corner; rewarded ads are the same card with a 5-second
// countdown (real time) and a "Close" button that ends it early without the reward: the reward is
// earned when the countdown ends, after which the corner close button (which collects it) replaces
// "Close". While a card shows the game is paused (the engine's time scale is 0, and put back
// afterwards), the card takes every pointer event, and the back key (Escape) is the card's: it does
// what the close control showing does and the game never sees the press. One card shows at a time;
// a request while one shows is declined.
//
// Availability ("fill") is per kind of ad: the interstitial, appOpen, rewardedVideo and
// rewardedInterstitial flags of the `FakeAnswers` it is given (`--ads none` clears them all;
// `setFill` sets them all). Without fill, or before initialisation, every is-available answers
// false, shows show nothing, closing callbacks still run and rewarded callbacks get false.
// App-open ads also wait `appOpenCooldown` real seconds after the last full-screen ad, so
// switching windows does not bring one up every time.
//
// Every callback is posted to the main loop's next update step, never run inside the call or
// the click that caused it. Every operation is recorded (kind
// "ad") with the fakes' shapes; a closed card adds {"op": "close", "ad", "rewarded"?}.
#pragma once

#include <memory>
#include <thread>

#include "engine/services/ad_service.h"
#include "engine/services/fake_services.h"

namespace engine {

class Node;

class DesktopAdService : public AdService {
  public:
    // `fill` may be shared with `Services::fakes().answers`; null: its own, all filled.
    explicit DesktopAdService(std::shared_ptr<FakeAnswers> fill = nullptr);
    ~DesktopAdService() override;

    void initialise(Action onReady) override;
    bool isInitialised() const override;
    void showBanner(BannerPosition position, BannerSize size) override;
    void hideBanner() override;
    void destroyBanner() override;
    Band bannerBand() const override;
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

    // --- desktop controls -----------------------------------------------------------------------
    // The window lost or regained focus: every subscribed handler, on the calling thread.
    void notifyAppState(AppState state) override;
    void setFill(bool filled);  // every kind of ad at once
    void setAppOpenCooldown(float seconds);
    static constexpr float kRewardSeconds = 5;

    // --- what is on screen (tests, the driver) --------------------------------------------------
    Node* banner() const;  // the banner's node, or null
    bool bannerVisible() const;
    Node* card() const;  // the full-screen card showing now, or null

    struct State;  // internal

  private:
    std::shared_ptr<State> state_;
};

}  // namespace engine
