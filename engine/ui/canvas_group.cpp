/*
 * Combines the group settings that apply to a node by walking from it up to the root. Alpha is
 * multiplied along the way, while the two yes-or-no questions stop at the first enabled group that
 * refuses. Nothing is cached, so a changed setting counts from the next call.
 */
#include "engine/ui/canvas_group.h"

#include <algorithm>
#include <cmath>

#include "engine/core/node.h"

namespace engine {

float CanvasGroup::groupAlpha() const {
    // Clamping would let NaN through and spoil the whole product, so a non-finite alpha counts as
    // opaque.
    if (!std::isfinite(alpha)) return 1;
    return std::clamp(alpha, 0.f, 1.f);
}

float effectiveAlpha(const Node& node) {
    // Two nested groups at 0.5 give 0.25; with no group the result stays 1.
    float a = 1;
    for (const Node* n = &node; n; n = n->parent())
        for (auto* g : n->getComponents<CanvasGroup>())
            if (g->enabled()) a *= g->groupAlpha();
    return a;
}

bool groupsAllowInteraction(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        for (auto* g : n->getComponents<CanvasGroup>())
            if (g->enabled() && !g->interactable) return false;
    return true;
}

bool groupsBlockRaycasts(const Node& node) {
    for (const Node* n = &node; n; n = n->parent())
        for (auto* g : n->getComponents<CanvasGroup>())
            if (g->enabled() && !g->blocksRaycasts) return false;
    return true;
}

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
    t.field("alpha", &CanvasGroup::alpha);
    t.field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
    t.field("interactable", &CanvasGroup::interactable);
}

}  // namespace engine
