#include "engine/core/registry.h"
#include "game/game_types.h"
#include "game/mechanics/vanishImage.h"

// Declares and calls a mechanic folder's own registration, register<Folder>(registry), defined
// in <Folder>/<folder>_types.cpp: its behaviours under the names its level files use, and its
// Mechanic.
#define NEATLY_REGISTER_MECHANIC(Folder)                \
    do {                                                \
        void register##Folder(engine::TypeRegistry& r); \
        register##Folder(registry);                     \
    } while (false)

namespace game {

void registerMechanicsTypes() {
    engine::TypeRegistry& registry = engine::registry();
    // Shared by any level: a picture that fades as the pointer passes.
    registry.add<vanishImage>("vanishImage");
    // One line a mechanic. A level is offered to them in this order (`mechanicOf`): the first
    // that plays it is its mechanic.
    NEATLY_REGISTER_MECHANIC(Placing);
    NEATLY_REGISTER_MECHANIC(ButtonCleaning);
    NEATLY_REGISTER_MECHANIC(DragSorting);
    NEATLY_REGISTER_MECHANIC(ContainerFilling);
    NEATLY_REGISTER_MECHANIC(SameItemSort);
    NEATLY_REGISTER_MECHANIC(TriggerPlacing);
    NEATLY_REGISTER_MECHANIC(FootPrintCleaning);
    NEATLY_REGISTER_MECHANIC(ClickRotation);
}

}  // namespace game
