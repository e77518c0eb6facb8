// New stain levels: a floor, a worktop or a window with stains on it and a cloth beside it.
// Stains start faint, so four or five passes clean each; harder levels have more of them.
#pragma once

#include <string>

#include "game/mechanics/LevelMaker.h"

namespace game {

// The level file's text, or empty with `why` set.
std::string generateStainLevel(const LevelAsk& ask, std::string& why);

}  // namespace game
