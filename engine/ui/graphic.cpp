/*
 * Decides how a screen point hits a graphic. hitAt maps the point into the node's local space,
 * lets the virtual hitLocalPoint judge it there, then drops overlay hits outside what the root
 * canvas shows. Without a node the answers are None and null.
 */
#include "engine/ui/graphic.h"

#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"

namespace engine {

Graphic::Hit Graphic::hitAt(glm::vec2 screen, const Camera* camera) const {
    const Node* n = node();
    if (!n) return Hit::None;
    glm::vec2 local;
    if (!screenPointToLocalPoint(*n, screen, camera, local)) return Hit::None;  // scaled to nothing
    // Judged before the canvas is consulted, so the walk up to the root is made just for points
    // that hit.
    Hit hit = hitLocalPoint(local);
    // What the canvas does not show beyond its reference area cannot be pressed there either.
    if (hit != Hit::None && !camera && !fillsWindow())
        if (const Canvas* c = rootCanvas(); c && !c->showsScreenPoint(screen)) return Hit::None;
    return hit;
}

const Canvas* Graphic::rootCanvas() const {
    const Node* n = node();
    if (!n) return nullptr;
    while (n->parent()) n = n->parent();
    return n->getComponent<Canvas>();
}

Graphic::Hit Graphic::hitLocalPoint(glm::vec2 local) const {
    return node() && node()->rect().contains(local) ? Hit::Exact : Hit::None;
}

Canvas* Graphic::canvas() const {
    return node() ? node()->getComponentInParent<Canvas>() : nullptr;
}

void Graphic::describe(TypeBuilder<Graphic>& t) {
    t.field("color", &Graphic::color);
    t.field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine
