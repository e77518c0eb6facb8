/*
 * Keeps a dragged item where it can be taken again, and gives it its held and resting looks. A
 * drag goes from screen point to canvas point, is limited by inCanvas and then inFreeArea, and
 * returns to world space to place the item. After a drop, glideOff turns items and places into
 * canvas boxes with boxOn, asks nearestSpotOutside for a clear spot and tweens the item there.
 * Limits and boxes are in canvas units, positions in world space, so each step must convert
 * between them.
 */
#include "game/mechanics/HeldItem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace game::held {

// A value within the limits comes back unchanged, bit for bit; callers rely on this when they
// compare the result with == to see whether anything moved.
float hold(float v, float low, float high) {
    if (v < low) return low;
    if (v > high) return high;
    return v;
}

// The origin is the canvas's centre, so half the object's size is kept from each edge: on a canvas
// 1920 wide, an object 200 wide stays within -860 and 860. `bottomOffset` raises the lower limit
// by half its value: with height 1080, object height 200 and offset 100 it is -390 rather than
// -440.
glm::vec2 inCanvas(glm::vec2 p, glm::vec2 pointerOffset, glm::vec2 c, glm::vec2 o,
                   std::int32_t bottomOffset) {
    float x = hold(p.x - pointerOffset.x, (o.x - c.x) / 2, (c.x - o.x) / 2);
    float y =
        hold(p.y - pointerOffset.y, (float(bottomOffset) - c.y) / 2 + o.y / 2, (c.y - o.y) / 2);
    return {x, y};
}

glm::vec2 inFreeArea(glm::vec2 centre) {
    return {hold(centre.x, kFreeAreaLow.x, kFreeAreaHigh.x),
            hold(centre.y, kFreeAreaLow.y, kFreeAreaHigh.y)};
}

glm::vec2 inFreeArea(glm::vec2 centre, glm::vec2 canvasSize) {
    // A square canvas counts as landscape.
    if (canvasSize.y <= canvasSize.x) return inFreeArea(centre);
    return {hold(centre.x, kUprightFreeAreaLow.x, kUprightFreeAreaHigh.x),
            hold(centre.y, kUprightFreeAreaLow.y, kUprightFreeAreaHigh.y)};
}

void keepInFreeArea(engine::Node& item, const engine::Node& canvas) {
    glm::vec3 world = item.position();
    glm::vec2 local(canvas.inverseTransformPoint(world));
    glm::vec2 kept = inFreeArea(local, canvas.size());
    // Leaving early spares an item already inside the trip through both transforms, which could
    // shift it by a rounding error.
    if (kept == local) return;
    glm::vec3 to = canvas.transformPoint(glm::vec3(kept, 0));
    to.z = world.z;
    item.setPosition(to);
}

bool overlaps(const Box& a, const Box& b, float gap) {
    // Sizes 100 and 60 with a gap of 10 reach 90: centres 89 apart on both axes overlap, and 90
    // apart on either axis do not.
    glm::vec2 reach = (a.size + b.size) * 0.5f + gap;
    glm::vec2 d = glm::abs(a.centre - b.centre);
    return d.x < reach.x && d.y < reach.y;
}

namespace {

// The first of `places` that an item of size `item` at `at` covers, or null.
const Box* covered(glm::vec2 at, glm::vec2 item, const std::vector<Box>& places) {
    for (const Box& p : places)
        if (overlaps({at, item}, p, kClearGap)) return &p;
    return nullptr;
}

// Pushed along `dir` (a unit axis) out of every place it meets on the way; empty when the way
// leaves the free area.
bool pushOut(glm::vec2& at, glm::vec2 dir, glm::vec2 item, const std::vector<Box>& places,
             glm::vec2 canvas) {
    // Each push clears one place for good along a straight line, so this ends.
    for (std::size_t i = 0; i <= places.size(); ++i) {
        const Box* p = covered(at, item, places);
        // Clear of the places is not enough: the spot counts only if the free area would leave it
        // as it is.
        if (!p) return inFreeArea(at, canvas) == at;
        // The extra half unit keeps rounding from leaving the item a hair inside the reach, where
        // it would be found covered again.
        glm::vec2 reach = (item + p->size) * 0.5f + kClearGap + 0.5f;
        glm::vec2 edge = p->centre + dir * reach;
        // Only the coordinate along the push changes, so the path stays straight.
        at = dir.x != 0 ? glm::vec2(edge.x, at.y) : glm::vec2(at.x, edge.y);
    }
    return false;
}

}  // namespace

glm::vec2 nearestSpotOutside(glm::vec2 from, glm::vec2 item, const std::vector<Box>& places,
                             glm::vec2 canvas) {
    // An item that covers nothing stays put, even outside the free area.
    if (!covered(from, item, places)) return from;
    static constexpr std::array<glm::vec2, 4> kWays{glm::vec2(-1, 0), glm::vec2(1, 0),
                                                    glm::vec2(0, -1), glm::vec2(0, 1)};
    // The shortest of the four straight ways out wins; on a tie the earlier direction in kWays is
    // kept.
    std::optional<glm::vec2> best;
    for (glm::vec2 dir : kWays) {
        glm::vec2 at = from;
        if (pushOut(at, dir, item, places, canvas) &&
            (!best || glm::length(at - from) < glm::length(*best - from)))
            best = at;
    }
    if (best) return *best;
    // Crowded: clear of what it lies over at least, still where it can be taken again.
    std::vector<Box> under;
    for (const Box& p : places)
        if (overlaps({from, item}, p, kClearGap)) under.push_back(p);
    glm::vec2 fallback = inFreeArea(from, canvas);
    float nearest = INFINITY;
    for (glm::vec2 dir : kWays) {
        glm::vec2 at = from;
        // The result is ignored on purpose: a push that ended outside the free area is pulled back
        // in on the next line, which may put it over a place again, hence the new check.
        pushOut(at, dir, item, under, canvas);
        at = inFreeArea(at, canvas);
        if (!covered(at, item, under) && glm::length(at - from) < nearest) {
            nearest = glm::length(at - from);
            fallback = at;
        }
    }
    // If no direction worked, this is the starting point brought into the free area, possibly
    // still over a place.
    return fallback;
}

