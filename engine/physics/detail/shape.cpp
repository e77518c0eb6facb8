/*
 * Splits outlines into convex parts, builds world-space collider shapes for Box2D, and tests those
 * shapes against each other and against points. An outline goes through decomposeOutline: cleaned,
 * checked for crossings, turned counter-clockwise, cut into triangles, then merged back into
 * larger convex parts. Parts placed in world space go through makePolygons, and circles through
 * makeCircle; both reset their output first, so a refused shape is left empty. The overlap and
 * point tests read only a finished ColliderShape, trying its cheap bounds before any exact Box2D
 * test. No function keeps state between calls.
 */
#include "engine/physics/detail/shape.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"

namespace engine::detail {

namespace {

float cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

// Shoelace sum: positive for a counter-clockwise ring, negative for a clockwise one. For (0,0),
// (2,0), (2,1) the terms are 0, 2 and 0, so the area is 1. The sum runs in double because large
// coordinates give big products that nearly cancel. An empty ring gives 0.
float signedArea(const std::vector<glm::vec2>& p) {
    double a = 0;
    for (std::size_t i = 0, n = p.size(); i < n; ++i) {
        const glm::vec2& u = p[i];
        const glm::vec2& v = p[(i + 1) % n];
        a += double(u.x) * v.y - double(v.x) * u.y;
    }
    return static_cast<float>(a * 0.5);
}

// Points closer than `weld` merge; a point on the line through its neighbours goes. Repeats
// until nothing changes, since each removal can make a new neighbour straight.
std::vector<glm::vec2> cleanRing(std::vector<glm::vec2> p, float weld) {
    bool changed = true;
    // Every repeat of this loop has removed at least one point, so it ends.
    while (changed && p.size() >= 3) {
        changed = false;
        for (std::size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            std::size_t n = p.size();
            // The modulo joins the ends of the ring, so a closing point that repeats the first one
            // is found at i = 0 and merged like any other duplicate.
            glm::vec2 prev = p[(i + n - 1) % n], cur = p[i], next = p[(i + 1) % n];
            glm::vec2 e1 = cur - prev, e2 = next - cur;
            bool duplicate = glm::length(e1) <= weld;
            // Straight on, or a spike that doubles back: either way the point adds no area.
            bool straight = std::abs(cross(e1, e2)) <= 1e-6f * glm::length(e1) * glm::length(e2);
            if (duplicate || straight) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
                // At i = 0 this wraps to the largest size_t and the loop's ++i brings it back to
                // 0. The point that moved into the erased slot is thus tested next.
                --i;
            }
        }
    }
    // Fewer than three points bound no area, so callers get an empty ring rather than a leftover
    // point or segment.
    if (p.size() < 3) p.clear();
    return p;
}

float extentOf(const std::vector<glm::vec2>& p) {
    if (p.empty()) return 0;
    glm::vec2 lo = p[0], hi = p[0];
    for (auto& v : p) lo = glm::min(lo, v), hi = glm::max(hi, v);
    return glm::length(hi - lo);
}

// A proper crossing has the ends of each segment strictly on opposite sides of the other. The last
// test catches an end lying exactly on the other segment, so touching counts too.
bool segmentsTouch(glm::vec2 a, glm::vec2 b, glm::vec2 c, glm::vec2 d) {
    auto orient = [](glm::vec2 p, glm::vec2 q, glm::vec2 r) { return cross(q - p, r - p); };
    auto onSegment = [](glm::vec2 p, glm::vec2 q, glm::vec2 r) {  // r on pq, given collinear
        return r.x >= std::min(p.x, q.x) && r.x <= std::max(p.x, q.x) &&
               r.y >= std::min(p.y, q.y) && r.y <= std::max(p.y, q.y);
    };
    float d1 = orient(c, d, a), d2 = orient(c, d, b), d3 = orient(a, b, c), d4 = orient(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    return (d1 == 0 && onSegment(c, d, a)) || (d2 == 0 && onSegment(c, d, b)) ||
           (d3 == 0 && onSegment(a, b, c)) || (d4 == 0 && onSegment(a, b, d));
}

bool selfIntersecting(const std::vector<glm::vec2>& p) {
    std::size_t n = p.size();
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            // For n = 5, edges 0 and 4 meet at point 0 although their indices are far apart, hence
            // the second condition.
            if (j == i + 1 || (i == 0 && j == n - 1)) continue;  // neighbours share a point
            if (segmentsTouch(p[i], p[(i + 1) % n], p[j], p[(j + 1) % n])) return true;
        }
    }
    return false;
}

