// Registers this folder's mechanic: its behaviours, under the names its level files use, and
// its Mechanic (game/mechanics/Mechanic.h). Called from mechanics_types.cpp.
#include "engine/core/registry.h"
#include "game/game_types.h"
#include "game/mechanics/ClickRotation/ClickRotate.h"
#include "game/mechanics/ClickRotation/ClickRotateLevels.h"
#include "game/mechanics/ClickRotation/RotateSelf.h"
#include "game/mechanics/Mechanic.h"

namespace game {

void registerClickRotation(engine::TypeRegistry& r) {
    r.add<ClickRotate>("ClickRotate");
    r.add<RotateSelf>("RotateSelf");
    registerStatic("ClickRotate.isCompleted", &ClickRotate::isCompleted, false);
    registerMechanic(clickRotateLevels());
}

}  // namespace game
