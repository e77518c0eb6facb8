// Gestures: what a finger does over time, as pointer events at frames of the fixed clock.
//
// A gesture is a list of pointer events of one pointer. Playing it queues each event into
// `Input`, as a backend queues a window's events, then runs as many frames as the event says
// (0: the next event lands in the same frame), so every event reaches handlers through the
// real event system. Taps, drags, wipes and arcs are made here once; the scripted driver, the
// autoplay bot and the benchmarks play them, so a drag is the same drag wherever it is played.
//
//   play(eng, gestures::tap(at));                          // down, a frame, up, a frame
//   play(eng, gestures::drag(from, to, 12).rest(40));      // and let it settle 40 frames
#pragma once

#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <span>
#include <vector>

#include "engine/input/input.h"

namespace engine {

class Engine;

// The fixed clock gestures are played on: a frame is 1/60 s.
inline constexpr float kFixedFrame = 1.f / 60.f;

struct GestureEvent {
    PointerInput::Kind kind;
    glm::vec2 at;
    int frames = 1;  // frames run once it is queued
};

struct Gesture {
    std::vector<GestureEvent> events;
    int pointer = 0;  // the pointer id: 0 is the mouse or the first finger

    Gesture& then(const Gesture& next);  // appends `next`'s events
    Gesture& rest(int frames);           // more frames after the last event (none: no-op)
    int frames() const;                  // the frames playing it takes
};

namespace gestures {

// --- pieces ---------------------------------------------------------------------------------
Gesture press(glm::vec2 at);                                           // down, a frame
Gesture move(glm::vec2 at);                                            // a move, a frame
Gesture release(glm::vec2 at);                                         // up, a frame
Gesture moves(std::span<const glm::vec2> points, int framesEach = 1);  // a move per point

// --- whole gestures -------------------------------------------------------------------------
// Down, `heldFrames` frames, up, `afterFrames` frames.
Gesture tap(glm::vec2 at, int heldFrames = 1, int afterFrames = 1);

// Where the moves of a drag fall along its line: evenly, or eased like a hand (quick at
// first, careful at the end: 1 - (1 - t)^2).
enum class Pace { Even, EaseOut };
// Down at `from`, `moves` moves (at least 1) ending on `to`, `framesEach` frames apart, up at
// `to`, a frame.
Gesture drag(glm::vec2 from, glm::vec2 to, int moves, int framesEach = 1, Pace pace = Pace::Even);

// Down at the first point, on through the others in straight steps of at most `stepPixels`,
// a frame each (no move jumps over a small target unseen), up where it ended, a frame.
Gesture wipe(std::span<const glm::vec2> points, float stepPixels);

// Down at `fromDegrees` (counter-clockwise from the x axis) on the circle of `radius` round
// `centre`, round to `toDegrees` in even steps of at most `degreesEach` (2 steps at least), a
// frame each, up there, a frame.
Gesture arc(glm::vec2 centre, float radius, float fromDegrees, float toDegrees, float degreesEach);

}  // namespace gestures

// Runs one frame; the caller's, for loops that step the engine their own way.
using FrameStep = std::function<void()>;

// Plays event `i` of `g`: queued into `input`, then its frames run through `frame`.
void playEvent(const Gesture& g, std::size_t i, Input& input, const FrameStep& frame);
// Plays all of `g`.
void play(const Gesture& g, Input& input, const FrameStep& frame);
// The same on the engine, a frame of `kFixedFrame` at a time.
void playEvent(Engine& eng, const Gesture& g, std::size_t i);
void play(Engine& eng, const Gesture& g);

}  // namespace engine