// Demands a strict left turn at each point, so a straight point fails as well. Callers remove
// straight points first, or a plain square with an extra point on one side would be refused.
bool isConvexCcw(const std::vector<glm::vec2>& p) {
    for (std::size_t i = 0, n = p.size(); i < n; ++i)
        if (cross(p[i] - p[(i + n - 1) % n], p[(i + 1) % n] - p[i]) <= 0) return false;
    return true;
}

// Monotone chain: sorts by x then y, builds the lower chain left to right, then the upper chain
// back. Popping on a cross product of zero keeps points along an edge out. Points all on one line
// leave fewer than three, which the caller must check.
std::vector<glm::vec2> convexHull(std::vector<glm::vec2> p) {
    std::sort(p.begin(), p.end(),
              [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    if (p.size() < 3) return {};
    // The two passes together push fewer than 2n points, so writes through k stay within the
    // buffer.
    std::vector<glm::vec2> h(2 * p.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 1] - h[k - 2], p[i] - h[k - 2]) <= 0) --k;
        h[k++] = p[i];
    }
    // The condition steps i down before the body runs, so the rightmost point, already in the
    // hull, is skipped. t stops the pops from eating into the finished lower chain.
    for (std::size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 1] - h[k - 2], p[i] - h[k - 2]) <= 0) --k;
        h[k++] = p[i];
    }
    // The way back ends on the starting point again; drop that repeat.
    h.resize(k - 1);
    return h;
}

// Needs a counter-clockwise triangle. Edges count as inside, so a ring point lying on the cut line
// also blocks an ear.
bool insideTriangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    return cross(b - a, p - a) >= 0 && cross(c - b, p - b) >= 0 && cross(a - c, p - c) >= 0;
}

// Ear clipping over a simple counter-clockwise ring. Empty when no ear can be found.
std::vector<std::vector<int>> triangulate(const std::vector<glm::vec2>& p) {
    std::vector<int> ring(p.size());
    for (std::size_t i = 0; i < p.size(); ++i) ring[i] = static_cast<int>(i);
    std::vector<std::vector<int>> tris;
    // Each round removes one point, either as an ear or as a straight point, or gives up, so the
    // loop ends.
    while (ring.size() > 3) {
        bool clipped = false;
        for (std::size_t i = 0, n = ring.size(); i < n; ++i) {
            int a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
            float turn = cross(p[b] - p[a], p[c] - p[b]);
            // A right turn is a reflex corner and a zero turn has no area; neither can be an ear.
            if (turn <= 0) continue;
            bool blocked = false;
            for (int v : ring) {
                if (v == a || v == b || v == c) continue;
                if (insideTriangle(p[v], p[a], p[b], p[c])) {
                    blocked = true;
                    break;
                }
            }
            if (blocked) continue;
            tris.push_back({a, b, c});
            ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
            // The erase made n and the positions stale, so the scan starts over on the shorter
            // ring.
            break;
        }
        if (!clipped) {
            // A point left straight by earlier clips is neither ear nor reflex: drop it.
            bool dropped = false;
            for (std::size_t i = 0, n = ring.size(); i < n && !dropped; ++i) {
                glm::vec2 e1 = p[ring[i]] - p[ring[(i + n - 1) % n]];
                glm::vec2 e2 = p[ring[(i + 1) % n]] - p[ring[i]];
                if (std::abs(cross(e1, e2)) <= 1e-6f * glm::length(e1) * glm::length(e2)) {
                    ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(i));
                    dropped = true;
                }
            }
            if (!dropped) return {};
        }
    }
    tris.push_back(ring);
    return tris;
}

