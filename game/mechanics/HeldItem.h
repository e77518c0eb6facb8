// What every dragged item of a level does under the finger, written once for all mechanics.
//
// An item is lifted when it is taken (bigger, partly see-through, drawn above its siblings,
// letting pointer rays through so that whatever lies under it receives the drop) and settled
// when it is let go (normal size, opaque, catching rays again). Placing-style items follow the
// finger held inside the level's canvas, clear of the bottom band; the sorting mechanics that
// move an item straight to the pointer use `followPointer`. Wherever a held item goes, its centre
// stays in the level's free area: let go anywhere, it can always be taken again, never hidden
// under a button of the top bar, the hint button or the ad banner. An item a place refuses
// glides off to the nearest spot clear of every place (`glideOff`), so it never lies where it
// looks placed nor hides where another item goes.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace engine {
class Camera;
class CanvasGroup;
class Node;
}  // namespace engine

namespace game::held {

// Below `low` gives `low`, else above `high` gives `high`, in that order: an item larger than
// the canvas keeps to its low edge.
float hold(float v, float low, float high);

// Where a held item's centre goes for the canvas point `p`, in canvas units from the canvas's
// centre: the press offset taken off, kept inside a canvas of size `canvas` for an item of size
// `object`, its centre at least `bottomOffset` / 2 + half its height above the bottom edge.
glm::vec2 inCanvas(glm::vec2 p, glm::vec2 pointerOffset, glm::vec2 canvas, glm::vec2 object,
                   std::int32_t bottomOffset);

// The free area of a level, in canvas units from the canvas's centre: every item, place, bin and
// zone lies inside it, clear of the HUD buttons in the corners and of the banner's bottom band.
inline constexpr glm::vec2 kFreeAreaLow{-680, -415};
inline constexpr glm::vec2 kFreeAreaHigh{680, 330};

// On a canvas taller than wide (a phone held upright) the top bar and the banner take the ends
// of the taller canvas.
inline constexpr glm::vec2 kUprightFreeAreaLow{-440, -760};
inline constexpr glm::vec2 kUprightFreeAreaHigh{440, 640};

// A held item's centre `centre` (canvas units from the canvas's centre) kept inside the free area
// of a landscape canvas, or of a canvas of size `canvasSize`.
glm::vec2 inFreeArea(glm::vec2 centre);
glm::vec2 inFreeArea(glm::vec2 centre, glm::vec2 canvasSize);
// Moves the item so that its centre lies inside the free area of the canvas node `canvas`.
void keepInFreeArea(engine::Node& item, const engine::Node& canvas);

// An upright rectangle in canvas units from the canvas's centre.
struct Box {
    glm::vec2 centre{0, 0};
    glm::vec2 size{0, 0};
};
// Whether two boxes overlap by more than `gap` on both axes (touching edges do not).
bool overlaps(const Box& a, const Box& b, float gap = 0);

// The gap a refused item keeps from the places it glides off, in canvas units.
inline constexpr float kClearGap = 12;

// Where a refused item of size `item` whose centre is at `from` goes: the nearest spot, straight
// left, right, down or up, where it covers none of `places` (kClearGap apart) and its centre lies
// in the free area of a canvas of size `canvas` (landscape or upright). Where no such spot exists
// (a free area crowded with places), the nearest spot clear of the places it was let go over, in
// the free area. `from` itself when it covers none.
glm::vec2 nearestSpotOutside(glm::vec2 from, glm::vec2 item, const std::vector<Box>& places,
                             glm::vec2 canvas = {1920, 1080});

// The node's rectangle as a box on the canvas node `canvas`: the upright bounds of its corners.
Box boxOn(const engine::Node& n, const engine::Node& canvas);

// A refused item glides off the places it lies over (`nearestSpotOutside` of `places`), in
// kGlideSeconds; a press stops the glide (the item's tweens are cancelled when it is lifted).
inline constexpr float kGlideSeconds = 0.35f;
void glideOff(engine::Node& item, const std::vector<engine::Node*>& places);

// The item's own canvas group; one is added (with a warning naming `behaviour`) when it has
// none, since without one a held item would hide what lies under it from the drop.
engine::CanvasGroup* ownGroup(engine::Node& item, const char* behaviour);
// Pointer hits on the node's picture only where its alpha is at least 0.5.
void hitOnlyOpaque(engine::Node& n, const char* behaviour);

// Lifted: alpha `alpha`, rays pass through, scale `scale`; the group may be null.
void lift(engine::Node& item, engine::CanvasGroup* group, float alpha, glm::vec3 scale);
// Let go: alpha `alpha`, rays caught again, scale `scale`.
void settle(engine::Node& item, engine::CanvasGroup* group, float alpha, glm::vec3 scale);

// The release tilt: flips `z` and turns the item to `rest` plus 10 × z degrees about z, so
// successive releases tilt it -10, +10, -10, ... degrees.
void tilt(engine::Node& item, std::int32_t& z, glm::vec3 rest);

// Moves the item to the screen point `screen` seen through the press camera: its centre goes to
// `inCanvas` of that point on `canvas`, kept in the free area. False when the point cannot be
// placed on the canvas.
bool dragInCanvas(engine::Node& item, engine::Node& canvas, glm::vec2 screen,
                  const engine::Camera* camera, glm::vec2 pointerOffset, glm::vec2 object,
                  std::int32_t bottomOffset);

// The item's world position := the pointer's screen position (depth 0), kept in the free area of
// the item's canvas. The level lies on a screen-overlay canvas, where world units are pixels.
void followPointer(engine::Node& item, glm::vec2 screen);

}  // namespace game::held
