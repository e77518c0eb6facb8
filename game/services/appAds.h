// Advertising glue: starts the ad service once per run and keeps a banner at the bottom.
//
// The ads object is made from its template by the home screen the first time it starts in a run
// and survives every scene load (`isAdsObjectLoaded` says it exists). When it is created it
// initialises the ad service, asks for the banner once the service is ready, and subscribes to
// the app-state notification: every return to the foreground asks for one app-open ad. That
// notification may come on a thread of the ad service; the handler only notes the state there
// and leaves the rest to the main loop.
//
// Full-screen ads are paced: no interstitial before the player has completed
// kLevelsBeforeInterstitials levels, and none sooner than `interstitialGap` seconds (real time)
// after the last full-screen ad the game asked for, an interstitial, a rewarded ad or an app-open
// ad. The game's own rules decide where an interstitial may show at all; these only hold one
// back. Without an ads object in the run the gap is kDefaultInterstitialGap. Rewarded ads are
// only ever shown when the player asks for one.
//
// `AdManager` (AdManager.h) is the same behaviour with an adaptive banner.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/services/ad_service.h"

namespace game {

namespace ads_glue {

inline constexpr float kDefaultInterstitialGap = 90;
// A new player plays this many levels before the first interstitial.
inline constexpr int kLevelsBeforeInterstitials = 5;

// Real seconds since the start of the run when the last full-screen ad was asked for; negative
// while there has been none.
extern double lastFullScreenAd;

// Initialises the ad service with `self`'s OnInitialized as its completion and subscribes the
// app-state handler. `gap` is `self`'s interstitial gap setting, read for as long as it lives.
void start(engine::Component& self, const float& gap);
// The living ads object's gap, or the default.
float interstitialGap();
// Whether an interstitial asked for `now` (real seconds) may show, for a player with
// `completedLevels` levels done.
bool interstitialDue(int completedLevels, double now, double lastAd, float gap);
// Whether a rewarded ad can be shown now, of either kind.
bool rewardedAdAvailable();
void noteFullScreenAd();
// Asks for an interstitial when the player's progress and the gap allow; returns whether it
// asked.
bool showInterstitial();
void requestBanner(engine::BannerSize size);
// The app-state handler: a log line and, on the main loop, an app-open ad for Foreground.
void onAppState(engine::AdService& ads, engine::AppState state);
// The by-name entry point: "Foreground" / "Background" (or 1 / 0); anything else is logged.
void onAppStateNamed(const std::string& text);
}  // namespace ads_glue

class appAds : public engine::Behaviour {
  public:
    static bool isAdsObjectLoaded;                              // the ads object exists in this run
    float interstitialGap = ads_glue::kDefaultInterstitialGap;  // setting, seconds

    void OnInitialized();
    void OnAppStateChanged(engine::AppState state);
    void OnAppStateChangedNamed(std::string state);  // by name: "Foreground" or "Background"

    void awake() override;
    bool wantsUpdate() const override { return false; }
    static void describe(engine::TypeBuilder<appAds>& t);
};

}  // namespace game
