// Canvas groups: alpha and pointer settings for a whole subtree.
//
// The alpha of every enabled group multiplies down the tree (the render pass applies it). A
// group that does not block ray casts makes its subtree transparent to pointers: a held item
// lets the object under it receive the enter and the drop. A group that is not interactable
// makes the buttons and sliders below it ignore input.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/input/raycast.h"
#include "engine/render/drawable.h"

namespace engine {

class Node;

class CanvasGroup : public Behaviour, public AlphaGroup, public RaycastGate {
  public:
    float alpha = 1;
    bool blocksRaycasts = true;
    bool interactable = true;

    float groupAlpha() const override;  // alpha held in 0..1
    float alphaSetting() const override { return alpha; }
    void setAlphaSetting(float a) override { alpha = a; }
    bool letsRaysThrough() const override { return enabled() && !blocksRaycasts; }
    bool wantsUpdate() const override { return false; }

    static void describe(TypeBuilder<CanvasGroup>& t);
};

float effectiveAlpha(const Node& node);         // product of the enabled groups on the node and up
bool groupsAllowInteraction(const Node& node);  // no enabled group on the node or up says no
bool groupsBlockRaycasts(const Node& node);     // no enabled group on the node or up lets rays by

}  // namespace engine
