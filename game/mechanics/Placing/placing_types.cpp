// Registers this folder's mechanic: its behaviours, under the names its level files use, and
// its Mechanic (game/mechanics/Mechanic.h). Called from mechanics_types.cpp.
#include "engine/core/registry.h"
#include "game/mechanics/Mechanic.h"
#include "game/mechanics/Placing/DragManager.h"
#include "game/mechanics/Placing/Dropitem.h"
#include "game/mechanics/Placing/PlaceLevels.h"

namespace game {

void registerPlacing(engine::TypeRegistry& r) {
    r.add<DragManager>("DragManager");
    r.add<Dropitem>("Dropitem");
    registerMechanic(placingLevels());
    registerMechanic(sequenceLevels());
}

}  // namespace game
