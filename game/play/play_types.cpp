#include "engine/core/registry.h"
#include "game/game_types.h"
#include "game/play/GameBackKey.h"
#include "game/play/GameController.h"
#include "game/play/TransitionEffect.h"
#include "game/services/appAds.h"

namespace game {

void registerPlayTypes() {
    engine::TypeRegistry& r = engine::registry();
    r.add<GameController>("GameController");
    r.add<TransitionEffect>("TransitionEffect");
    r.add<GameBackKey>("GameBackKey");
    registerStatic("TransitionEffect.IsGameStart", &TransitionEffect::IsGameStart, false);
    // The pacing of full-screen ads, which the end flow keeps; a new run has shown none.
    registerStatic("appAds.lastFullScreenAd", &ads_glue::lastFullScreenAd, -1.0);
}

}  // namespace game
