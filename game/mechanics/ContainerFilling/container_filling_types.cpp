// Registers this folder's mechanic: its behaviours, under the names its level files use, and
// its Mechanic (game/mechanics/Mechanic.h). Called from mechanics_types.cpp.
#include "engine/core/registry.h"
#include "game/mechanics/ContainerFilling/ContainerDrop.h"
#include "game/mechanics/ContainerFilling/ContainerLevels.h"
#include "game/mechanics/ContainerFilling/JarSweetDrag.h"
#include "game/mechanics/Mechanic.h"

namespace game {

void registerContainerFilling(engine::TypeRegistry& r) {
    r.add<JarSweetDrag>("ItemDrag");
    r.add<ContainerDrop>("ContainerDrop");
    registerMechanic(containerLevels());
}

}  // namespace game
