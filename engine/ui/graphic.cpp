#include "engine/ui/graphic.h"

#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace engine {

bool Graphic::hitTest(glm::vec2 screen, const Camera* camera) const {
    const Node* n = node();
    if (!n) return false;
    glm::vec2 local;
    if (!screenPointToLocalPoint(*n, screen, camera, local)) return false;  // scaled to nothing
    if (!n->rect().contains(local)) return false;
    return acceptsLocalPoint(local);
}

Canvas* Graphic::canvas() const {
    return node() ? node()->getComponentInParent<Canvas>() : nullptr;
}

void Graphic::describe(TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color);
    t.field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine
