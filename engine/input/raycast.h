// What the event system's ray casts ask of components, so that input knows no UI class: the UI
// implements these (a graphic is a target, a canvas group a gate).
#pragma once

#include <glm/vec2.hpp>

namespace engine {

// A component that can be hit by a pointer at a screen point.
class RaycastTarget {
  public:
    virtual ~RaycastTarget() = default;
    // Whether a ray cast at `screen` stops here: the component is active, enabled and a ray-cast
    // target, and the point lies on it.
    virtual bool raycastHit(glm::vec2 screen) const = 0;
};

// A component that can make its whole subtree transparent to pointers.
class RaycastGate {
  public:
    virtual ~RaycastGate() = default;
    virtual bool letsRaysThrough() const = 0;  // true: nothing at or below its node is hit
};

}  // namespace engine
