// The drag-to-place levels, as the checker, the hint maker and the bot see them: items with a
// DragManager, each going onto the place of its name in the matching group of the level's
// places; in any order (`PlacingLevels`) or by number (`SequenceLevels`).
#pragma once

#include "game/mechanics/Mechanic.h"

namespace game {

const Mechanic& placingLevels();
const Mechanic& sequenceLevels();

}  // namespace game
