// Registers this folder's mechanic: its behaviours, under the names its level files use, and
// its Mechanic (game/mechanics/Mechanic.h). Called from mechanics_types.cpp.
#include "engine/core/registry.h"
#include "game/mechanics/ButtonCleaning/ButtonCleaning.h"
#include "game/mechanics/ButtonCleaning/ButtonLevels.h"
#include "game/mechanics/ButtonCleaning/ButtonScript.h"
#include "game/mechanics/Mechanic.h"

namespace game {

void registerButtonCleaning(engine::TypeRegistry& r) {
    r.add<ButtonCleaning>("ButtonCleaning");
    r.add<ButtonScript>("ButtonScript");
    registerMechanic(buttonLevels());
}

}  // namespace game
