// The moment a level is finished: before the completion panel grows in, the tidy arrangement
// stays in view for a second while small gold sparkles twinkle on the items, one item after
// another, and the completion fanfare plays (the fanfare is the controller's).
#pragma once

namespace engine {
class Node;
}

namespace game {

// How long the finished arrangement is held before the completion panel opens.
inline constexpr float kCelebrationSeconds = 1.0f;

// Sparkles on every child of every group under `itemGroups` (the level's items), made under a
// "Celebration" node added last to `level`, so they are drawn above it and end with it. Each
// sparkle pops, turns, fades and is gone within kCelebrationSeconds. No random draws: the
// pattern is the same every time.
void celebrate(engine::Node& level, engine::Node& itemGroups);

}  // namespace game
