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
#include "engine/render/drawable.h"

namespace engine {

class Camera;
class Canvas;

class Graphic : public Behaviour, public Drawable {
  public:
    Color color;
    bool raycastTarget = true;

    // How a screen point hits this graphic (null camera: an overlay canvas): on it, only near
    // it (within an image's reach), or not at all.
    enum class Hit { None, Near, Exact };
    Hit hitAt(glm::vec2 screen, const Camera* camera = nullptr) const;
    bool hitTest(glm::vec2 screen, const Camera* camera = nullptr) const {
        return hitAt(screen, camera) != Hit::None;
    }
    // Whether near hits count for this graphic (an image with reach).
    virtual bool hasReach() const { return false; }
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
