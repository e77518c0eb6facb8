// Registers this folder's mechanic: its behaviours, under the names its level files use, and
// its Mechanic (game/mechanics/Mechanic.h). Called from mechanics_types.cpp.
#include "engine/core/registry.h"
#include "game/mechanics/Mechanic.h"
#include "game/mechanics/SameItemSort/ItemDrop.h"
#include "game/mechanics/SameItemSort/ShelfLevels.h"
#include "game/mechanics/SameItemSort/ShelfSweetDrag.h"

namespace game {

void registerSameItemSort(engine::TypeRegistry& r) {
    r.add<SameItemSort::ShelfSweetDrag>("SameItemSort.ItemDrag");
    r.add<SameItemSort::ItemDrop>("SameItemSort.ItemDrop");
    registerMechanic(shelfLevels());
}

}  // namespace game
