/*
 * Forwards start-up, initialization and app-state events to the shared ads_glue functions and
 * keeps only the interstitial gap itself.
 */
#include "game/services/AdManager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/services/services.h"
#include "game/services/appAds.h"

namespace game {

void AdManager::awake() {
    ads_glue::start(*this, interstitialGap);
}

void AdManager::OnInitialized() {
    ads_glue::requestBanner(engine::BannerSize::Adaptive);
}

void AdManager::OnAppStateChanged(engine::AppState state) {
    ads_glue::onAppState(engine::app().services().ads(), state);
}

void AdManager::OnAppStateChangedNamed(std::string state) {
    ads_glue::onAppStateNamed(state);
}

// The registered name OnAppStateChanged leads to the string variant, so a call by name passes the
// state as text.
void AdManager::describe(engine::TypeBuilder<AdManager>& t) {
    t.field("interstitialGap", &AdManager::interstitialGap)
        .method("OnInitialized", &AdManager::OnInitialized)
        .method("OnAppStateChanged", &AdManager::OnAppStateChangedNamed);
}

}  // namespace game
