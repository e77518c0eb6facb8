// How a rotation level is checked before it ships: that it can be won as the rotation scene
// plays it. The level checker (neatly_hint_maker --check) runs it on every
// "RotationLevel/N.json"; each problem names the node (by its path below the level's root)
// and what is wrong.
//
// A picture level: its direct children are its pieces, and each needs a DragRotatePiece, a 2D
// collider and a picture, and must not already stand upright (it would count without a move).
// The record player (level 2, and only level 2): the disk, switch (with its off and on
// pictures) and arm as children 0 to 2, colliders on the switch and the arm, a needle with a
// trigger collider and CollisionDetection, the volume slider, at least four sounds, and a zone
// named "Right Channel" that the needle reaches somewhere in the arm's swing.
#pragma once

#include <string>
#include <vector>

namespace engine {
class Node;
class Template;
}  // namespace engine

namespace game::rotation {

// The problems of a built level; `index` is its place in the series (-1 when not known).
std::vector<std::string> checkLevel(engine::Node& level, int index);

// Builds the template under a throwaway world root of the current scene, checks it, removes
// it. Load errors come first, as the loader words them.
std::vector<std::string> checkLevel(const engine::Template& templ, int index);

}  // namespace game::rotation
