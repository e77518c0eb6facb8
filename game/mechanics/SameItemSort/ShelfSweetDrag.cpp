/*
 * Lets an item leave its shelf while it is dragged and keeps the shelf's count right. onBeginDrag
 * uncounts a completed shelf at once, onDrag hands the item to the holding area when it is far
 * enough away, and a drop reaches ItemDrop::offer, which sets itemPlaced again and recounts.
 */
#include "game/mechanics/SameItemSort/ShelfSweetDrag.h"

#include "engine/core/node.h"
#include "engine/ui/canvas_group.h"
#include "game/mechanics/HeldItem.h"
#include "game/mechanics/LevelPlay.h"
#include "game/mechanics/Mechanic.h"
#include "game/mechanics/SameItemSort/ItemDrop.h"
#include "game/state/SoundsManager.h"

namespace game::SameItemSort {

namespace {

engine::Node* findNamed(engine::Node& n, std::string_view name) {
    if (n.name() == name) return &n;
    for (auto& child : n.children())
        if (engine::Node* found = findNamed(*child, name)) return found;
    return nullptr;
}

}  // namespace

engine::Node* holdingArea(engine::Node& item) {
    // Climbing one ancestor at a time finds the area closest to the item when several share a
    // tree.
    for (engine::Node* n = item.parent(); n; n = n->parent())
        if (engine::Node* found = findNamed(*n, kHoldingName)) return found;
    return nullptr;
}

void ShelfSweetDrag::awake() {
    setUp("SameItemSort.ItemDrag");
    itemContainer = holdingArea(*node());
}

void ShelfSweetDrag::onBeginDrag(engine::PointerEventData&) {
    mistakeReported = false;
    engine::Node* parent = node()->parent();
    // beginHold comes first because it must run for every drag. Its success also proves that
    // gameController is set, which the lines below rely on.
    if (!beginHold(0.75f) || !parent || parent->name() != kCompletedName) return;
    parent->setName(kUncompletedName);
    gameController->setSetObjs(gameController->getSetObjs() - 1);
}

void ShelfSweetDrag::onDrag(engine::PointerEventData& e) {
    engine::Node* self = node();
    if (!followPointer(e)) return;
    engine::Node* parent = self->parent();
    itemParent = parent;
    if (!parent || !itemPlaced) return;
    // Measured from the shelf's own position, not from the slot the item lay on.
    if (glm::length(glm::vec2(self->position() - parent->position())) <= kLeaveShelf) return;
    if (engine::Node* holding = itemContainer.get()) {
        self->setParent(holding, true);
        // Drawn above the shelves while it is held.
        self->setAsLastSibling();
    }
    // Makes the hand-over happen once for each stay on a shelf.
    itemPlaced = false;
}

void ShelfSweetDrag::dropMissed(engine::PointerEventData& e) {
    LevelPlay* gc = gameController.get();
    // With no slot under the pointer, the item stays where it was let go.
    if (engine::Node* level = gc ? gc->levelNode.get() : nullptr)
        if (auto* place = carrierAt<ItemDrop>(*level, e.position)) place->offer(*node());
}

void ShelfSweetDrag::describe(engine::TypeBuilder<ShelfSweetDrag>& t) {
    t.field("gameController", &ShelfSweetDrag::gameController)
        .field("canvasGroup", &ShelfSweetDrag::canvasGroup)
        .field("itemParent", &ShelfSweetDrag::itemParent)
        .field("itemContainer", &ShelfSweetDrag::itemContainer)
        .field("itemPlaced", &ShelfSweetDrag::itemPlaced);
}

}  // namespace game::SameItemSort
