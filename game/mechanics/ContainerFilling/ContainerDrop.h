// Container filling: the behaviour on every container (jar, glass, box) of a container level.
//
// A container takes an item of its own name, or any item while it is named "Empty" (it then
// bears that item's name), when the item is let go closer than `boundary` canvas units to its
// middle; the item becomes its child and glides into the heap at the jar's bottom (`heapSpot`),
// which grows with every item. A jar that began "Empty" shows its kind's label over its lid once
// it has one, and loses it when its last item leaves. A container counts once for the level
// while it holds `ChildCount` children or more: `SetObjs` goes up when a drop fills it and down
// when a pull-out (JarSweetDrag) takes it below that. A refused drop shakes the container along x
// (25 units, 0.25 s) with the wrong sound, and the item glides off to the nearest spot clear of
// every container (held::glideOff). There is no capacity limit.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/pointer_events.h"
#include "engine/tween/tween.h"

namespace engine {
class Node;
}

namespace game {

class LevelPlay;
class JarSweetDrag;

inline constexpr const char* kEmptyName = "Empty";

// Whether a container with `children` children counts, for a full count of `ChildCount`.
constexpr bool isFull(int children, int ChildCount) {
    return children >= ChildCount;
}

namespace containers {

// Where the k-th item of a jar of size `jar` lies, from the jar's middle, and how far it is
// turned: rows of two from the bottom up, each a little apart and turned the other way.
struct Spot {
    glm::vec2 at{0, 0};
    float degrees = 0;
};
Spot heapSpot(int k, glm::vec2 jar, glm::vec2 item);

// The distance from a label's middle to its jar's, up the jar, in canvas units.
inline constexpr float kLabelRise = 132;
inline constexpr float kLabelScale = 0.55f;  // of the item's size

}  // namespace containers

class ContainerDrop : public engine::Behaviour, public engine::DropHandler {
  public:
    std::int32_t boundary = 100;        // setting: a drop closer than this (canvas units) is taken
    std::int32_t ChildCount = 4;        // setting: children when full
    engine::Handle<engine::Node> item;  // the item of the last drop
    engine::Handle<JarSweetDrag> itemDrag;
    engine::Handle<LevelPlay> gameController;

    // Distance of the world point from the container's middle, in its parent's units.
    float distanceTo(const engine::Node& other) const;
    // Counts or uncounts the container when its fullness has changed.
    void recount();
    // The item `leaving` is taken out (still its child): its name back to "Empty" if it began
    // so and this is its last item; the count follows.
    void release(engine::Node& leaving);
    bool counted() const { return counted_; }

    // The drop of `dropped` on this container, as the event system delivers it.
    void offer(engine::Node& dropped);
    // Every item in it glides to its heap spot.
    void heap();

    void awake() override;
    void onDrop(engine::PointerEventData& e) override;
    bool wantsUpdate() const override { return false; }

    static void describe(engine::TypeBuilder<ContainerDrop>& t);

  private:
    void take(engine::Node& item, JarSweetDrag& drag);
    void showLabel(const engine::Node& item);
    bool counted_ = false;       // counted towards the level's total
    bool startedEmpty_ = false;  // was "Empty" when the level was built
    engine::TweenId shake_ = 0;
    glm::vec3 shakeHome_{0, 0, 0};
    engine::Handle<engine::Node> label_;  // the kind's label of a jar that began "Empty"
};

}  // namespace game
