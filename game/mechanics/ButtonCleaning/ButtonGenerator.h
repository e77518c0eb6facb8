// New button levels: a remote's buttons or a calculator's keys, grimy, and the tool that cleans
// them in stages lying beside the device. Harder levels have more buttons, starting dirtier.
#pragma once

#include <string>

#include "game/mechanics/LevelMaker.h"

namespace game {

// The level file's text, or empty with `why` set.
std::string generateButtonLevel(const LevelAsk& ask, std::string& why);

}  // namespace game
