// Registers this folder's mechanic: its behaviours, under the names its level files use, and
// its Mechanic (game/mechanics/Mechanic.h). Called from mechanics_types.cpp.
#include "engine/core/registry.h"
#include "game/game_types.h"
#include "game/mechanics/FootPrintCleaning/CleaningStains.h"
#include "game/mechanics/FootPrintCleaning/ClothDrag.h"
#include "game/mechanics/FootPrintCleaning/LooseObjectDrag.h"
#include "game/mechanics/FootPrintCleaning/StainLevels.h"
#include "game/mechanics/Mechanic.h"

namespace game {

void registerFootPrintCleaning(engine::TypeRegistry& r) {
    r.add<CleaningStains>("CleaningStains");
    r.add<ClothDrag>("ClothDrag");
    r.add<FootPrintCleaning::LooseObjectDrag>("FootPrintCleaning.ItemDrag");
    registerStatic("ClothDrag.isDragging", &ClothDrag::isDragging, false);
    registerMechanic(stainLevels());
}

}  // namespace game
