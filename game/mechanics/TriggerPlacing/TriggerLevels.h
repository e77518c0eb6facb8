// The side-zones levels (SideZoneItem items, "Right" and "Left" zones) as the checker, the
// hint maker and the bot see them.
//
// Shape: child 0 holds the groups of items, so the descriptor counts the items, which is what
// the level counts. The zones are childless groups of child 0 drawn before the items (scenery,
// counting nothing), each with a 2D collider; items carry colliders too, and of each item and
// zone pair at least one is a trigger. No item starts touching a zone.
#pragma once

#include "game/mechanics/Mechanic.h"

namespace game {

const Mechanic& triggerLevels();

}  // namespace game
