// The tween service: values that move from a start to an end over a duration, one frame at a time.
//
// A tween animates one thing of a node (world, local or anchored position, scale, rotation, the
// alpha or colour of its picture or group) or just a number handed to a callback (a value tween).
// It never owns its target: it holds a handle, and a tween whose node (or whose owner or
// callback component) has been destroyed is dropped silently, before anything of it is called.
// Stop tweens through the service: by id, or every tween of a node.
//
// Each frame (step 5) the engine calls `update` with the frame's game and real durations. A
// tween advances by game time, or real time once it ignores the time scale. While it waits for
// its delay nothing is touched; when the delay is over it reads its start value from the target
// (so a tween queued behind another starts where the first left off), calls its start callback,
// and from then on sets target = start + (end − start) × ease(t), t being the elapsed fraction.
// At the end the exact end value is set and the completion runs once (never for an endless
// ping-pong, whose way back retraces the way out). A punch adds the punch offset to the start
// value and a shake a random displacement (from the engine's seeded random source) shrinking
// linearly to nothing; both keep their own shape whatever ease is set, and end exactly at the
// start. Shakes move the local position (or local rotation), so their strength is in the
// parent's units.
//
// Callbacks may start and cancel tweens freely: tweens started during an update take their first
// step on the next frame, cancelled ones stop at once.
#pragma once

#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/random.h"
#include "engine/tween/tween.h"

namespace engine {

class Component;
class Node;

namespace detail {
struct TweenRecord;
}

class TweenService {
  public:
    TweenService();
    ~TweenService();
    TweenService(const TweenService&) = delete;
    TweenService& operator=(const TweenService&) = delete;

    // --- movement ---------------------------------------------------------------------------
    Tween moveTo(Node& node, glm::vec3 worldPosition, float seconds);
    Tween moveBy(Node& node, glm::vec3 worldDelta, float seconds);
    Tween moveLocalTo(Node& node, glm::vec3 localPosition, float seconds);
    Tween moveLocalBy(Node& node, glm::vec3 localDelta, float seconds);
    Tween moveAnchoredTo(Node& node, glm::vec2 anchoredPosition, float seconds);
    Tween moveAnchoredBy(Node& node, glm::vec2 delta, float seconds);

    // --- scale and rotation -----------------------------------------------------------------
    Tween scaleTo(Node& node, glm::vec3 localScale, float seconds);
    Tween scaleTo(Node& node, float uniformScale, float seconds);
    Tween punchScale(Node& node, glm::vec3 amount, float seconds);  // springs out and back
    Tween rotateTo(Node& node, float zDegrees, float seconds);      // the shorter way round
    Tween rotateBy(Node& node, float zDegrees, float seconds);      // whole turns allowed

    // --- shakes (random, decaying, ending at the start) -------------------------------------
    Tween shakePosition(Node& node, glm::vec3 strength, float seconds);  // per axis, parent units
    Tween shakeRotation(Node& node, glm::vec3 strengthDegrees, float seconds);  // per Euler axis

    // --- looks (the node's first AlphaGroup or Tinted component, see drawable.h) ------------
    // The alpha of the node's group, else of its picture's colour.
    Tween alphaTo(Node& node, float alpha, float seconds);
    Tween colorTo(Node& node, Color color, float seconds);  // the colour of its picture

    // --- value tweens -----------------------------------------------------------------------
    Tween value(float from, float to, float seconds, std::function<void(float)> onUpdate);
    // Belongs to `owner`: dropped with it, cancelled with its node. Pass the values to it with
    // `setOnUpdate(owner, "Method")` or a function.
    Tween value(Component& owner, float from, float to, float seconds,
                std::function<void(float)> onUpdate = {});

    // --- stopping and asking ----------------------------------------------------------------
    bool cancel(TweenId id);       // false when it was not running
    int cancel(const Node& node);  // every tween of the node; returns how many
    void cancelAll();
    bool isTweening(TweenId id) const;
    bool isTweening(const Node& node) const;
    std::size_t count() const;  // tweens running or waiting for their delay
    Tween find(TweenId id);     // a handle to a running tween (empty id when there is none)

    // --- driven by the engine (step 5) ------------------------------------------------------
    void update(float dt, float unscaledDt);

  private:
    friend class Tween;
    detail::TweenRecord* record(TweenId id) const;  // running or queued, not cancelled
    Tween add(std::unique_ptr<detail::TweenRecord> r);
    void advance(detail::TweenRecord& r, float dt);
    void apply(detail::TweenRecord& r, float fraction, bool finished);
    bool begin(detail::TweenRecord& r);
    void finish(detail::TweenRecord& r);
    void purge();
    Random& random();

    std::vector<std::unique_ptr<detail::TweenRecord>> records_;
    std::vector<std::unique_ptr<detail::TweenRecord>> incoming_;  // started during an update
    std::unordered_map<TweenId, detail::TweenRecord*> byId_;
    TweenId nextId_ = 1;
    bool updating_ = false;
    Random fallbackRandom_;  // when there is no engine (never in the game)
};

}  // namespace engine
