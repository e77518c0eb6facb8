// What every level is checked for, whatever its mechanic, and what of it pops in.
//
// A level is a template whose root carries a `ModelInfo`, with its item groups under child 0
// (and its places, for the kinds that have them, under child 1). `checkLevel` makes sure one
// registered mechanic plays it, that every item the player moves shows a picture of its own
// size and starts where a held item may go, that the loose items start apart from one another
// and off every place (bins, jars, slots, zones), that the descriptor's total is what the mechanic
// counts, that what pops in starts unseen, and then runs the mechanic's own checks. The hint
// maker, the bot and the tests all check a level through it.
#pragma once

#include <array>
#include <glm/glm.hpp>

#include "game/mechanics/Mechanic.h"

namespace engine {
class Node;
}

namespace game {

// The node whose groups' children pop in (scale 0 to 1) once the level has slid in, when its
// `ModelInfo` says it scales them: child 1 when `isSecondObj` (and child 1 holds places), else
// child 0. Null when there is none.
engine::Node* popInRoot(const engine::Node& level);

// How far two rectangles (corners in order round each) overlap: the least depth along any of
// their edge directions; 0 when they are apart or only touch.
float overlapDepth(const std::array<glm::vec2, 4>& a, const std::array<glm::vec2, 4>& b);
// Start positions are compared on the middle of each picture (this much of its rectangle): the
// margins round a picture are see-through, and round things leave its corners empty. Overlaps
// of those middles up to kStartOverlap canvas units are only outlines touching.
inline constexpr float kPictureCore = 0.8f;
inline constexpr float kStartOverlap = 10;

// Every check above, into `out`; the level's mechanic, or null when none plays it (the error
// says so). What pops in is left at full size, as the player sees it once it has popped in.
const Mechanic* checkLevel(engine::Node& level, LevelCheck& out);

}  // namespace game
