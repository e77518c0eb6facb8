// Graphics: the drawable parts of a canvas, and what pointer ray casts hit.
//
// `Graphic` is the base of `Image` and `Text`: a colour and whether the event system's ray cast
// may stop on it (`raycastTarget`). A hit is a screen point inside the node's rectangle, rotated
// and scaled with the node, that the graphic's own filter accepts (an image's minimum alpha).
#pragma once

#include <glm/glm.hpp>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/input/raycast.h"
#include "engine/render/drawable.h"

namespace engine {

class Camera;
class Canvas;

class Graphic : public Behaviour, public Drawable, public Tinted, public RaycastTarget {
  public:
    Color color;
    bool raycastTarget = true;

    Color tint() const override { return color; }
    void setTint(Color c) override { color = c; }

    // Whether a screen point hits this graphic (null camera: an overlay canvas).
    bool hitTest(glm::vec2 screen, const Camera* camera = nullptr) const;
    bool raycastHit(glm::vec2 screen) const override {
        return raycastTarget && isActiveAndEnabled() && hitTest(screen);
    }
    Canvas* canvas() const;  // the nearest canvas above (or on) the node, or null

    bool wantsUpdate() const override { return false; }

    static void describe(TypeBuilder<Graphic>& t);

  protected:
    // A point already inside the rectangle, in the node's local space.
    virtual bool acceptsLocalPoint(glm::vec2) const { return true; }
};

}  // namespace engine