// Joins two parts across a shared edge when the result stays convex and within Box2D's limit
// (Hertel-Mehlhorn): fewer parts, fewer overlap tests.
bool tryMerge(const std::vector<glm::vec2>& p, const std::vector<int>& a, const std::vector<int>& b,
              std::vector<int>& out) {
    // Both parts run counter-clockwise, so a shared edge appears as u to v in one and v to u in
    // the other. For a = {0,1,2} and b = {0,2,3} the edge 2-0 matches and out becomes {0,1,2,3}.
    // Only the first shared edge found is tried, and out may hold a rejected ring when the result
    // is false.
    std::size_t na = a.size(), nb = b.size();
    for (std::size_t i = 0; i < na; ++i) {
        int u = a[i], v = a[(i + 1) % na];
        for (std::size_t j = 0; j < nb; ++j) {
            if (b[j] != v || b[(j + 1) % nb] != u) continue;
            out.clear();
            for (std::size_t k = 1; k <= na; ++k) out.push_back(a[(i + k) % na]);  // v .. u
            for (std::size_t k = 2; k < nb; ++k) out.push_back(b[(j + k) % nb]);   // after u
            // Drop points left straight by the join.
            for (std::size_t k = 0; k < out.size() && out.size() > 3;) {
                std::size_t n = out.size();
                glm::vec2 e1 = p[out[k]] - p[out[(k + n - 1) % n]];
                glm::vec2 e2 = p[out[(k + 1) % n]] - p[out[k]];
                if (std::abs(cross(e1, e2)) <= 1e-6f * glm::length(e1) * glm::length(e2))
                    out.erase(out.begin() + static_cast<std::ptrdiff_t>(k));
                else
                    ++k;
            }
            // Counted after the straight points are gone, so a join that only briefly exceeds the
            // limit can still pass.
            if (out.size() > b2_maxPolygonVertices) return false;
            std::vector<glm::vec2> pts;
            for (int k : out) pts.push_back(p[k]);
            return isConvexCcw(pts);
        }
    }
    return false;
}

// A convex counter-clockwise ring as fans of at most 8 vertices.
void splitConvex(const std::vector<glm::vec2>& p, std::vector<std::vector<glm::vec2>>& out) {
    if (p.size() <= b2_maxPolygonVertices) {
        out.push_back(p);
        return;
    }
    for (std::size_t i = 1; i + 1 < p.size();) {
        // Each fan is p[0] plus up to seven points from i on. With 10 points the fans are 0,1..7
        // and 0,7,8,9.
        std::size_t end = std::min(i + b2_maxPolygonVertices - 2, p.size() - 1);
        std::vector<glm::vec2> part{p[0]};
        for (std::size_t k = i; k <= end; ++k) part.push_back(p[k]);
        out.push_back(std::move(part));
        // The next fan starts on this one's last point, so both share the edge to p[0] and no gap
        // opens between them.
        i = end;
    }
}

}  // namespace

Affine2 affineOf(const Node& node) {
    const glm::mat4& m = node.localToWorld();
    // Columns 0 and 1 are the images of the x and y axes and column 3 is the translation; the z
    // parts are dropped.
    return Affine2{glm::vec2(m[0]), glm::vec2(m[1]), glm::vec2(m[3])};
}

namespace {
// False for a coordinate past kReach, infinities and NaN included.
bool withinReach(glm::vec2 v) {
    // Comparisons with NaN are false, so testing for "within" rather than "beyond" is what rejects
    // NaN.
    return std::fabs(v.x) <= kReach && std::fabs(v.y) <= kReach;
}
}  // namespace

