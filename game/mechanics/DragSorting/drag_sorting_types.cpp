// Registers this folder's mechanic: its behaviours, under the names its level files use, and
// its Mechanic (game/mechanics/Mechanic.h). Called from mechanics_types.cpp.
#include "engine/core/registry.h"
#include "game/mechanics/DragSorting/DragSorting.h"
#include "game/mechanics/DragSorting/DropSorting.h"
#include "game/mechanics/DragSorting/SortingLevels.h"
#include "game/mechanics/Mechanic.h"

namespace game {

void registerDragSorting(engine::TypeRegistry& r) {
    r.add<DragSorting>("DragSorting");
    r.add<DropSorting>("DropSorting");
    registerMechanic(sortingLevels());
}

}  // namespace game
