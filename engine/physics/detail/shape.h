// Internal to engine/physics: collider shapes in world space as Box2D shapes, and the split of
// an outline into convex parts. Game code uses collider2d.h and physics2d.h instead.
#pragma once

#include <box2d/box2d.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace engine::detail {

// The x/y part of a node's local-to-world matrix: flat shapes only need this much.
struct Affine2 {
    glm::vec2 x{1, 0}, y{0, 1}, t{0, 0};
    glm::vec2 apply(glm::vec2 p) const { return x * p.x + y * p.y + t; }
    float det() const { return x.x * y.y - x.y * y.x; }
};
Affine2 affineOf(const Node& node);

// One collider's shape in world space: a circle or a set of convex polygons, each held
// relative to `xf` (so vertex values stay small even in window pixels).
struct ColliderShape {
    b2Transform xf;
    std::vector<b2PolygonShape> polygons;
    std::vector<b2AABB> partBounds;  // of each polygon, world space
    bool isCircle = false;
    b2CircleShape circle;
    glm::vec2 min{0, 0}, max{0, 0};  // world bounds

    ColliderShape() { xf.SetIdentity(); }
    bool empty() const { return !isCircle && polygons.empty(); }
};

// How far from the origin a shape may reach, in world units. Box2D's polygon set-up multiplies
// three lengths together (an area times a point), which overflows a float past about 7e12; far
// beyond any scene, so a shape out there is left out rather than built wrong.
inline constexpr float kReach = 1e12f;

// A circle; a radius of zero or less gives an empty shape. False (and an empty shape) when the
// circle is not finite or reaches past kReach.
bool makeCircle(ColliderShape& out, glm::vec2 center, float radius);
// Convex polygons given in world space, either winding. Parts over Box2D's vertex limit are
// split; parts too small for Box2D (points closer than its welding distance, no area) are left
// out. False (and an empty shape) when a point is not finite or lies past kReach.
bool makePolygons(ColliderShape& out, const std::vector<std::vector<glm::vec2>>& worldParts);

bool boundsOverlap(const ColliderShape& a, const ColliderShape& b);
bool shapesOverlap(const ColliderShape& a, const ColliderShape& b);  // touching counts
bool shapeContains(const ColliderShape& s, glm::vec2 point);         // edges count

// Splits a closed outline (either winding, no repeated closing point needed) into convex
// counter-clockwise parts of at most 8 vertices. `problem` says what was wrong with an outline
// that could not be used as given: too few distinct points (no parts), or an outline that
// crosses itself (its convex hull is used instead).
struct Decomposition {
    std::vector<std::vector<glm::vec2>> parts;
    std::string problem;
};
Decomposition decomposeOutline(const std::vector<glm::vec2>& outline);

}  // namespace engine::detail
