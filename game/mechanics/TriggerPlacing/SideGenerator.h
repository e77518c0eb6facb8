// New side-zone levels: a table between the two purple zones, loose things on it to push off
// either side. Harder levels have more things, lying closer together. Upright, the table stands
// on end between zones at the screen's edges.
#pragma once

#include <string>

#include "game/mechanics/LevelMaker.h"

namespace game {

// The level file's text, or empty with `why` set.
std::string generateSideLevel(const LevelAsk& ask, std::string& why);

}  // namespace game
