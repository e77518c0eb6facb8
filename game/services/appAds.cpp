/*
 * Starts the ad service, paces interstitials and answers app-state changes. `awake` calls `start`,
 * which records the main thread, the owner and its gap before registering the callbacks; the ready
 * callback leads back to the owner's `OnInitialized`, which asks for the banner. Interstitials and
 * app-open ads share one timestamp, `lastFullScreenAd`, so either kind delays the next
 * interstitial.
 */
#include "game/services/appAds.h"

#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/services.h"
#include "game/state/LevelProgress.h"

namespace game {

bool appAds::isAdsObjectLoaded = false;

namespace ads_glue {

double lastFullScreenAd = -1;

namespace {
// The thread of the main loop, noted when the first ads object starts there.
std::thread::id g_mainThread;
// The ads object of the run and its gap setting.
engine::Handle<engine::Component> g_owner;
// Points into the owner component, so it may be read only while `g_owner` is alive.
const float* g_gap = nullptr;

double now() {
    return engine::time().unscaledTime;
}
}  // namespace

float interstitialGap() {
    // The handle is tested first because the pointer dangles once the owner is destroyed. Reading
    // through it lets a changed setting count at the next check.
    return g_owner && g_gap ? *g_gap : kDefaultInterstitialGap;
}

bool interstitialDue(int completedLevels, double now, double lastAd, float gap) {
    if (completedLevels < kLevelsBeforeInterstitials) return false;
    // With a gap of 90 and the last ad at 100 s, 189 s is refused and 190 s allowed; a negative
    // `lastAd` passes at once.
    return lastAd < 0 || now - lastAd >= gap;
}

bool rewardedAdAvailable() {
    engine::AdService& ads = engine::app().services().ads();
    return ads.isRewardedVideoAvailable() || ads.isRewardedInterstitialAvailable();
}

void noteFullScreenAd() {
    lastFullScreenAd = now();
}

bool showInterstitial() {
    if (!interstitialDue(LevelProgress::completedCount(), now(), lastFullScreenAd,
                         interstitialGap()))
        return false;
    // Noted on asking, not on display, so a request that shows nothing still starts a new gap.
    noteFullScreenAd();
    engine::app().services().ads().showInterstitial();
    return true;
}

void start(engine::Component& self, const float& gap) {
    // Must precede the subscription below, because the handler compares its own thread with this
    // one.
    g_mainThread = std::this_thread::get_id();
    g_owner = &self;
    g_gap = &gap;
    engine::AdService& ads = engine::app().services().ads();
    engine::Handle<engine::Component> owner(&self);
    ads.initialise([owner] {
        // Called by name, so a component of another type can use `start` with its own
        // `OnInitialized`. The handle makes the callback do nothing if the owner is gone by then.
        if (engine::Component* c = owner.get()) engine::registry().tryCall(*c, "OnInitialized");
    });
    ads.subscribeAppState([&ads](engine::AppState state) { onAppState(ads, state); });
}

void requestBanner(engine::BannerSize size) {
    engine::app().services().ads().showBanner(engine::BannerPosition::Bottom, size);
}

void onAppState(engine::AdService& ads, engine::AppState state) {
    const engine::AppState captured = state;  // each notification its own copy
    std::string line = std::string("App State is ") + engine::appStateName(captured);
    // The engine log belongs to the main loop; off it, the line goes there first.
    if (std::this_thread::get_id() == g_mainThread)
        engine::log::info(line);
    else
        ads.runOnMainLoop([line] { engine::log::info(line); });
    // Queued whichever thread notifies, so the timestamp is written and the ad requested on the
    // main loop.
    ads.runOnMainLoop([&ads, captured] {
        if (captured != engine::AppState::Foreground) return;
        // `interstitialDue` is not consulted for an app-open ad; the request only restarts the
        // gap, which holds back an interstitial just after the player returns.
        noteFullScreenAd();
        ads.showAppOpenAd();
    });
}

void onAppStateNamed(const std::string& text) {
    engine::AppState state;
    if (text == "Foreground" || text == "1") {
        state = engine::AppState::Foreground;
    } else if (text == "Background" || text == "0") {
        state = engine::AppState::Background;
    } else {
        engine::log::warning("OnAppStateChanged: unknown app state '" + text +
                             "', expected Foreground or Background");
        return;
    }
    onAppState(engine::app().services().ads(), state);
}

}  // namespace ads_glue

void appAds::awake() {
    ads_glue::start(*this, interstitialGap);
}

void appAds::OnInitialized() {
    ads_glue::requestBanner(engine::BannerSize::Standard);
}

void appAds::OnAppStateChanged(engine::AppState state) {
    ads_glue::onAppState(engine::app().services().ads(), state);
}

void appAds::OnAppStateChangedNamed(std::string state) {
    ads_glue::onAppStateNamed(state);
}

void appAds::describe(engine::TypeBuilder<appAds>& t) {
    t.field("interstitialGap", &appAds::interstitialGap)
        .method("OnInitialized", &appAds::OnInitialized)
        .method("OnAppStateChanged", &appAds::OnAppStateChangedNamed);
}

}  // namespace game
