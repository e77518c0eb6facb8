/*
 * Builds pointer gestures as flat lists of timed events and plays them into the input queue. The
 * small builders each yield one event, and the larger ones chain a press, interpolated moves and a
 * release, so the path is fixed before playback starts. Playing walks the list in order, queuing
 * an event and then running its frames through a callback, which for the engine overloads steps
 * the fixed clock.
 */
#include "engine/input/gestures.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace engine {

// Only the events are taken over: they play under this gesture's `pointer`, whatever id `next`
// carries.
Gesture& Gesture::then(const Gesture& next) {
    events.insert(events.end(), next.events.begin(), next.events.end());
    return *this;
}

Gesture& Gesture::rest(int frames) {
    // A negative count adds nothing, so a rest can't shorten the wait already there.
    if (!events.empty()) events.back().frames += std::max(0, frames);
    return *this;
}

int Gesture::frames() const {
    int n = 0;
    for (const GestureEvent& e : events) n += e.frames;
    return n;
}

namespace gestures {

namespace {

using Kind = PointerInput::Kind;

Gesture one(Kind kind, glm::vec2 at, int frames = 1) {
    Gesture g;
    g.events.push_back({kind, at, frames});
    return g;
}

constexpr float kPi = 3.14159265f;

}  // namespace

Gesture press(glm::vec2 at) {
    return one(Kind::Down, at);
}

Gesture move(glm::vec2 at) {
    return one(Kind::Move, at);
}

Gesture release(glm::vec2 at) {
    return one(Kind::Up, at);
}

Gesture moves(std::span<const glm::vec2> points, int framesEach) {
    Gesture g;
    for (glm::vec2 p : points) g.events.push_back({Kind::Move, p, framesEach});
    return g;
}

Gesture tap(glm::vec2 at, int heldFrames, int afterFrames) {
    return one(Kind::Down, at, heldFrames).then(one(Kind::Up, at, afterFrames));
}

Gesture drag(glm::vec2 from, glm::vec2 to, int moves, int framesEach, Pace pace) {
    // At least one move keeps the division below from being by zero and makes the drag reach `to`
    // before the release.
    moves = std::max(1, moves);
    Gesture g = press(from);
    for (int i = 1; i <= moves; ++i) {
        float t = float(i) / float(moves);
        // With 4 moves the fractions 0.25, 0.5, 0.75, 1 become 0.4375, 0.75, 0.9375, 1, so the
        // last move still lands on `to`.
        if (pace == Pace::EaseOut) t = 1 - (1 - t) * (1 - t);
        g.events.push_back({Kind::Move, from + (to - from) * t, framesEach});
    }
    return g.then(release(to));
}

Gesture wipe(std::span<const glm::vec2> points, float stepPixels) {
    if (points.empty()) return {};
    stepPixels = std::max(stepPixels, 1.f);
    Gesture g = press(points.front());
    glm::vec2 at = points.front();
    for (glm::vec2 p : points.subspan(1)) {
        // The count is rounded up: 25 pixels at a step of 10 give int(3.499) = 3 moves of about
        // 8.3 pixels. A repeated point gives 0, raised to one move in place.
        int steps = std::max(1, int(glm::length(p - at) / stepPixels + 0.999f));
        for (int i = 1; i <= steps; ++i)
            g.events.push_back({Kind::Move, at + (p - at) * (float(i) / float(steps)), 1});
        at = p;
    }
    return g.then(release(at));
}

Gesture arc(glm::vec2 centre, float radius, float fromDegrees, float toDegrees, float degreesEach) {
    auto at = [&](float degrees) {
        float r = degrees * kPi / 180.f;
        return centre + radius * glm::vec2(std::cos(r), std::sin(r));
    };
    degreesEach = std::max(degreesEach, 0.01f);
    // From 0 to 90 degrees at 20 each, 4.5 rounds up to 5 steps of 18. The magnitude sets only the
    // count; the signed difference below lets the arc run clockwise too.
    int steps = std::max(2, int(std::ceil(std::abs(toDegrees - fromDegrees) / degreesEach)));
    Gesture g = press(at(fromDegrees));
    for (int i = 1; i <= steps; ++i)
        g.events.push_back(
            {Kind::Move, at(fromDegrees + (toDegrees - fromDegrees) * float(i) / float(steps)), 1});
    return g.then(release(at(toDegrees)));
}

}  // namespace gestures

void playEvent(const Gesture& g, std::size_t i, Input& input, const FrameStep& frame) {
    // An index past the end throws std::out_of_range before anything is queued.
    const GestureEvent& e = g.events.at(i);
    input.queuePointer(e.kind, g.pointer, e.at);
    // With 0 frames the event stays queued, and the next one joins it in the same frame.
    for (int f = 0; f < e.frames; ++f) frame();
}

void play(const Gesture& g, Input& input, const FrameStep& frame) {
    for (std::size_t i = 0; i < g.events.size(); ++i) playEvent(g, i, input, frame);
}

void playEvent(Engine& eng, const Gesture& g, std::size_t i) {
    playEvent(g, i, eng.input(), [&eng] { eng.frame(kFixedFrame); });
}

void play(Engine& eng, const Gesture& g) {
    play(g, eng.input(), [&eng] { eng.frame(kFixedFrame); });
}

}  // namespace engine
