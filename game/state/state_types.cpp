/*
 * Makes the game's state reachable by name: component types go into the engine's one registry, and
 * static variables are registered beside them, some through their class's own registerStatics and
 * two here by address.
 */
#include "engine/core/registry.h"
#include "game/game_types.h"
#include "game/state/DailyPuzzle.h"
#include "game/state/GeneratedRoad.h"
#include "game/state/GlobalValues.h"
#include "game/state/LevelProgress.h"
#include "game/state/ModelInfo.h"
#include "game/state/ModelsTrackingList.h"
#include "game/state/SoundsManager.h"

namespace game {

void registerStateTypes() {
    engine::TypeRegistry& r = engine::registry();
    r.add<ModelInfo>("ModelInfo");
    r.add<ModelsTrackingList>("ModelsTrackingList");
    r.add<SoundsManager>("SoundsManager");
    GlobalValues::registerStatics();
    LevelProgress::registerStatics();
    GeneratedRoad::registerStatics();
    DailyPuzzle::registerStatics();
    registerStatic("ModelsTrackingList.instance", &ModelsTrackingList::instance, {});
    // The address is registered, not the value, so the name still leads to the current handle
    // after the sound manager sets it at its start.
    registerStatic("SoundsManager.controller", &SoundsManager::controller, {});
}

}  // namespace game
