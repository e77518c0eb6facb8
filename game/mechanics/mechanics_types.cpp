/*
 * Enters this folder's components, mechanics and two class-wide flags, along with the rotation
 * components, into the engine's and game's registries. Components go in under a text name,
 * mechanics as references to shared objects such as the one triggerLevels() returns. A new kind of
 * level needs its components and its mechanic added here.
 */
#include "engine/core/registry.h"
#include "game/game_types.h"
#include "game/mechanics/ButtonCleaning/ButtonCleaning.h"
#include "game/mechanics/ButtonCleaning/ButtonLevels.h"
#include "game/mechanics/ButtonCleaning/ButtonScript.h"
#include "game/mechanics/ClickRotation/ClickRotateLevels.h"
#include "game/mechanics/ContainerFilling/ContainerDrop.h"
#include "game/mechanics/ContainerFilling/ContainerLevels.h"
#include "game/mechanics/ContainerFilling/ItemDrag.h"
#include "game/mechanics/DragManager.h"
#include "game/mechanics/DragSorting/DragSorting.h"
#include "game/mechanics/DragSorting/DropSorting.h"
#include "game/mechanics/DragSorting/SortingLevels.h"
#include "game/mechanics/Dropitem.h"
#include "game/mechanics/FootPrintCleaning/CleaningStains.h"
#include "game/mechanics/FootPrintCleaning/ClothDrag.h"
#include "game/mechanics/FootPrintCleaning/ItemDrag.h"
#include "game/mechanics/FootPrintCleaning/StainLevels.h"
#include "game/mechanics/Mechanic.h"
#include "game/mechanics/PlaceLevels.h"
#include "game/mechanics/SameItemSort/ItemDrag.h"
#include "game/mechanics/SameItemSort/ItemDrop.h"
#include "game/mechanics/SameItemSort/ShelfLevels.h"
#include "game/mechanics/TriggerPlacing/Testingtrigger.h"
#include "game/mechanics/TriggerPlacing/TriggerLevels.h"
#include "game/mechanics/vanishImage.h"
#include "game/rotation/ClickRotate.h"
#include "game/rotation/RotateSelf.h"

namespace game {

// The text names are separate from the C++ names, so renaming a class leaves its entry as it was
// unless the string is changed too.
void registerMechanicsTypes() {
    engine::TypeRegistry& r = engine::registry();
    r.add<DragManager>("DragManager");
    r.add<Dropitem>("Dropitem");
    r.add<DragSorting>("DragSorting");
    r.add<DropSorting>("DropSorting");
    registerMechanic(placingLevels());
    registerMechanic(sequenceLevels());
    r.add<ItemDrag>("ItemDrag");
    r.add<ContainerDrop>("ContainerDrop");
    r.add<ButtonCleaning>("ButtonCleaning");
    r.add<ButtonScript>("ButtonScript");
    registerMechanic(buttonLevels());
    registerMechanic(sortingLevels());
    // Three classes are called ItemDrag. The one directly in game has the plain name, while this
    // one and the FootPrintCleaning one carry their namespace as a prefix to keep the entries
    // apart.
    r.add<SameItemSort::ItemDrag>("SameItemSort.ItemDrag");
    r.add<SameItemSort::ItemDrop>("SameItemSort.ItemDrop");
    registerMechanic(containerLevels());
    r.add<Testingtrigger>("Testingtrigger");
    registerMechanic(shelfLevels());
    registerMechanic(triggerLevels());
    r.add<CleaningStains>("CleaningStains");
    r.add<ClothDrag>("ClothDrag");
    r.add<FootPrintCleaning::ItemDrag>("FootPrintCleaning.ItemDrag");
    r.add<vanishImage>("vanishImage");
    // isDragging belongs to the class, not to an object, so no component's own fields cover it.
    // Its address is handed over, not a copy of its value.
    registerStatic("ClothDrag.isDragging", &ClothDrag::isDragging, false);
    registerMechanic(stainLevels());
    r.add<ClickRotate>("ClickRotate");
    r.add<RotateSelf>("RotateSelf");
    // Shared by all ClickRotate objects, and so entered by address like the flag above.
    registerStatic("ClickRotate.isCompleted", &ClickRotate::isCompleted, false);
    registerMechanic(clickRotateLevels());
}

}  // namespace game
