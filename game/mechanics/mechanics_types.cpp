#include "engine/core/registry.h"
#include "game/game_types.h"
#include "game/mechanics/DragManager.h"
#include "game/mechanics/Dropitem.h"
#include "game/mechanics/Mechanic.h"
#include "game/mechanics/PlaceLevels.h"

namespace game {

void registerMechanicsTypes() {
    engine::TypeRegistry& r = engine::registry();
    r.add<DragManager>("DragManager");
    r.add<Dropitem>("Dropitem");
    registerMechanic(placingLevels());
    registerMechanic(sequenceLevels());
}

}  // namespace game
