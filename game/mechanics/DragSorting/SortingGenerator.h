// New sorting levels: a row of bins of one look (baskets, crates or boxes), each labelled with
// the picture of its kind, and the items to sort scattered below. Harder levels have more bins,
// more items a bin and kinds of one family (two toys rather than a toy and a fruit).
#pragma once

#include <string>

#include "game/mechanics/LevelMaker.h"

namespace game {

// The level file's text, or empty with `why` set.
std::string generateSortingLevel(const LevelAsk& ask, std::string& why);

}  // namespace game
