// The screen-overlay canvas.
//
// A `Canvas` on a root node makes its tree a screen-overlay tree: drawn in window pixels after
// the world, and ray cast by the event system. Its node is sized to the reference resolution
// (canvas units), scaled by `scaleFactor()` = min(screen width / reference width, screen height /
// reference height) and centred on the screen, so the whole reference area is always visible
// and a screen of another aspect shows bars on two sides. The fit is redone at awake, when
// enabled and every frame, so a resized window is followed at once.
//
// Anchored positions and sizes below the canvas are canvas units; world positions are pixels.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/drawable.h"

namespace engine {

class Canvas : public Behaviour, public OverlayRoot {
  public:
    glm::vec2 referenceResolution{1920, 1080};
    int sortingOrder = 0;  // canvases with a higher order are drawn (and hit) above

    float scaleFactor() const;  // window pixels per canvas unit, for the current screen
    void refresh();             // fits the node to the screen now

    int overlayOrder() const override { return sortingOrder; }
    void awake() override { refresh(); }
    void onEnable() override { refresh(); }
    void update() override { refresh(); }
    void lateUpdate() override { refresh(); }

    static void describe(TypeBuilder<Canvas>& t);

  private:
    bool warnedNotRoot_ = false;
};

}  // namespace engine
