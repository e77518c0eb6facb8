/*
 * Turns collider settings and the node's transform into world-space shapes, and answers point,
 * overlap and bounds questions from them. Each query builds its shape anew through the virtual
 * `buildShape`, so it sees the node's current transform; only the polygon's split into convex
 * parts is kept between calls, in local space. A shape that cannot be built is reported through a
 * shared one-time warning. Clones carry the settings but are not attached to a node here.
 */
#include "engine/physics/collider2d.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/detail/shape.h"
#include "engine/physics/physics2d.h"

namespace engine {

using detail::Affine2;
using detail::ColliderShape;

bool Collider2D::overlapPoint(glm::vec2 worldPoint) const {
    if (!isActiveAndEnabled()) return false;
    ColliderShape s;
    buildShape(s);
    return detail::shapeContains(s, worldPoint);
}

// `isTrigger` plays no part here, so two plain colliders can overlap too.
bool Collider2D::overlaps(const Collider2D& other) const {
    if (!isActiveAndEnabled() || !other.isActiveAndEnabled()) return false;
    ColliderShape a, b;
    buildShape(a);
    other.buildShape(b);
    return detail::shapesOverlap(a, b);
}

// Unlike the two tests above, this does not ask whether the collider is enabled or active.
Rect Collider2D::bounds() const {
    ColliderShape s;
    buildShape(s);
    if (s.empty()) return Rect{s.min, {0, 0}};
    return Rect{s.min, s.max - s.min};
}

// Without a current engine there is no physics to tell, so nothing is done.
void Collider2D::onDestroy() {
    // The physics keeps a stand-in so the other side of a contact still hears the exit.
    if (Engine* e = Engine::current()) e->physics().colliderDestroyed(*this);
}

// The warning flag is not copied, so a clone whose shape fails says so once itself.
void Collider2D::copyBaseTo(Collider2D& other) const {
    other.isTrigger = isTrigger;
    other.offset = offset;
    other.setEnabled(enabled());
}

// Shapes are rebuilt at each step and query, so without the flag a bad one would flood the log.
// The flag is never cleared: a shape that recovers and fails again stays silent. It is mutable
// because `buildShape` is const.
void Collider2D::leftOut() const {
    if (saidLeftOut_) return;
    saidLeftOut_ = true;
    std::string where = node() ? "'" + node()->path() + "'" : "a detached node";
    log::warning(typeName() + " on " + where +
                 " is not finite or lies too far out (beyond 1e12 units); it is left out of "
                 "contacts and point queries");
}

void Collider2D::describe(TypeBuilder<Collider2D>& t) {
    t.field("isTrigger", &Collider2D::isTrigger);
    t.field("offset", &Collider2D::offset);
    t.property("enabled", &Collider2D::enabled, &Collider2D::setEnabled);
}

// --- box ----------------------------------------------------------------------------------

void BoxCollider2D::buildShape(ColliderShape& out) const {
    // Cleared first, so a collider without a node leaves an empty shape, not what the caller's
    // object held before.
    out = ColliderShape();
    if (!node()) return;
    glm::vec2 lo, hi;
    if (autoSize) {
        Rect r = node()->rect();
        // Taking min and max per axis keeps `lo` below `hi` even when the rectangle has a negative
        // width or height.
        lo = glm::min(r.min, r.max());
        hi = glm::max(r.min, r.max());
    } else {
        // A size of (-4, 2) gives a half of (2, 1), so the box runs from (-2, -1) to (2, 1) about
        // the pivot.
        glm::vec2 half = glm::abs(size) * 0.5f;
        lo = -half;
        hi = half;
    }
    // Added before the transform and in both modes, so the offset turns and scales with the node.
    lo += offset;
    hi += offset;
    // Each corner is transformed by itself, since a turned node's box is no longer aligned to the
    // axes. The corners go round counter-clockwise in local space; a mirroring scale reverses
    // that.
    Affine2 m = detail::affineOf(*node());
    if (!detail::makePolygons(
            out, {{m.apply(lo), m.apply({hi.x, lo.y}), m.apply(hi), m.apply({lo.x, hi.y})}}))
        leftOut();
}

std::unique_ptr<Collider2D> BoxCollider2D::clone() const {
    auto c = std::make_unique<BoxCollider2D>();
    copyBaseTo(*c);
    c->size = size;
    c->autoSize = autoSize;
    return c;
}

void BoxCollider2D::describe(TypeBuilder<BoxCollider2D>& t) {
    t.base<Collider2D>();
    t.field("size", &BoxCollider2D::size);
    t.field("autoSize", &BoxCollider2D::autoSize);
}

// --- circle -------------------------------------------------------------------------------

void CircleCollider2D::buildShape(ColliderShape& out) const {
    out = ColliderShape();
    if (!node()) return;
    Affine2 m = detail::affineOf(*node());
    // The shape stays a circle under uneven scale: at a node scale of (2, 3) a radius of 0.5
    // becomes 1.5 in every direction.
    float scale = std::max(glm::length(m.x), glm::length(m.y));
    if (!detail::makeCircle(out, m.apply(offset), std::abs(radius) * scale)) leftOut();
}

std::unique_ptr<Collider2D> CircleCollider2D::clone() const {
    auto c = std::make_unique<CircleCollider2D>();
    copyBaseTo(*c);
    c->radius = radius;
    return c;
}

void CircleCollider2D::describe(TypeBuilder<CircleCollider2D>& t) {
    t.base<Collider2D>();
    t.field("radius", &CircleCollider2D::radius);
}

// --- polygon ------------------------------------------------------------------------------

const std::vector<std::vector<glm::vec2>>& PolygonCollider2D::convexParts() const {
    // `points` is a public field that can change unnoticed, so the whole outline is compared with
    // the one last split. `split_` marks that a split was done at all; otherwise an empty outline
    // would match the empty `splitFrom_` on the first call.
    if (split_ && splitFrom_ == points) return parts_;
    detail::Decomposition d = detail::decomposeOutline(points);
    // A problem is only logged; whatever parts came back are still used. As the result is kept,
    // the warning comes again only after `points` changes.
    if (!d.problem.empty()) {
        std::string where = node() ? "'" + node()->path() + "'" : "a detached node";
        log::warning("PolygonCollider2D on " + where + ": " + d.problem);
    }
    parts_ = std::move(d.parts);
    splitFrom_ = points;
    split_ = true;
    return parts_;
}

void PolygonCollider2D::buildShape(ColliderShape& out) const {
    out = ColliderShape();
    if (!node()) return;
    Affine2 m = detail::affineOf(*node());
    std::vector<std::vector<glm::vec2>> world;
    for (auto& part : convexParts()) {
        std::vector<glm::vec2> w;
        w.reserve(part.size());
        // The offset is added here and not in the kept parts, so changing it needs no new split.
        for (auto& v : part) w.push_back(m.apply(v + offset));
        world.push_back(std::move(w));
    }
    if (!detail::makePolygons(out, world)) leftOut();
}

std::unique_ptr<Collider2D> PolygonCollider2D::clone() const {
    auto c = std::make_unique<PolygonCollider2D>();
    copyBaseTo(*c);
    c->points = points;
    // The split travels with the outline it was made from, so an unchanged clone neither repeats
    // the work nor logs the same problem again.
    c->splitFrom_ = splitFrom_;
    c->parts_ = parts_;
    c->split_ = split_;
    return c;
}

void PolygonCollider2D::describe(TypeBuilder<PolygonCollider2D>& t) {
    t.base<Collider2D>();
    // Only the outline is described; the split is derived from it on demand.
    t.field("points", &PolygonCollider2D::points);
}

}  // namespace engine
