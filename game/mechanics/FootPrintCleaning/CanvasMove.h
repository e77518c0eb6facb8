// How the cloth and the movable objects of a cleaning level follow a drag: the pointer's
// movement in window pixels over the canvas's scale factor gives canvas units, added to the
// anchored position.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/node.h"
#include "engine/ui/canvas.h"

namespace game {

inline glm::vec2 canvasUnits(glm::vec2 pixels, float scaleFactor) {
    return scaleFactor > 0 ? pixels / scaleFactor : pixels;
}

inline void moveOnCanvas(engine::Node& n, const engine::Canvas* canvas, glm::vec2 delta) {
    n.setAnchoredPosition(n.anchoredPosition() +
                          canvasUnits(delta, canvas ? canvas->scaleFactor() : 1.f));
}

}  // namespace game
