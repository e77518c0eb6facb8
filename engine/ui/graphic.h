// Graphics: the drawable parts of a canvas, and what pointer ray casts hit.
//
// `Graphic` is the base of `Image` and `Text`: a colour and whether the event system's ray cast
// may stop on it (`raycastTarget`). A hit is a screen point inside the node's rectangle, rotated
// and scaled with the node, that the graphic's own filter accepts (an image's minimum alpha); an
// image with reach is also hit near its picture (see image.h).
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

    // How a screen point hits this graphic (null camera: an overlay canvas): on it, only near
    // it (within an image's reach), or not at all.
    using Hit = RaycastHit;
    Hit hitAt(glm::vec2 screen, const Camera* camera = nullptr) const;
    bool hitTest(glm::vec2 screen, const Camera* camera = nullptr) const {
        return hitAt(screen, camera) != Hit::None;
    }
    RaycastHit raycastHit(glm::vec2 screen) const override {
        return raycastTarget && isActiveAndEnabled() ? hitAt(screen) : RaycastHit::None;
    }
    // Whether it fills the whole window, beyond its canvas's reference area (an image stretched
    // over the whole canvas): such a graphic is drawn and hit in the letterbox bands too.
    virtual bool fillsWindow() const { return false; }
    // The canvas on the root of the node's tree (the one that fits and clips it), or null.
    const Canvas* rootCanvas() const;
    Canvas* canvas() const;  // the nearest canvas above (or on) the node, or null

    bool wantsUpdate() const override { return false; }

    static void describe(TypeBuilder<Graphic>& t);

  protected:
    // A point in the node's local space; by default, any point inside its rectangle is on it.
    virtual Hit hitLocalPoint(glm::vec2 local) const;
};

}  // namespace engine
