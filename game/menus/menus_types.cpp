/*
 * Registers the menu components by name with the engine's registry, so each can be found under its
 * string.
 */
#include "engine/core/registry.h"
#include "game/game_types.h"
#include "game/menus/DailyPanel.h"
#include "game/menus/Home.h"
#include "game/menus/LevelSelection.h"

namespace game {

void registerMenusTypes() {
    engine::registry().add<DailyPanel>("DailyPanel");
    engine::registry().add<Home>("Home");
    engine::registry().add<LevelSelection>("LevelSelection");
}

}  // namespace game