bool makeCircle(ColliderShape& out, glm::vec2 center, float radius) {
    out = ColliderShape();
    // The outer edge is tested as well as the centre: a centre at 9e11 with a radius of 2e11
    // reaches 1.1e12 and is refused. A negative radius is checked by its size before it counts as
    // empty.
    if (!withinReach(center) || !(std::fabs(radius) <= kReach) ||
        !withinReach(center + glm::vec2(std::fabs(radius))) ||
        !withinReach(center - glm::vec2(std::fabs(radius))))
        return false;
    if (!(radius > 0)) return true;
    out.isCircle = true;
    // The transform carries the position, so the circle's own centre stays at zero; setting both
    // would shift it twice.
    out.xf.Set(b2Vec2(center.x, center.y), 0);
    out.circle.m_p.SetZero();
    out.circle.m_radius = radius;
    out.min = center - glm::vec2(radius);
    out.max = center + glm::vec2(radius);
    return true;
}

bool makePolygons(ColliderShape& out, const std::vector<std::vector<glm::vec2>>& worldParts) {
    out = ColliderShape();
    bool any = false;
    glm::vec2 lo(0), hi(0);
    for (auto& part : worldParts)
        for (auto& v : part) {
            // All points are checked before any polygon is added, so a bad point in a late part
            // cannot leave a half-built shape.
            if (!withinReach(v)) return false;
            lo = any ? glm::min(lo, v) : v;
            hi = any ? glm::max(hi, v) : v;
            any = true;
        }
    if (!any) return true;
    // The middle of the bounds becomes the local origin, which keeps float precision for shapes
    // far from the world origin.
    glm::vec2 ref = (lo + hi) * 0.5f;
    out.xf.Set(b2Vec2(ref.x, ref.y), 0);

    // Box2D welds points closer than half its slop and needs some area; stay clear of both so
    // Set() never falls back to its default box. Tiny parts (a pop-in at scale 0) drop out.
    const float weld = b2_linearSlop;
    for (auto& part : worldParts) {
        std::vector<glm::vec2> local;
        for (auto& v : part) local.push_back(v - ref);
        // The area test on each piece below expects a positive value; a clockwise part would be
        // dropped without this turn.
        if (signedArea(local) < 0) std::reverse(local.begin(), local.end());
        std::vector<std::vector<glm::vec2>> pieces;
        splitConvex(local, pieces);
        for (auto& piece : pieces) {
            std::vector<glm::vec2> kept;
            // Compares with every kept point, not just the previous one, so the last point can
            // also merge with the first.
            for (auto& v : piece) {
                bool near = false;
                for (auto& k : kept) near = near || glm::length(v - k) < weld;
                if (!near) kept.push_back(v);
            }
            if (kept.size() < 3 || signedArea(kept) <= weld * weld) continue;
            b2Vec2 pts[b2_maxPolygonVertices];
            for (std::size_t i = 0; i < kept.size(); ++i) pts[i].Set(kept[i].x, kept[i].y);
            b2PolygonShape poly;
            // splitConvex caps a piece at Box2D's vertex limit and the test above leaves at least
            // three points, so the count fits both pts and Set().
            poly.Set(pts, static_cast<int32>(kept.size()));
            poly.m_radius = 0;  // exact edges: no skin around the outline
            out.polygons.push_back(poly);
            b2AABB box;
            // ComputeAABB widens the box by the radius, so the radius must already be zero for
            // tight bounds.
            poly.ComputeAABB(&box, out.xf, 0);
            // Kept in step with polygons: shapesOverlap reads both with the same index.
            out.partBounds.push_back(box);
        }
    }
    if (!out.polygons.empty()) {
        out.min = lo;
        out.max = hi;
    }
    return true;
}

// An empty shape still has bounds, a single point at the origin, so check empty() before relying
// on this.
bool boundsOverlap(const ColliderShape& a, const ColliderShape& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y;
}

