#include "engine/core/registry.h"
#include "game/game_types.h"
#include "game/play/GameController.h"
#include "game/play/TransitionEffect.h"

namespace game {

void registerPlayTypes() {
    engine::TypeRegistry& r = engine::registry();
    r.add<GameController>("GameController");
    r.add<TransitionEffect>("TransitionEffect");
    registerStatic("TransitionEffect.IsGameStart", &TransitionEffect::IsGameStart, false);
}

}  // namespace game
