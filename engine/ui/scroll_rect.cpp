/*
 * Moves a content node inside a view node by drag, wheel, inertia and spring, with positions and
 * bounds measured in the view's local space. Pointer events only place the content or stop it, and
 * lateUpdate does the rest each frame: layout, wheel, check for outside moves, glide or spring,
 * drag speed, edge fade. offsetFor supplies the correction that brings the content back in bounds,
 * for dragging and gliding alike. Moves go through setContentPosition, which records where the
 * content ended up, so that a later difference can be read as somebody else's move.
 */
#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"

namespace engine {

namespace {
// How far a dragged content moves when pulled `over` beyond its bounds: less and less.
float rubberDelta(float over, float viewSize) {
    // A view without size has nothing to scale by, so the pull passes through undamped.
    if (viewSize <= 0) return over;
    // The result approaches viewSize but never reaches it: in a view of 400, a pull of 100 shows
    // about 48 and a pull of 400 about 142.
    return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.f : 1.f);
}
}  // namespace

// Advances one step of dt and updates `velocity` in place, so the caller must hand the same speed
// back next frame. From 0 toward 10 at rest, with smoothTime 0.1 and dt 0.016, omega is 20 and x
// is 0.32; decay comes to about 0.726, the result to about 0.41 and the speed to about 46.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    if (dt <= 0) return current;
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((target - current > 0) == (out > target)) {  // overshot: stop at the target
        out = target;
        velocity = 0;
    }
    return out;
}

Node* ScrollRect::view() const {
    if (Node* v = viewport.get()) return v;
    return node();
}

// Takes the box around all four corners, so a turned view gives a rectangle larger than itself. On
// false, min and max are left unset.
bool ScrollRect::viewBounds(const glm::mat4& worldToScreen, glm::vec2& min, glm::vec2& max) const {
    Node* v = view();
    if (!v) return false;
    glm::vec3 corners[4];
    v->worldCorners(corners);
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 p(worldToScreen * glm::vec4(corners[i], 1));
        min = i == 0 ? p : glm::min(min, p);
        max = i == 0 ? p : glm::max(max, p);
    }
    return true;
}

bool ScrollRect::childClip(const DrawContext& ctx, glm::vec2& min, glm::vec2& max) const {
    return viewBounds(ctx.worldToScreen, min, max);
}

bool ScrollRect::clipsChildrenAt(glm::vec2 screen) const {
    // Rays are cast on overlay canvases only, whose world space is the window's pixels.
    glm::vec2 min, max;
    // A disabled scroll view clips no presses.
    if (!isActiveAndEnabled() || !viewBounds(glm::mat4(1.f), min, max)) return false;
    return !(screen.x >= min.x && screen.x <= max.x && screen.y >= min.y && screen.y <= max.y);
}

// Must run before contentBounds is read, or a grid whose cells have changed is measured at its old
// size.
void ScrollRect::ensureLayout() const {
    if (Node* c = content.get())
        if (auto* g = c->getComponent<GridLayoutGroup>()) g->layoutNow();
}