bool shapesOverlap(const ColliderShape& a, const ColliderShape& b) {
    if (a.empty() || b.empty() || !boundsOverlap(a, b)) return false;
    // Each part with its world bounds; a circle is one part.
    auto each = [](const ColliderShape& s, auto&& fn) {
        if (s.isCircle) {
            b2AABB box;
            s.circle.ComputeAABB(&box, s.xf, 0);
            return fn(static_cast<const b2Shape*>(&s.circle), box);
        }
        for (std::size_t i = 0; i < s.polygons.size(); ++i)
            if (fn(static_cast<const b2Shape*>(&s.polygons[i]), s.partBounds[i])) return true;
        return false;
    };
    return each(a, [&](const b2Shape* sa, const b2AABB& ba) {
        return each(b, [&](const b2Shape* sb, const b2AABB& bb) {
            // The part boxes are compared first so that distant parts skip the costlier exact
            // test. The zeros are child indices; circles and polygons have just one child.
            return b2TestOverlap(ba, bb) && b2TestOverlap(sa, 0, sb, 0, a.xf, b.xf);
        });
    });
}

bool shapeContains(const ColliderShape& s, glm::vec2 point) {
    if (s.empty() || point.x < s.min.x || point.x > s.max.x || point.y < s.min.y ||
        point.y > s.max.y)
        return false;
    b2Vec2 p(point.x, point.y);
    if (s.isCircle) return s.circle.TestPoint(s.xf, p);
    for (auto& poly : s.polygons)
        if (poly.TestPoint(s.xf, p)) return true;
    return false;
}

Decomposition decomposeOutline(const std::vector<glm::vec2>& outline) {
    Decomposition d;
    // Must come first: NaN fails every comparison, so the later tests could not be relied on to
    // catch it.
    for (auto& v : outline)
        if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
            d.problem = "a point is not a finite number";
            return d;
        }
    float extent = extentOf(outline);
    // The weld distance scales with the outline, so the same figure splits alike in small units or
    // in pixels: a diagonal of 100 welds at 0.0001.
    std::vector<glm::vec2> ring = cleanRing(outline, extent * 1e-6f);
    const char* tooFew = "needs at least 3 points that are not on one line";
    if (ring.size() < 3) {
        d.problem = tooFew;
        return d;
    }
    // Before the area test: the two loops of a bow tie cancel out to no area.
    if (selfIntersecting(ring)) {
        std::vector<glm::vec2> hull = convexHull(ring);
        if (hull.size() < 3) {
            d.problem = tooFew;
            return d;
        }
        d.problem = "the outline crosses itself; its convex hull is used";
        splitConvex(hull, d.parts);
        return d;
    }
    if (std::abs(signedArea(ring)) <= extent * extent * 1e-9f) {
        d.problem = tooFew;
        return d;
    }
    // Ear clipping and the convexity test both take left turns as convex, so the ring must be
    // counter-clockwise from here on.
    if (signedArea(ring) < 0) std::reverse(ring.begin(), ring.end());
    if (isConvexCcw(ring)) {
        splitConvex(ring, d.parts);
        return d;
    }
    std::vector<std::vector<int>> parts = triangulate(ring);
    if (parts.empty()) {
        d.problem = "the outline could not be split into triangles; its convex hull is used";
        splitConvex(convexHull(ring), d.parts);
        return d;
    }
    // Starts over after each join, because the erase shifts later indices and the larger part may
    // now fit one it was refused before. Each join leaves one part fewer, so this ends.
    for (bool merged = true; merged;) {
        merged = false;
        std::vector<int> joined;
        for (std::size_t i = 0; i < parts.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < parts.size() && !merged; ++j)
                if (tryMerge(ring, parts[i], parts[j], joined)) {
                    parts[i] = joined;
                    parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
    }
    // Until now the parts held indices into ring, which let shared edges match exactly; turn them
    // into points.
    for (auto& part : parts) {
        std::vector<glm::vec2> pts;
        for (int k : part) pts.push_back(ring[k]);
        d.parts.push_back(std::move(pts));
    }
    return d;
}

}  // namespace engine::detail
