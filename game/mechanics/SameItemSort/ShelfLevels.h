// The shelf levels (SameItemSort items and slots) as the checker, the hint maker and the bot
// see them.
//
// Shape: child 0 holds the groups of shelves (so the descriptor's count is the number of
// shelves, which is what the level counts). A shelf's children are its slots, then the items on
// them, each at its slot's place with itemPlaced set. The holding area "Item Container" is the
// level object's last child, so that items in it (and held ones) are drawn above the shelves;
// the items that start there have itemPlaced false. Every shelf has as many slots as every
// other, every kind has exactly that many items, and there are as many kinds as shelves.
#pragma once

#include "game/mechanics/Mechanic.h"

namespace game {

const Mechanic& shelfLevels();

}  // namespace game
