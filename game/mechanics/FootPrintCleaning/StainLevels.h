// The stain levels (CleaningStains stains, a ClothDrag cloth) as the checker, the hint maker and
// the bot see them.
//
// Shape: child 0 holds a group of stains, so the descriptor counts the stains, which is what the
// level counts. The cloth, the floor or counter under the stains, movable objects and fading
// pictures are childless children of child 0 (counting nothing). Every stain starts dirty and
// catches the pointer. Solved, the stains are gone. The bot wipes: it presses the cloth, goes to
// a stain and moves in and out of it until it counts.
#pragma once

#include "game/mechanics/Mechanic.h"

namespace game {

const Mechanic& stainLevels();

// Screen points that take a pointer resting on `target`'s centre out of its rectangle and back
// `entries` - 1 times (offsets from the centre), so that it enters `entries` times in all.
std::vector<glm::vec2> inAndOut(const engine::Node& target, int entries);

}  // namespace game
