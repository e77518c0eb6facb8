// How an item answers a move the level refuses, and how the item that is next shows itself.
//
// A refused item plays the wrong sound and wiggles about its own angle: a quick, shrinking
// back-and-forth of its rotation that ends exactly where it began (the glide off the place that
// refused it is held::glideOff's). The next item of a Sequence level glows once: a warm halo over
// it swells in and fades while the item gives a small pulse.
#pragma once

namespace engine {
class Component;
class Node;
}  // namespace engine

namespace game {

class LevelPlay;

inline constexpr float kShakeSeconds = 0.45f;
inline constexpr float kShakeDegrees = 12.f;
inline constexpr int kShakeSwings = 3;  // whole back-and-forths
inline constexpr float kGlowSeconds = 1.4f;

// The rotation offset of the wiggle at elapsed fraction t (0..1): kShakeDegrees ×
// sin(2π × kShakeSwings × t) × (1 − t); 0 at both ends.
float shakeOffset(float t);

// Wrong sound and the wiggle of `item`, owned by `owner` (dropped with it, cancelled with the
// item's tweens).
void answerRefused(engine::Component& owner, engine::Node& item);

// A refused move of `item`: counted once per gesture as a wrong move on `gc` (when there is
// one; `reported` remembers it until the next press), then answered as above.
void refuseMove(engine::Component& owner, engine::Node& item, LevelPlay* gc, bool& reported);

// The halo and the pulse of `item`; a halo still showing on it starts over.
void glowAsNext(engine::Node& item);

}  // namespace game
