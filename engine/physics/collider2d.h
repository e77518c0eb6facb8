// 2D colliders: the shapes that trigger contacts and point queries see.
//
// A collider is a behaviour on a node. Its shape follows the node's world transform (position,
// rotation and scale, its parents' included) at every physics step and every query; nothing is
// cached between frames, so moving, turning or scaling a node moves its shape. Shapes are flat:
// only x and y of world space count. Units are the node's world units: window pixels under a
// screen-overlay canvas, camera units elsewhere.
//
// `isTrigger` colliders report contacts (begin / stay / end, see physics2d.h); two plain
// colliders never do, but every collider is found by point and overlap queries. `offset` moves
// the shape in the node's local space. A disabled collider, or one on a node inactive in
// hierarchy, is not there at all.
//
//   BoxCollider2D      `size` centred on the node's pivot; with `autoSize` the node's rectangle
//                      instead (its size, centred on the rectangle's centre, wherever the pivot
//                      is), which is what a UI item wants.
//   CircleCollider2D   `radius`, scaled by the larger of the node's x and y scales.
//   PolygonCollider2D  `points`, an outline in local space, either winding. A concave outline is
//                      split into convex parts; one that crosses itself uses its convex hull
//                      (with a warning in the log).
//
// Sizes are taken as magnitudes: a negative size or radius means the same as a positive one.
// A shape that is not finite, or reaches farther than 1e12 units from the origin, cannot be
// built: the collider is left out of contacts and queries, with one warning naming its node.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/registry.h"

namespace engine {

namespace detail {
struct ColliderShape;
}

class Collider2D : public Behaviour {
  public:
    bool isTrigger = false;
    glm::vec2 offset{0, 0};

    // Tests on the shape as it stands now (false when disabled or inactive).
    bool overlapPoint(glm::vec2 worldPoint) const;  // the point is inside (edges count)
    bool overlaps(const Collider2D& other) const;   // the shapes overlap (touching counts)
    Rect bounds() const;                            // world bounds; zero size when no shape

    bool wantsUpdate() const override { return false; }
    void onDestroy() override;

    // Engine internals: the world-space shape now, and a detached copy of this collider.
    virtual void buildShape(detail::ColliderShape& out) const = 0;
    virtual std::unique_ptr<Collider2D> clone() const = 0;

    static void describe(TypeBuilder<Collider2D>& t);

  protected:
    void copyBaseTo(Collider2D& other) const;
    // The shape could not be built: said once for this collider.
    void leftOut() const;

  private:
    mutable bool saidLeftOut_ = false;
};

class BoxCollider2D : public Collider2D {
  public:
    glm::vec2 size{1, 1};
    bool autoSize = false;

    void buildShape(detail::ColliderShape& out) const override;
    std::unique_ptr<Collider2D> clone() const override;
    static void describe(TypeBuilder<BoxCollider2D>& t);
};

class CircleCollider2D : public Collider2D {
  public:
    float radius = 0.5f;

    void buildShape(detail::ColliderShape& out) const override;
    std::unique_ptr<Collider2D> clone() const override;
    static void describe(TypeBuilder<CircleCollider2D>& t);
};

class PolygonCollider2D : public Collider2D {
  public:
    std::vector<glm::vec2> points;

    // The convex parts of `points` in local space (before `offset`), as the overlap tests use
    // them; empty when the outline has fewer than 3 distinct points off one line.
    const std::vector<std::vector<glm::vec2>>& convexParts() const;

    void buildShape(detail::ColliderShape& out) const override;
    std::unique_ptr<Collider2D> clone() const override;
    static void describe(TypeBuilder<PolygonCollider2D>& t);

  private:
    // The split is redone only when `points` changes.
    mutable std::vector<glm::vec2> splitFrom_;
    mutable std::vector<std::vector<glm::vec2>> parts_;
    mutable bool split_ = false;
};

}  // namespace engine
