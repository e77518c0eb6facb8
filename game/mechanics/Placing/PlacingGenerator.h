// New placing and sequence levels.
//
// Placing: a coloured mat with the outline of every item's place on it, the items scattered
// beside it (below it, upright). Harder levels have more items, items of one family whose
// outlines look alike, and long items whose places lie turned.
// Sequence: one of the stacking sets (rings on a pole, a cake, a sandwich, a pile of books) on
// its stand, its pieces scattered beside it; harder levels tilt the pieces more, and the
// hardest keep their tilt while held.
#pragma once

#include <string>

#include "game/mechanics/LevelMaker.h"

namespace game {

// The level file's text, or empty with `why` set.
std::string generatePlacingLevel(const LevelAsk& ask, std::string& why);
std::string generateSequenceLevel(const LevelAsk& ask, std::string& why);

}  // namespace game
