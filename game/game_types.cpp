/*
 * Calls the seven folder register functions in a fixed order, behind a flag set before the first
 * one runs.
 */
#include "game/game_types.h"

namespace game {

void registerGameTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerStateTypes();
    registerServicesTypes();
    registerPlayTypes();
    registerMenusTypes();
    registerMechanicsTypes();
    registerTutorialTypes();
    registerRotationTypes();
}

}  // namespace game
