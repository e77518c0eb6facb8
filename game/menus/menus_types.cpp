#include "engine/core/registry.h"
#include "game/game_types.h"
#include "game/menus/Home.h"

namespace game {

void registerMenusTypes() {
    engine::registry().add<Home>("Home");
}

}  // namespace game
