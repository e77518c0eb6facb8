#include "game/mechanics/ContainerFilling/ContainerDrop.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/tween/tween_service.h"
#include "game/mechanics/ContainerFilling/ItemDrag.h"
#include "game/mechanics/LevelPlay.h"
#include "game/state/SoundsManager.h"

namespace game {

void ContainerDrop::awake() {
    gameController = LevelPlay::find();
    startedEmpty_ = name() == kEmptyName;
}

float ContainerDrop::distanceTo(const engine::Node& other) const {
    // Both in the container's parent's space: the item may lie under the level or inside it.
    const engine::Node* self = node();
    const engine::Node* parent = self->parent();
    glm::vec3 at = parent ? parent->inverseTransformPoint(other.position()) : other.position();
    return glm::length(glm::vec2(at) - glm::vec2(self->localPosition()));
}

void ContainerDrop::recount() {
    bool full = isFull(node()->childCount(), ChildCount);
    if (full == counted_) return;
    counted_ = full;
    if (LevelPlay* gc = gameController.get()) gc->setSetObjs(gc->getSetObjs() + (full ? 1 : -1));
}

void ContainerDrop::release(engine::Node& leaving) {
    engine::Node* self = node();
    if (leaving.parent() != self) return;
    if (self->childCount() == 1 && startedEmpty_) self->setName(kEmptyName);
    // Counted as if it had already gone.
    bool full = isFull(self->childCount() - 1, ChildCount);
    if (full != counted_) {
        counted_ = full;
        if (LevelPlay* gc = gameController.get()) gc->setSetObjs(gc->getSetObjs() - 1);
    }
}

void ContainerDrop::take(engine::Node& dropped, ItemDrag& drag) {
    if (SoundsManager* s = SoundsManager::controller.get()) s->DropSound();
    drag.itemPlaced = true;
    dropped.setParent(node(), true);
}

void ContainerDrop::onDrop(engine::PointerEventData& e) {
    engine::Node* dropped = e.pointerDrag.get();
    auto* drag = dropped ? dropped->getComponent<ItemDrag>() : nullptr;
    if (!drag) return;
    item = dropped;
    itemDrag = drag;
    bool close = distanceTo(*dropped) < float(boundary);

    if (name() == dropped->name()) {
        if (close && !drag->itemPlaced) take(*dropped, *drag);
    } else if (name() == kEmptyName) {
        if (close && !drag->itemPlaced) {
            node()->setName(dropped->name());
            take(*dropped, *drag);
        }
    }
    // Counted once, whichever way it filled up, however many drops find it full.
    recount();
    if (drag->itemPlaced) return;
    // A shake still running is stopped where it began, so shakes never add up to a drift.
    auto& tweens = engine::app().tweens();
    if (tweens.cancel(shake_)) node()->setLocalPosition(shakeHome_);
    shakeHome_ = node()->localPosition();
    shake_ = tweens.shakePosition(*node(), glm::vec3(25, 0, 0), 0.25f).id();
    if (SoundsManager* s = SoundsManager::controller.get()) s->WrongSound();
    if (LevelPlay* gc = gameController.get()) gc->WrongMove();
}

void ContainerDrop::describe(engine::TypeBuilder<ContainerDrop>& t) {
    t.field("boundary", &ContainerDrop::boundary)
        .field("ChildCount", &ContainerDrop::ChildCount)
        .field("item", &ContainerDrop::item)
        .field("itemDrag", &ContainerDrop::itemDrag)
        .field("gameController", &ContainerDrop::gameController)
        .method("recount", &ContainerDrop::recount);
}

}  // namespace game
