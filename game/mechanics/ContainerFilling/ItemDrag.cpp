#include "game/mechanics/ContainerFilling/ItemDrag.h"

#include "engine/core/node.h"
#include "engine/ui/canvas_group.h"
#include "game/mechanics/ContainerFilling/ContainerDrop.h"
#include "game/mechanics/HeldItem.h"
#include "game/play/GameController.h"
#include "game/state/SoundsManager.h"

namespace game {

void ItemDrag::awake() {
    gameController = GameController::find();
    canvasGroup = held::ownGroup(*node(), "ItemDrag");
}

bool ItemDrag::playing() const {
    GameController* gc = gameController.get();
    return gc && gc->islvlPlaying;
}

void ItemDrag::onBeginDrag(engine::PointerEventData&) {
    held_ = playing();
    if (!held_) return;
    if (SoundsManager* s = SoundsManager::controller.get()) s->PickSound();
    // Depth stays 1: a flat scale would leave the item without an inverse for hit tests.
    held::lift(*node(), canvasGroup.get(), 0.5f, glm::vec3(1.1f, 1.1f, 1));
    // Held above the other items, not under them.
    node()->setAsLastSibling();
}

void ItemDrag::onDrag(engine::PointerEventData& e) {
    if (!held_ || !playing()) return;
    engine::Node* self = node();
    engine::Node* parent = self->parent();
    container = parent;
    held::followPointer(*self, e.position);
    auto* drop = parent ? parent->getComponent<ContainerDrop>() : nullptr;
    if (!itemPlaced || !drop || drop->distanceTo(*self) <= kPullOut) return;
    drop->release(*self);
    GameController* gc = gameController.get();
    engine::Node* level = gc ? gc->CurrentLevel.get() : nullptr;
    self->setParent(level ? level : parent->parent(), true);
    self->setAsLastSibling();
    itemPlaced = false;
}

void ItemDrag::onEndDrag(engine::PointerEventData&) {
    if (!held_) return;
    held_ = false;
    held::settle(*node(), canvasGroup.get(), 1, glm::vec3(1));
}

void ItemDrag::describe(engine::TypeBuilder<ItemDrag>& t) {
    t.field("gameController", &ItemDrag::gameController)
        .field("canvasGroup", &ItemDrag::canvasGroup)
        .field("itemPlaced", &ItemDrag::itemPlaced)
        .field("container", &ItemDrag::container);
}

}  // namespace game
