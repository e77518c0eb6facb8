// Registers this folder's mechanic: its behaviours, under the names its level files use, and
// its Mechanic (game/mechanics/Mechanic.h). Called from mechanics_types.cpp.
#include "engine/core/registry.h"
#include "game/mechanics/Mechanic.h"
#include "game/mechanics/TriggerPlacing/SideZoneItem.h"
#include "game/mechanics/TriggerPlacing/TriggerLevels.h"

namespace game {

void registerTriggerPlacing(engine::TypeRegistry& r) {
    r.add<SideZoneItem>("Testingtrigger");
    registerMechanic(triggerLevels());
}

}  // namespace game
