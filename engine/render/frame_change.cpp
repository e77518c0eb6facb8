#include "engine/render/frame_change.h"

#include <algorithm>
#include <cmath>

namespace engine {

// A field added to DrawCommand must be compared here too, or a change in it alone goes unnoticed.
// A NaN corner is unequal even to itself, so its command counts as changed.
bool sameCommand(const DrawCommand& a, const DrawCommand& b) {
    for (int i = 0; i < 4; ++i)
        if (a.corners[i] != b.corners[i] || a.uv[i] != b.uv[i]) return false;
    return a.kind == b.kind && a.sprite == b.sprite && a.color == b.color && a.source == b.source &&
           a.fontSize == b.fontSize && a.align == b.align && a.bold == b.bold && a.wrap == b.wrap &&
           a.text == b.text && a.clipped == b.clipped && a.clipMin == b.clipMin &&
           a.clipMax == b.clipMax && a.overWindow == b.overWindow;
}

namespace {

// Where a command may draw: nowhere, inside a box, or somewhere its corners do not bound.
struct Reach {
    enum { Nothing, Box, Unbounded } kind = Nothing;
    glm::vec2 lo{0, 0}, hi{0, 0};
};

Reach reachOf(const DrawCommand& c) {
    if (c.overWindow) return {Reach::Unbounded};
    if (c.kind != DrawCommand::Kind::Quad) {
        // A text's glyphs may reach past its box, never past its clip.
        if (!c.clipped) return {Reach::Unbounded};
        if (c.clipMin.x >= c.clipMax.x || c.clipMin.y >= c.clipMax.y) return {};
        return {Reach::Box, c.clipMin, c.clipMax};
    }
    Reach r{Reach::Box, c.corners[0], c.corners[0]};
    for (const glm::vec2& p : c.corners) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {Reach::Unbounded};
        r.lo = glm::min(r.lo, p);
        r.hi = glm::max(r.hi, p);
    }
    if (c.clipped) {
        r.lo = glm::max(r.lo, c.clipMin);
        r.hi = glm::min(r.hi, c.clipMax);
        if (r.lo.x >= r.hi.x || r.lo.y >= r.hi.y) return {};
    }
    return r;
}

using Part = FrameChange::Part;

float area(const Part& p) {
    return (p.max.x - p.min.x) * (p.max.y - p.min.y);
}

Part joined(const Part& a, const Part& b) {
    return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

// Whether one rectangle around both covers no more than the two do apart.
bool joinFree(const Part& a, const Part& b) {
    return area(joined(a, b)) <= area(a) + area(b);
}

// Adds `p` to `parts`, joined with each part it overlaps enough that the join costs nothing;
// with kMaxParts already, joined with the part whose join adds the least area (a look at each
// part, not at each pair: a screen may change a thousand pictures).
void addPart(std::vector<Part>& parts, Part p) {
    for (std::size_t i = 0; i < parts.size();) {
        if (!joinFree(parts[i], p)) {
            ++i;
            continue;
        }
        p = joined(parts[i], p);
        parts.erase(parts.begin() + std::ptrdiff_t(i));
        i = 0;  // the larger part may now overlap one passed
    }
    if (parts.size() < FrameChange::kMaxParts) {
        parts.push_back(p);
        return;
    }
    std::size_t best = 0;
    float least = 1e38f;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const float growth = area(joined(parts[i], p)) - area(parts[i]);
        if (growth < least) {
            least = growth;
            best = i;
        }
    }
    const Part both = joined(parts[best], p);
    parts.erase(parts.begin() + std::ptrdiff_t(best));
    addPart(parts, both);
}

// Adds the change of one command: where it was and where it is now, as one part.
void include(FrameChange& change, const Reach& was, const Reach& now) {
    if (was.kind != Reach::Box && now.kind != Reach::Box) return;
    Part p = was.kind == Reach::Box ? Part{was.lo, was.hi} : Part{now.lo, now.hi};
    if (was.kind == Reach::Box && now.kind == Reach::Box) p = joined(p, {now.lo, now.hi});
    if (change.kind == FrameChange::Kind::None) {
        change.kind = FrameChange::Kind::Area;
        change.min = p.min;
        change.max = p.max;
    } else {
        change.min = glm::min(change.min, p.min);
        change.max = glm::max(change.max, p.max);
    }
    addPart(change.parts, p);
}

}  // namespace

FrameChange frameChange(const DrawList& before, const DrawList& after) {
    FrameChange whole{FrameChange::Kind::Whole};
    if (before.screen != after.screen || !(before.clearColor == after.clearColor)) return whole;
    FrameChange change;
    const std::size_t n = before.commands.size(), m = after.commands.size();
    if (n == m) {
        for (std::size_t i = 0; i < m; ++i) {
            const DrawCommand &was = before.commands[i], &now = after.commands[i];
            if (sameCommand(was, now)) continue;
            const Reach reachWas = reachOf(was), reachNow = reachOf(now);
            if (reachWas.kind == Reach::Unbounded || reachNow.kind == Reach::Unbounded)
                return whole;
            include(change, reachWas, reachNow);
        }
        return change;
    }
    // Pictures came or went (a list scrolled one in, a panel closed): the commands alike at
    // either end are kept, every one between them changed, where it was and where it is.
    std::size_t front = 0, back = 0;
    while (front < n && front < m && sameCommand(before.commands[front], after.commands[front]))
        ++front;
    while (back < n - front && back < m - front &&
           sameCommand(before.commands[n - 1 - back], after.commands[m - 1 - back]))
        ++back;
    for (const DrawList* list : {&before, &after})
        for (std::size_t i = front; i + back < list->commands.size(); ++i) {
            const Reach r = reachOf(list->commands[i]);
            if (r.kind == Reach::Unbounded) return whole;
            include(change, r, {});
        }
    return change;
}

}  // namespace engine
