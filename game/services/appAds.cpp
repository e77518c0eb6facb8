#include "game/services/appAds.h"

#include <thread>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/services.h"

namespace game {

bool appAds::isAdsObjectLoaded = false;

namespace ads_glue {

namespace {
// The thread of the main loop, noted when the first ads object starts there.
std::thread::id g_mainThread;
}  // namespace

void start(engine::Component& self) {
    g_mainThread = std::this_thread::get_id();
    engine::AdService& ads = engine::app().services().ads();
    engine::Handle<engine::Component> owner(&self);
    ads.initialise([owner] {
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
    ads.runOnMainLoop([&ads, captured] {
        if (captured == engine::AppState::Foreground) ads.showAppOpenAd();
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
    ads_glue::start(*this);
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
    t.method("OnInitialized", &appAds::OnInitialized)
        .method("OnAppStateChanged", &appAds::OnAppStateChangedNamed);
}

}  // namespace game
