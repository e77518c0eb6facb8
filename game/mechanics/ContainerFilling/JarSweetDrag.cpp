/*
 * Handles dragging for the items of container levels: each move follows the pointer, then decides
 * whether the item has left its container. On leaving, the container is told first, then the item
 * changes parent, and the container's heap is called last.
 */
#include "game/mechanics/ContainerFilling/JarSweetDrag.h"

#include "engine/core/node.h"
#include "engine/ui/canvas_group.h"
#include "game/mechanics/ContainerFilling/ContainerDrop.h"
#include "game/mechanics/HeldItem.h"
#include "game/mechanics/LevelPlay.h"
#include "game/mechanics/Mechanic.h"
#include "game/state/SoundsManager.h"

namespace game {

void JarSweetDrag::awake() {
    // This is the name the behaviour is registered under in container_filling_types.cpp, not the
    // class name.
    setUp("ItemDrag");
}

void JarSweetDrag::onBeginDrag(engine::PointerEventData&) {
    beginHold(0.5f);
}

void JarSweetDrag::onDrag(engine::PointerEventData& e) {
    engine::Node* self = node();
    engine::Node* parent = self->parent();
    if (!followPointer(e)) return;
    container = parent;
    auto* drop = parent ? parent->getComponent<ContainerDrop>() : nullptr;
    // The limit itself still counts as inside: at 165 units the item stays, at 166 it leaves.
    if (!itemPlaced || !drop || drop->distanceTo(*self) <= kPullOut) return;
    drop->release(*self);
    LevelPlay* gc = gameController.get();
    engine::Node* level = gc ? gc->levelNode.get() : nullptr;
    // Without a level the item goes to the container's own parent, so it still gets out.
    self->setParent(level ? level : parent->parent(), true);
    self->setAsLastSibling();
    itemPlaced = false;
    drop->heap();
}

void JarSweetDrag::dropMissed(engine::PointerEventData& e) {
    LevelPlay* gc = gameController.get();
    if (engine::Node* level = gc ? gc->levelNode.get() : nullptr)
        if (auto* place = carrierAt<ContainerDrop>(*level, e.position)) place->offer(*node());
}

void JarSweetDrag::describe(engine::TypeBuilder<JarSweetDrag>& t) {
    t.field("gameController", &JarSweetDrag::gameController)
        .field("canvasGroup", &JarSweetDrag::canvasGroup)
        .field("itemPlaced", &JarSweetDrag::itemPlaced)
        .field("container", &JarSweetDrag::container);
}

}  // namespace game