Rect ScrollRect::contentBounds() const {
    Node* c = content.get();
    Node* v = view();
    if (!c || !v) return {};
    glm::vec3 corners[4];
    c->worldCorners(corners);
    glm::mat4 toView = v->worldToLocal();
    glm::vec2 lo{std::numeric_limits<float>::max()}, hi{std::numeric_limits<float>::lowest()};
    for (auto& w : corners) {
        glm::vec2 p = glm::vec2(toView * glm::vec4(w, 1));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    Rect b{lo, hi - lo};
    // A content smaller than the view counts as view-sized, placed by its pivot.
    Rect vb = v->rect();
    // With a view spanning -200..200 and a content 100 wide at -50..50, the excess is 300. A pivot
    // of 0.5 widens the content to -200..200, so it rests centred; a pivot of 0 would widen it
    // only to the right, so it would rest at the left edge.
    for (int a = 0; a < 2; ++a) {
        float excess = vb.size[a] - b.size[a];
        if (excess > 0) {
            b.min[a] -= excess * c->pivot()[a];
            b.size[a] = vb.size[a];
        }
    }
    return b;
}

glm::vec2 ScrollRect::contentPosition() const {
    Node* c = content.get();
    Node* v = view();
    if (!c || !v) return {0, 0};
    return glm::vec2(v->inverseTransformPoint(c->position()));
}

// Moves the content only along the chosen axes and keeps its depth in the view's space.
void ScrollRect::setContentPosition(glm::vec2 p, glm::bvec2 axes) {
    Node* c = content.get();
    Node* v = view();
    if (!c || !v) return;
    glm::vec2 cur = contentPosition();
    if (!axes.x) p.x = cur.x;
    if (!axes.y) p.y = cur.y;
    if (p == cur) return;
    float z = v->inverseTransformPoint(c->position()).z;
    c->setPosition(v->transformPoint({p, z}));
    // Read back rather than copied from p: rounding in the two transforms could otherwise look
    // like an outside move.
    lastSet_ = contentPosition();
    haveLast_ = true;
}

// Returns the correction needed if the content were moved by delta from where it is now; nothing
// is moved here. For a view 0..400 and a content -500..500, a delta of 600 puts the left edge at
// 100, so the offset is -100. Axes that do not scroll get 0.
glm::vec2 ScrollRect::offsetFor(glm::vec2 delta) const {
    glm::vec2 offset{0, 0};
    if (movementType == MovementType::Unrestricted) return offset;
    Node* v = view();
    if (!v) return offset;
    Rect vb = v->rect();
    Rect cb = contentBounds();
    glm::vec2 lo = cb.min + delta, hi = cb.max() + delta;
    bool on[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!on[a]) continue;
        // The small tolerance keeps rounding noise from waking the spring at rest. As
        // contentBounds is never smaller than the view, correcting one edge does not expose the
        // other.
        if (lo[a] > vb.min[a] + 1e-3f)
            offset[a] = vb.min[a] - lo[a];
        else if (hi[a] < vb.max()[a] - 1e-3f)
            offset[a] = vb.max()[a] - hi[a];
    }
    return offset;
}

float ScrollRect::normalized(int axis) const {
    ensureLayout();
    Node* v = view();
    if (!content || !v) return 0;
    Rect vb = v->rect();
    Rect cb = contentBounds();
    float hidden = cb.size[axis] - vb.size[axis];
    // Nothing is hidden, so there is no range to divide by; the answer is just which side of its
    // resting place the content is on.
    if (hidden <= 1e-3f) return vb.min[axis] > cb.min[axis] + 1e-3f ? 1.f : 0.f;
    // With a view 0..400 and a content 1000 wide starting at -300, 600 units are hidden and the
    // result is 0.5.
    return std::clamp((vb.min[axis] - cb.min[axis]) / hidden, 0.f, 1.f);
}

void ScrollRect::setNormalized(int axis, float value) {
    ensureLayout();
    Node* v = view();
    if (!content || !v) return;
    if (!std::isfinite(value)) value = 0;
    value = std::clamp(value, 0.f, 1.f);
    Rect vb = v->rect();
    Rect cb = contentBounds();
    float hidden = cb.size[axis] - vb.size[axis];
    // The inverse of normalized: 0.5 with 600 units hidden asks for a lower edge 300 below the
    // view's. The content's position then shifts by the same distance as that edge.
    float wantMin = vb.min[axis] - value * hidden;
    glm::vec2 p = contentPosition();
    p[axis] += wantMin - cb.min[axis];
    // The asked axis moves even when it does not scroll by dragging.
    setContentPosition(p, {axis == 0, axis == 1});
    velocity_[axis] = 0;
}

float ScrollRect::horizontalNormalizedPosition() const {
    return normalized(0);
}
void ScrollRect::setHorizontalNormalizedPosition(float value) {
    setNormalized(0, value);
}
float ScrollRect::verticalNormalizedPosition() const {
    return normalized(1);
}
void ScrollRect::setVerticalNormalizedPosition(float value) {
    setNormalized(1, value);
}

void ScrollRect::onInitializePotentialDrag(PointerEventData& e) {
    // A press on a content still moving stops it, and that is all it does.
    bool moving = glm::length(velocity_) > kRestSpeed ||
                  (movementType == MovementType::Elastic && offsetFor({0, 0}) != glm::vec2(0));
    if (moving) e.eligibleForClick = false;
    // Cleared even if no drag follows. An elastic content out of bounds still springs back, since
    // lateUpdate holds the spring only while dragging_ is set.
    velocity_ = {0, 0};
}

