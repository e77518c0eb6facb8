// New shelf levels: a shelf a kind of sweet, three cubbies each, the sweets mixed over them and
// one or two waiting on the green counter (a cubby free for each). Harder levels have more
// shelves and more sweets to move. Shelves are laid out on a landscape table only: the counter
// is wider than a phone held upright.
#pragma once

#include <string>

#include "game/mechanics/LevelMaker.h"

namespace game {

// The level file's text, or empty with `why` set.
std::string generateShelfLevel(const LevelAsk& ask, std::string& why);

}  // namespace game
