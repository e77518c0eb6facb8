// 2D physics: trigger contacts and point overlap over the colliders of collider2d.h.
//
// There is no simulation: nothing moves by itself. The physics finds which colliders touch,
// in fixed steps of `Time::fixedDeltaTime` (50 Hz) accumulated from game time at frame step 2,
// at most `maxStepsPerFrame` a frame (a long frame drops the rest rather than piling up). Each
// step:
//
//   1. takes every collider that is enabled, on a node active in hierarchy, with a shape;
//   2. finds every overlapping pair in which at least one is a trigger;
//   3. compares with the pairs of the step before, and only then, the list complete, delivers
//        onTriggerExit2D   pairs that ended: apart, a collider disabled, its node deactivated
//                          or destroyed (the survivor gets the exit; the other collider it is
//                          handed is a detached copy with the same name, settings and place);
//        onTriggerEnter2D  new pairs;
//        onTriggerStay2D   pairs that go on (once per step, not per frame);
//      in that order, each list in creation order of the pair's colliders. Each event goes to
//      every component of the first collider's node (disabled behaviours too, so they can
//      react), with the second, then the other way round. A side hears an exit or a stay only
//      after it heard the enter, so every enter it hears is closed by exactly one exit.
//      A handler may move, deactivate or destroy anything: events found in the step still
//      arrive as long as both colliders exist, and what changed shows at the next step.
//
// Queries look at colliders as they stand now (triggers included, disabled and inactive ones
// not). "Top-most" follows the render pass: world nodes under overlay canvases; among world
// nodes, a higher `sortingOrder` of a Drawable on the collider's own node (0 without one),
// then later in tree order; among canvases, a higher overlay order, then later in tree order
// (later siblings over earlier ones, children over parents; the scene before the keep-alive
// scene). Returned pointers are good until the end of the frame.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/physics/collider2d.h"

namespace engine {

class Engine;
class Node;

class Physics2D {
  public:
    Physics2D();
    ~Physics2D();

    void update(Engine& engine, float dt);  // step 2: fixed 50 Hz steps, accumulated
    void step(Engine& engine);              // one step now (the driver, tools)
    int maxStepsPerFrame = 4;
    std::uint64_t stepCount() const { return steps_; }

    // --- queries (world space) ----------------------------------------------------------------
    Collider2D* overlapPoint(glm::vec2 worldPoint) const;                  // top-most, or null
    std::vector<Collider2D*> overlapPointAll(glm::vec2 worldPoint) const;  // top-most first
    // Every other collider overlapping this one now, in creation order.
    std::vector<Collider2D*> overlapCollider(const Collider2D& collider) const;
    // The trigger contacts of the last step that still exist, in creation order.
    std::vector<Collider2D*> contactsOf(const Collider2D& collider) const;

    // Engine internal: a collider is about to be deleted.
    void colliderDestroyed(Collider2D& collider);

  private:
    struct Contact {
        std::uint64_t a = 0, b = 0;  // creation ids, a < b
        Handle<Collider2D> ca, cb;
        Handle<Node> na, nb;  // a node outlives a collider removed on its own
        // Which side was told of the enter: an exit goes only to a side that heard it begin.
        bool heardA = false, heardB = false;
    };
    struct StandIn {
        std::unique_ptr<Node> node;
        Collider2D* collider = nullptr;
    };

    double accumulator_ = 0;
    std::uint64_t steps_ = 0;
    bool stepping_ = false;
    std::vector<Contact> contacts_;              // sorted by (a, b)
    std::map<std::uint64_t, StandIn> standIns_;  // by the destroyed collider's id
};

}  // namespace engine
