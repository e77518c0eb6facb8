#include "engine/ui/canvas.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"

namespace engine {

float Canvas::scaleFactor() const {
    Engine* e = Engine::current();
    glm::vec2 screen = e ? glm::vec2(e->screenSize()) : referenceResolution;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    float s = std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    return s > 0 ? s : 1;
}

void Canvas::refresh() {
    Node* n = node();
    if (!n) return;
    if (n->parent()) {
        // Only a root can be an overlay; a nested canvas is just a marker for game code.
        if (!warnedNotRoot_) {
            warnedNotRoot_ = true;
            log::warning("Canvas on '" + n->path() + "' is not on a root node; it is not fitted");
        }
        return;
    }
    Engine* e = Engine::current();
    glm::vec2 screen = e ? glm::vec2(e->screenSize()) : referenceResolution;
    glm::vec2 ref = referenceResolution;
    if (ref.x <= 0 || ref.y <= 0) ref = screen;
    float s = scaleFactor();
    // Set only what differs: each set marks the whole tree's transforms stale.
    if (n->pivot() != glm::vec2(0.5f)) n->setPivot(glm::vec2(0.5f));
    if (n->anchorMin() != glm::vec2(0.5f) || n->anchorMax() != glm::vec2(0.5f))
        n->setAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    if (n->sizeDelta() != ref) n->setSizeDelta(ref);
    glm::vec2 centre = screen * 0.5f;
    if (n->anchoredPosition() != centre || n->localPosition().z != 0)
        n->setLocalPosition({centre, 0});
    if (n->localScale() != glm::vec3(s, s, 1)) n->setLocalScale({s, s, 1});
    if (n->localEulerAngles() != glm::vec3(0)) n->setLocalEulerAngles(glm::vec3(0));
}

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("sortingOrder", &Canvas::sortingOrder);
    t.property("scaleFactor", &Canvas::scaleFactor, nullptr);
}

}  // namespace engine
