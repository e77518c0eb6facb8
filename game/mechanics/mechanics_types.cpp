#include "engine/core/registry.h"
#include "game/game_types.h"
#include "game/mechanics/DragManager.h"
#include "game/mechanics/Dropitem.h"

namespace game {

void registerMechanicsTypes() {
    engine::TypeRegistry& r = engine::registry();
    r.add<DragManager>("DragManager");
    r.add<Dropitem>("Dropitem");
}

}  // namespace game
