/*
 * Finds which part of the screen differs between two draw lists. frameChange compares them index
 * by index; for a pair that differs, reachOf bounds the old and the new command and include grows
 * one rectangle around both. A single changed command without known bounds makes the answer the
 * whole screen.
 */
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
    if (c.kind != DrawCommand::Kind::Quad || c.overWindow) return {Reach::Unbounded};
    Reach r{Reach::Box, c.corners[0], c.corners[0]};
    for (const glm::vec2& p : c.corners) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {Reach::Unbounded};
        r.lo = glm::min(r.lo, p);
        r.hi = glm::max(r.hi, p);
    }
    if (c.clipped) {
        r.lo = glm::max(r.lo, c.clipMin);
        r.hi = glm::min(r.hi, c.clipMax);
        // Clipping may leave nothing: x from 0 to 50 clipped to 80..120 gives lo 80 and hi 50.
        if (r.lo.x >= r.hi.x || r.lo.y >= r.hi.y) return {};
    }
    return r;
}

void include(FrameChange& change, const Reach& r) {
    if (r.kind != Reach::Box) return;
    // The first box replaces the zeroed min and max; a union with them would stretch the area to
    // the origin.
    if (change.kind == FrameChange::Kind::None) {
        change = {FrameChange::Kind::Area, r.lo, r.hi};
        return;
    }
    change.min = glm::min(change.min, r.lo);
    change.max = glm::max(change.max, r.hi);
}

}  // namespace

FrameChange frameChange(const DrawList& before, const DrawList& after) {
    FrameChange whole{FrameChange::Kind::Whole};
    if (before.screen != after.screen || !(before.clearColor == after.clearColor) ||
        before.commands.size() != after.commands.size())
        return whole;
    FrameChange change;
    for (std::size_t i = 0; i < after.commands.size(); ++i) {
        const DrawCommand &was = before.commands[i], &now = after.commands[i];
        if (sameCommand(was, now)) continue;
        const Reach reachWas = reachOf(was), reachNow = reachOf(now);
        if (reachWas.kind == Reach::Unbounded || reachNow.kind == Reach::Unbounded) return whole;
        include(change, reachWas);
        include(change, reachNow);
    }
    // Still None when the differing commands were clipped away in both lists.
    return change;
}

}  // namespace engine
