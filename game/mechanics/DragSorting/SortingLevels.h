// The sorting levels (DragSorting items, DropSorting bins) as the checker, the hint maker and
// the bot see them.
//
// Shape: child 0 is the kind list, one group for each group of child 1 and in it one object for
// each item (at the item's place among its siblings) bearing the item's kind: it never moves,
// so a taken-back item finds its name there, and it is what the level counts. Child 1 holds the
// groups of items (items first, then bins, so a placed item, moved to the front of its group, is
// drawn behind the bins' fronts); the descriptor sets isSecondObj, so that child 1 (the level's
// reference layer) pops in.
#pragma once

#include "game/mechanics/Mechanic.h"

namespace game {

const Mechanic& sortingLevels();

}  // namespace game
