// What the event system's ray casts ask of components, so that input knows no UI class: the UI
// implements these (a graphic is a target, a canvas group a gate, a scroll view a clip).
#pragma once

#include <glm/vec2.hpp>

namespace engine {

// How a ray cast meets a target: not at all, only near it (within its reach: an item that is
// easy to grab), or squarely on it.
enum class RaycastHit { None, Near, Exact };

// A component that can be hit by a pointer at a screen point.
class RaycastTarget {
  public:
    virtual ~RaycastTarget() = default;
    // How a ray cast at `screen` meets this: None unless the component is active, enabled and
    // a ray-cast target; Near only for targets with reach.
    virtual RaycastHit raycastHit(glm::vec2 screen) const = 0;
    // Whether near hits count for this target (an item's picture).
    virtual bool hasReach() const { return false; }
};

// A component that can make its whole subtree transparent to pointers.
class RaycastGate {
  public:
    virtual ~RaycastGate() = default;
    virtual bool letsRaysThrough() const = 0;  // true: nothing at or below its node is hit
};

// A component that keeps rays off its node's children outside a screen rectangle: a scroll
// view, whose children show only inside its viewport, takes no press on them beyond it either.
// The node's own targets are hit as before; nested clips each cut their own children.
class RaycastClip {
  public:
    virtual ~RaycastClip() = default;
    virtual bool clipsChildrenAt(glm::vec2 screen) const = 0;  // true: no child is hit there
};

}  // namespace engine
