/*
 * Refits the overlay roots in drawing order, passing over those without an active, enabled Canvas.
 */
#include "engine/ui/canvas_fitting.h"

#include "engine/core/node.h"
#include "engine/render/draw_order.h"
#include "engine/ui/canvas.h"

namespace engine {

void fitCanvasesToScreen(Engine& engine) {
    for (Node* r : overlayRootsInDrawingOrder(engine))
        if (auto* c = r->getComponent<Canvas>(); c && c->isActiveAndEnabled()) c->refresh();
}

}  // namespace engine