Box boxOn(const engine::Node& n, const engine::Node& canvas) {
    const engine::Rect r = n.rect();
    // Starting from inverted infinities, the corners widen the box to an upright one around the
    // turned node: a square of 100 turned by 45 degrees gives about 141 by 141.
    glm::vec2 low(INFINITY), high(-INFINITY);
    for (glm::vec2 corner :
         {r.min, r.max(), glm::vec2(r.min.x, r.max().y), glm::vec2(r.max().x, r.min.y)}) {
        glm::vec2 c(canvas.inverseTransformPoint(n.transformPoint(glm::vec3(corner, 0))));
        low = glm::min(low, c);
        high = glm::max(high, c);
    }
    return {(low + high) * 0.5f, high - low};
}

void glideOff(engine::Node& item, const std::vector<engine::Node*>& places) {
    auto* canvasComponent = item.getComponentInParent<engine::Canvas>();
    if (!canvasComponent) return;
    const engine::Node& canvas = *canvasComponent->node();
    // The item itself is left out of the list, or it would count as lying over its own box.
    std::vector<Box> boxes;
    for (const engine::Node* p : places)
        if (p && p != &item) boxes.push_back(boxOn(*p, canvas));
    // Its own size at rest, not the size it is held at.
    glm::vec2 size = item.size();
    glm::vec2 from(canvas.inverseTransformPoint(item.position()));
    glm::vec2 to = nearestSpotOutside(from, size, boxes, canvas.size());
    // An exact comparison works here because a spot that needs no move is returned untouched.
    if (to == from) return;
    glm::vec3 world = canvas.transformPoint(glm::vec3(to, 0));
    world.z = item.position().z;
    engine::app().tweens().moveTo(item, world, kGlideSeconds).setEase(engine::Ease::OutCubic);
}

engine::CanvasGroup* ownGroup(engine::Node& item, const char* behaviour) {
    if (auto* group = item.getComponent<engine::CanvasGroup>()) return group;
    engine::log::warning(std::string(behaviour) + " on '" + item.path() +
                         "' has no CanvasGroup; one is added");
    return item.addComponent<engine::CanvasGroup>();
}

void hitOnlyOpaque(engine::Node& n, const char* behaviour) {
    if (auto* image = n.getComponent<engine::Image>())
        image->alphaHitTestMinimumThreshold = 0.5f;
    else
        engine::log::warning(std::string(behaviour) + " on '" + n.path() +
                             "' sets isTrancsperancy but has no Image");
}

// While held, the item lets rays through so that what lies under it can feel the pointer. settle
// has to follow, or the item could not be picked up again.
void lift(engine::Node& item, engine::CanvasGroup* group, float alpha, glm::vec3 scale) {
    if (group) {
        group->alpha = alpha;
        group->blocksRaycasts = false;
    }
    item.setLocalScale(scale);
}

void settle(engine::Node& item, engine::CanvasGroup* group, float alpha, glm::vec3 scale) {
    if (group) {
        group->alpha = alpha;
        group->blocksRaycasts = true;
    }
    item.setLocalScale(scale);
}

void tilt(engine::Node& item, std::int32_t& z, glm::vec3 rest) {
    // The caller keeps `z` between calls and its sign flips each time: starting at 1, the item
    // leans to -10 degrees, then to 10. A `z` of 0 gives no tilt.
    z = -z;
    item.setLocalEulerAngles(rest + glm::vec3(0, 0, 10.f * float(z)));
}

bool dragInCanvas(engine::Node& item, engine::Node& canvas, glm::vec2 screen,
                  const engine::Camera* camera, glm::vec2 pointerOffset, glm::vec2 object,
                  std::int32_t bottomOffset) {
    glm::vec2 p;
    // On failure the item has not been touched, and the caller is told so.
    if (!engine::screenPointToLocalPoint(canvas, screen, camera, p)) return false;
    glm::vec2 at =
        inFreeArea(inCanvas(p, pointerOffset, canvas.size(), object, bottomOffset), canvas.size());
    // The canvas point, placed through the world, so a level whose parents do not line up
    // with the canvas (still sliding in, say) moves the item under the finger all the same.
    glm::vec3 world = canvas.transformPoint(glm::vec3(at, 0));
    // Depth stays the item's own; the canvas point would bring the canvas's plane with it.
    world.z = item.position().z;
    item.setPosition(world);
    return true;
}

void followPointer(engine::Node& item, glm::vec2 screen) {
    // The screen point is used directly as a world position, with depth set to 0, unlike
    // dragInCanvas, which converts the point and keeps the depth.
    item.setPosition(glm::vec3(screen, 0));
    if (auto* canvas = item.getComponentInParent<engine::Canvas>())
        keepInFreeArea(item, *canvas->node());
}

}  // namespace game::held
