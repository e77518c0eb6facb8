// The button-cleaning levels (a ButtonCleaning level object, ButtonScript buttons, a DragSorting
// tool) as the checker, the hint maker and the bot see them.
//
// Shape: the level object carries ButtonCleaning with at least two stage pictures; its
// `buttonParent` is a group of child 0 whose children are all buttons, so the descriptor counts
// the buttons. The tool and the scenery are childless children of child 0. Solved, every button
// shows the cleanest picture. The bot drags the tool to a button and in and out of it until the
// button counts.
#pragma once

#include "game/mechanics/Mechanic.h"

namespace game {

const Mechanic& buttonLevels();

}  // namespace game
