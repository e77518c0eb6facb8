// The container levels (JarSweetDrag items, ContainerDrop containers) as the checker, the hint
// maker and the bot see them.
//
// Shape: child 0 holds the groups of containers (each group's children are containers, so the
// descriptor's count is the number of containers, which is what the level counts); the loose
// items are children of the level object itself, after child 0, where a pulled-out item goes
// back to. isReference is false. Every container of a name, and every "Empty" one, must be
// fillable by the items there are, and the items must fill them all exactly.
#pragma once

#include <glm/glm.hpp>

#include "game/mechanics/Mechanic.h"

namespace game {

const Mechanic& containerLevels();

// Where the k-th item of a container lies (as a fraction of its `boundary`) so that the items
// in it overlap as little as they can.
glm::vec2 fillSpot(int k);

}  // namespace game
