// New click-rotation levels: a wall of crooked pictures, a tank of fish or a sky of balloons,
// each piece one to three clicks from upright (a click turns it 30 degrees), a decoration
// spinning beside them. Harder levels have more pieces, further from upright.
#pragma once

#include <string>

#include "game/mechanics/LevelMaker.h"

namespace game {

// The level file's text, or empty with `why` set.
std::string generateClickRotateLevel(const LevelAsk& ask, std::string& why);

}  // namespace game