bool ScrollRect::underPointer(glm::vec2 screen) const {
    EventSystem* events = EventSystem::current();
    Node* v = view();
    if (!events || !v) return false;
    Node* hit = events->raycast(screen);
    return hit && (hit == v || hit->isDescendantOf(v));
}

// Called from lateUpdate before the glide, so a notch takes effect in the same frame. The wheel is
// ignored during a drag, where the pointer decides the position.
void ScrollRect::takeWheel() {
    Engine* eng = Engine::current();
    if (!eng || dragging_) return;
    glm::vec2 notches = eng->input().wheelThisFrame();
    if (notches == glm::vec2(0) || !underPointer(eng->input().pointerPosition())) return;
    // Content moves against the wheel: down (negative y) shows what lies right or below.
    glm::vec2 push{-notches.x, -notches.y};
    // One notch down (y = -1) gives a push of -1 along x: the content goes left and shows what
    // lies to the right.
    if (horizontal && !vertical) push = {notches.y - notches.x, 0};
    if (!horizontal) push.x = 0;
    if (!vertical) push.y = 0;
    // Inertia covers v / ln(1 / rate) units from speed v; this speed covers one notch's travel.
    float rate = std::clamp(decelerationRate, 0.01f, 0.99f);
    // At a rate of 0.135 this is about 2, so a notch of 120 units adds about 240 units per second.
    // The clamp keeps the logarithm finite and away from zero.
    float perUnit = inertia ? -std::log(rate) : 0.f;
    if (perUnit <= 0) {
        // Without inertia the notch is travelled at once. Clamped is corrected here, while Elastic
        // is left to the spring in lateUpdate.
        setContentPosition(contentPosition() + push * scrollSensitivity, {horizontal, vertical});
        if (movementType == MovementType::Clamped)
            setContentPosition(contentPosition() + offsetFor({0, 0}), {horizontal, vertical});
        return;
    }
    // Added to the present speed, so quick notches build up.
    velocity_ += push * scrollSensitivity * perUnit;
}

void ScrollRect::onBeginDrag(PointerEventData& e) {
    Node* v = view();
    if (!content || !v) return;
    ensureLayout();
    glm::vec2 local;
    if (!screenPointToLocalPoint(*v, e.position, e.pressEventCamera, local)) return;
    pointerStart_ = local;
    contentStart_ = contentPosition();
    // The first speed sample of the drag is measured from here, not from an earlier frame.
    prevPosition_ = contentStart_;
    dragging_ = true;
}

void ScrollRect::onDrag(PointerEventData& e) {
    Node* v = view();
    if (!dragging_ || !content || !v) return;
    glm::vec2 local;
    if (!screenPointToLocalPoint(*v, e.position, e.pressEventCamera, local)) return;
    // Worked out from the start of the drag, not from the last event, so the damping below acts on
    // the full pull and does not pile up from event to event.
    glm::vec2 p = contentStart_ + (local - pointerStart_);
    glm::vec2 offset = offsetFor(p - contentPosition());
    // Puts the content exactly on its bound; Elastic then lets it out again by the damped part of
    // the pull.
    p += offset;
    if (movementType == MovementType::Elastic) {
        Rect vb = v->rect();
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) p[a] -= rubberDelta(offset[a], vb.size[a]);
    }
    setContentPosition(p, {horizontal, vertical});
}

// The speed gathered during the drag is kept, and lateUpdate glides on with it.
void ScrollRect::onEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::onDisable() {
    dragging_ = false;
    velocity_ = {0, 0};
    // Moves made while disabled are then not compared with a stale position.
    haveLast_ = false;
}

