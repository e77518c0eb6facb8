/*
 * Switches nodes between their landscape and upright placement. applyUprightLayouts gathers the
 * layouts of a whole tree and runs apply on each, while awake runs it for a node that wakes under
 * an upright canvas. The state shared between calls is upright_, which filters out repeats, and
 * landscape_, recorded on turning upright and read on turning back.
 */
#include "engine/ui/upright_layout.h"

#include <vector>

#include "engine/core/node.h"
#include "engine/ui/canvas.h"

namespace engine {

void UprightLayout::apply(bool upright) {
    Node* n = node();
    if (!n || upright == upright_) return;
    upright_ = upright;
    if (upright) {
        glm::vec3 s = n->localScale();
        landscape_ = {n->anchorMin(), n->anchorMax(), n->pivot(),     n->anchoredPosition(),
                      n->sizeDelta(), {s.x, s.y},     n->activeSelf()};
    }
    const Landscape& l = landscape_;
    // Anchors are set as a pair: with only anchorMin given, anchorMax gets its recorded landscape
    // value in both directions, replacing any change made while upright.
    auto pick = [upright](const std::optional<glm::vec2>& given, glm::vec2 own) {
        return upright && given ? *given : own;
    };
    // Only what is given is touched: each set marks the subtree's transforms stale.
    if (anchorMin || anchorMax)
        n->setAnchors(pick(anchorMin, l.anchorMin), pick(anchorMax, l.anchorMax));
    if (pivot) n->setPivot(pick(pivot, l.pivot));
    if (sizeDelta) n->setSizeDelta(pick(sizeDelta, l.sizeDelta));
    if (anchoredPosition) n->setAnchoredPosition(pick(anchoredPosition, l.anchoredPosition));
    if (scale) {
        glm::vec2 s = pick(scale, l.scale);
        // z comes from the node as it is now, since only x and y are recorded.
        n->setLocalScale({s.x, s.y, n->localScale().z});
    }
    if (!shown) n->setActive(upright ? false : l.active);
    // Runs last, so it decides when shown is false as well: visible upright, hidden in landscape.
    if (onlyUpright) n->setActive(upright);
}

void UprightLayout::awake() {
    // Built under a canvas that is upright already (a cell made from a template, say).
    Node* n = node();
    if (!n) return;
    // Only a Canvas on the root node is looked at.
    if (auto* c = n->root()->getComponent<Canvas>(); c && c->upright()) apply(true);
}

namespace {
void collect(const Node& n, std::vector<UprightLayout*>& out) {
    for (UprightLayout* l : n.getComponents<UprightLayout>()) out.push_back(l);
    for (auto& child : n.children()) collect(*child, out);
}
}  // namespace

void applyUprightLayouts(Node& root, bool upright) {
    // Gathered first: hiding a node runs its scripts' onDisable, which may change the tree.
    std::vector<UprightLayout*> layouts;
    collect(root, layouts);
    for (UprightLayout* l : layouts) l->apply(upright);
}

void UprightLayout::describe(TypeBuilder<UprightLayout>& t) {
    t.field("anchorMin", &UprightLayout::anchorMin);
    t.field("anchorMax", &UprightLayout::anchorMax);
    t.field("pivot", &UprightLayout::pivot);
    t.field("anchoredPosition", &UprightLayout::anchoredPosition);
    t.field("sizeDelta", &UprightLayout::sizeDelta);
    t.field("scale", &UprightLayout::scale);
    t.field("shown", &UprightLayout::shown);
    t.field("onlyUpright", &UprightLayout::onlyUpright);
}

}  // namespace engine
