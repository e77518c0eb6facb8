// The click-rotation levels (ClickRotate pieces, RotateSelf decorations) as the checker, the
// hint maker and the bot see them.
//
// Shape: child 0 of the level holds the piece group as its own child 0, and every child of that
// group is a piece, so the descriptor counts the pieces. The wall behind them and the spinning
// decorations are childless children of child 0. Every piece starts a whole number of clicks
// (30 degrees each) away from upright, and at least one starts turned. Solved, every piece
// stands upright. The bot clicks each turned piece as often as it needs.
#pragma once

#include "game/mechanics/Mechanic.h"

namespace game {

const Mechanic& clickRotateLevels();

}  // namespace game
