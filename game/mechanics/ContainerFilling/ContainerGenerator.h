// New container levels: a row of jars (or glasses) on the shelf, each labelled with the sweet
// it takes or bare ("Empty": the first sweet in names it), and the sweets scattered below.
// Harder levels have more jars, more sweets a jar and more bare jars.
#pragma once

#include <string>

#include "game/mechanics/LevelMaker.h"

namespace game {

// The level file's text, or empty with `why` set.
std::string generateContainerLevel(const LevelAsk& ask, std::string& why);

}  // namespace game
