/*
 * Moves an item with the pointer and takes it out of its container once it is dragged far enough.
 * The itemPlaced flag guards that step and is cleared by it, so later moves of the same drag do
 * not release the item again.
 */
#include "game/mechanics/ContainerFilling/ItemDrag.h"

#include "engine/core/node.h"
#include "engine/ui/canvas_group.h"
#include "game/mechanics/ContainerFilling/ContainerDrop.h"
#include "game/mechanics/HeldItem.h"
#include "game/mechanics/LevelPlay.h"
#include "game/mechanics/Mechanic.h"
#include "game/state/SoundsManager.h"

namespace game {

void ItemDrag::awake() {
    setUp("ItemDrag");
}

void ItemDrag::onBeginDrag(engine::PointerEventData&) {
    beginHold(0.5f);
}

void ItemDrag::onDrag(engine::PointerEventData& e) {
    engine::Node* self = node();
    engine::Node* parent = self->parent();
    if (!followPointer(e)) return;
    // Uses the parent read before any pull-out, so on the move that takes the item out this still
    // names the container it left.
    container = parent;
    auto* drop = parent ? parent->getComponent<ContainerDrop>() : nullptr;
    if (!itemPlaced || !drop || drop->distanceTo(*self) <= kPullOut) return;
    drop->release(*self);
    LevelPlay* gc = gameController.get();
    engine::Node* level = gc ? gc->CurrentLevel.get() : nullptr;
    self->setParent(level ? level : parent->parent(), true);
    self->setAsLastSibling();
    itemPlaced = false;
    // Comes last, when the item is no longer a child of the container.
    drop->heap();
}

void ItemDrag::dropMissed(engine::PointerEventData& e) {
    LevelPlay* gc = gameController.get();
    if (engine::Node* level = gc ? gc->CurrentLevel.get() : nullptr)
        if (auto* place = carrierAt<ContainerDrop>(*level, e.position)) place->offer(*node());
}

void ItemDrag::describe(engine::TypeBuilder<ItemDrag>& t) {
    t.field("gameController", &ItemDrag::gameController)
        .field("canvasGroup", &ItemDrag::canvasGroup)
        .field("itemPlaced", &ItemDrag::itemPlaced)
        .field("container", &ItemDrag::container);
}

}  // namespace game
