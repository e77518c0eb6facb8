// The advertising glue of appAds.h with an adaptive banner instead of a standard one.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/services/ad_service.h"
#include "game/services/appAds.h"

namespace game {

class AdManager : public engine::Behaviour {
  public:
    float interstitialGap = ads_glue::kDefaultInterstitialGap;  // setting, seconds

    void OnInitialized();
    void OnAppStateChanged(engine::AppState state);
    void OnAppStateChangedNamed(std::string state);

    void awake() override;
    bool wantsUpdate() const override { return false; }
    static void describe(engine::TypeBuilder<AdManager>& t);
};

}  // namespace game
