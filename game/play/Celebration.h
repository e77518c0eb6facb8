// The moment a level is finished: before the completion panel grows in, the tidy arrangement
// stays in view for a second while small gold sparkles twinkle on the items, one item after
// another, and the completion fanfare plays (the fanfare is the controller's). Every kind of
// level, the rotation series' too, finishes with this same moment.
#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Node;
}

namespace game {

// How long the finished arrangement is held before the completion panel opens.
inline constexpr float kCelebrationSeconds = 1.0f;

// Sparkles on the finished arrangement, made under a "Celebration" node added last to `level`,
// so they are drawn above it and end with it: on every pictured child of every group under
// `itemGroups` (the level's items), and likewise on the other parts of the level (the places,
// bins and jars the items went to; a group that is a picture of its own with nothing in it, a
// side zone, sparkles itself). A thing resting on its own place sparkles once. Each
// sparkle pops, turns, fades and is gone within kCelebrationSeconds. No random draws: the
// pattern is the same every time.
void celebrate(engine::Node& level, engine::Node& itemGroups);

// One finished thing to sparkle on, in the world space of the holder's canvas.
struct CelebratedItem {
    glm::vec3 centre{0};
    glm::vec2 half{0};  // half its size, in the same units
};
// The same sparkles over `items`, made under a "Celebration" node added last to `holder`.
void celebrate(engine::Node& holder, const std::vector<CelebratedItem>& items);

}  // namespace game