void ScrollRect::lateUpdate() {
    if (!content || !view()) return;
    ensureLayout();
    takeWheel();
    Engine* eng = Engine::current();
    float dt = eng ? eng->time().unscaledDeltaTime : 0;
    glm::vec2 pos = contentPosition();
    // Moved by someone else since our last move (a tween): their move wins, our inertia stops.
    if (!dragging_ && haveLast_ && glm::length(pos - lastSet_) > 1e-3f) velocity_ = {0, 0};

    glm::vec2 offset = offsetFor({0, 0});
    if (!dragging_ && dt > 0 && (offset != glm::vec2(0) || velocity_ != glm::vec2(0))) {
        glm::vec2 p = pos;
        bool on[2] = {horizontal, vertical};
        for (int a = 0; a < 2; ++a) {
            if (!on[a]) {
                velocity_[a] = 0;
                continue;
            }
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float speed = velocity_[a];
                // The spring starts from the gliding speed, so a flick past the edge slows and
                // turns back without a jerk.
                p[a] = smoothDamp(pos[a], pos[a] + offset[a], speed, elasticity, dt);
                if (std::abs(speed) < 1) speed = 0;
                velocity_[a] = speed;
            } else if (inertia) {
                // Raising the rate to dt makes the slowing independent of frame rate: at 0.135,
                // half a second leaves about 37% of the speed and a full second 13.5%.
                velocity_[a] *= std::pow(std::clamp(decelerationRate, 0.f, 1.f), dt);
                if (std::abs(velocity_[a]) < 1) velocity_[a] = 0;
                p[a] += velocity_[a] * dt;
            } else {
                velocity_[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) p += offsetFor(p - pos);
        setContentPosition(p, {horizontal, vertical});
    }
    if (dragging_ && inertia && dt > 0) {
        glm::vec2 now = contentPosition();
        glm::vec2 v = (now - prevPosition_) / dt;
        // Blends about a sixth of the new speed in at 60 frames per second, and all of it from 0.1
        // seconds up. Holding the pointer still lets the speed die away, so a release after a
        // pause does not fling the content.
        velocity_ = glm::mix(velocity_, v, std::min(1.f, dt * 10));
    }
    // Recorded even in frames without a move of our own, so one outside move stops the inertia
    // once and then becomes the new reference.
    prevPosition_ = contentPosition();
    lastSet_ = prevPosition_;
    haveLast_ = true;
    fadeEdges();
}

void ScrollRect::fadeEdges() {
    Node* c = content.get();
    Node* v = view();
    if (softEdge <= 0 || !c || !v) return;
    Rect vb = v->rect();
    glm::mat4 toView = v->worldToLocal();
    // Only direct children that carry a CanvasGroup fade, and their alpha and blocksRaycasts are
    // overwritten every frame.
    for (auto& child : c->children()) {
        auto* group = child->getComponent<CanvasGroup>();
        if (!group || !child->activeSelf()) continue;
        glm::vec2 p = glm::vec2(toView * glm::vec4(child->position(), 1));
        Rect r = child->rect();
        // The child's middle, whatever its pivot.
        p += (glm::vec2(0.5f) - child->pivot()) * r.size * glm::vec2(child->localScale());
        float inside = std::numeric_limits<float>::max();
        if (horizontal) inside = std::min({inside, p.x - vb.min.x, vb.max().x - p.x});
        if (vertical) inside = std::min({inside, p.y - vb.min.y, vb.max().y - p.y});
        // With a softEdge of 50, a middle 20 units inside gives 0.4 and lets presses through; at
        // 25 units it gives 0.5 and takes them.
        float a = std::clamp(inside / softEdge, 0.f, 1.f);
        group->alpha = a;
        group->blocksRaycasts = a >= 0.5f;
    }
}

void ScrollRect::describe(TypeBuilder<ScrollRect>& t) {
    t.field("content", &ScrollRect::content);
    t.field("viewport", &ScrollRect::viewport);
    t.field("horizontal", &ScrollRect::horizontal);
    t.field("vertical", &ScrollRect::vertical);
    t.field("movementType", &ScrollRect::movementType);
    t.field("elasticity", &ScrollRect::elasticity);
    t.field("inertia", &ScrollRect::inertia);
    t.field("decelerationRate", &ScrollRect::decelerationRate);
    t.field("scrollSensitivity", &ScrollRect::scrollSensitivity);
    t.field("softEdge", &ScrollRect::softEdge);
    t.property("horizontalNormalizedPosition", &ScrollRect::horizontalNormalizedPosition,
               &ScrollRect::setHorizontalNormalizedPosition);
    t.property("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition,
               &ScrollRect::setVerticalNormalizedPosition);
    // The registered name is what a method binding in a scene file must use.
    t.method("StopMovement", &ScrollRect::stopMovement);
}

}  // namespace engine
