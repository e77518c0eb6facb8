/*
 * Decides what a drop on a container does: take the item into the heap, or shake and send it away.
 * `offer` is the main path; it settles the item first and then calls `recount`, which changes the
 * controller's total only when fullness differs from `counted_`. `release` is the way out and has
 * to run while the item is still a child, since it counts one fewer than it sees. The node's name
 * is the container's kind, so renaming the node changes what it accepts.
 */
#include "game/mechanics/ContainerFilling/ContainerDrop.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/image.h"
#include "game/mechanics/ContainerFilling/JarSweetDrag.h"
#include "game/mechanics/HeldItem.h"
#include "game/mechanics/LevelPlay.h"
#include "game/mechanics/Mechanic.h"
#include "game/state/SoundsManager.h"

namespace game {

// For k = 3, a 250 x 300 jar and a 100 x 80 item: row 1, right side, x = 27.5 + 5 = 32.5; the
// bottom row lies at -150 + 40 + 12 = -98, so y = -98 + 48 = -50, turned by -5 degrees. Rows rise
// by 0.6 of the item's height, so they overlap like a heap.
containers::Spot containers::heapSpot(int k, glm::vec2 jar, glm::vec2 item) {
    static constexpr float kTurn[] = {-7, 6, 4, -5, -3, 8};
    const int row = k / 2;
    // The odd one of a row leans right, and every row sits a little to the other side.
    const float side = (k % 2 == 0 ? -1.f : 1.f) * jar.x * 0.11f + (row % 2 ? 5.f : -5.f);
    const float bottom = -jar.y / 2 + item.y / 2 + 12;
    return {{side, bottom + float(row) * item.y * 0.6f}, kTurn[k % 6]};
}

void ContainerDrop::awake() {
    gameController = LevelPlay::find();
    // Remembered now because the first accepted drop renames the node, after which its name no
    // longer tells how it began.
    startedEmpty_ = name() == kEmptyName;
}

float ContainerDrop::distanceTo(const engine::Node& other) const {
    // Both in the container's parent's space: the item may lie under the level or inside it.
    const engine::Node* self = node();
    const engine::Node* parent = self->parent();
    glm::vec3 at = parent ? parent->inverseTransformPoint(other.position()) : other.position();
    return glm::length(glm::vec2(at) - glm::vec2(self->localPosition()));
}

// May be called at any time: with no change in fullness it does nothing, so the total moves by one
// at most per change.
void ContainerDrop::recount() {
    bool full = isFull(node()->childCount(), ChildCount);
    if (full == counted_) return;
    counted_ = full;
    if (LevelPlay* gc = gameController.get()) gc->setSetObjs(gc->getSetObjs() + (full ? 1 : -1));
}

void ContainerDrop::release(engine::Node& leaving) {
    engine::Node* self = node();
    if (leaving.parent() != self) return;
    // One child means that the leaving item is the last. A jar that began with a kind keeps its
    // name even when bare.
    if (self->childCount() == 1 && startedEmpty_) {
        self->setName(kEmptyName);
        if (engine::Node* label = label_.get()) label->setActive(false);
    }
    // Counted as if it had already gone.
    bool full = isFull(self->childCount() - 1, ChildCount);
    // With `ChildCount` 4, taking one of 4 leaves 3 and the total drops by one; taking one of 5
    // leaves 4 and the jar stays counted.
    if (full != counted_) {
        counted_ = full;
        if (LevelPlay* gc = gameController.get()) gc->setSetObjs(gc->getSetObjs() - 1);
    }
}

void ContainerDrop::take(engine::Node& dropped, JarSweetDrag& drag) {
    if (SoundsManager* s = SoundsManager::controller.get()) s->DropSound();
    drag.itemPlaced = true;
    dropped.setParent(node(), true);
    heap();
}

// A spot depends on the child's index, so every item is laid out again: after a removal the later
// ones move into the gaps.
void ContainerDrop::heap() {
    engine::Node* self = node();
    auto& tweens = engine::app().tweens();
    for (int k = 0; k < self->childCount(); ++k) {
        engine::Node& item = *self->child(k);
        containers::Spot spot = containers::heapSpot(k, self->size(), item.size());
        glm::vec3 to = self->transformPoint(glm::vec3(spot.at, 0));
        // The item's own depth is kept; the heap moves it in x and y only.
        to.z = item.position().z;
        // An item within half a unit of its spot gets no new tween. The turn below is set at once,
        // without a glide.
        if (glm::length(glm::vec2(to - item.position())) > 0.5f)
            tweens.moveTo(item, to, 0.3f).setEase(engine::Ease::OutCubic);
        item.setLocalEulerAngles(glm::vec3(0, 0, spot.degrees));
    }
}

// The label hangs under the jar's grandparent. As a child of the jar it would count towards
// `ChildCount` and take a place in the heap.
void ContainerDrop::showLabel(const engine::Node& item) {
    engine::Node* self = node();
    engine::Node* group = self->parent() ? self->parent()->parent() : nullptr;
    auto* picture = item.getComponent<engine::Image>();
    if (!group || !picture) return;
    engine::Node* label = label_.get();
    // Made once and then reused: `release` only hides it, and the next kind to fill the jar gives
    // it a new name, picture and size.
    if (!label) {
        label = group->addChild(item.name() + " label");
        label_ = label;
        label->addComponent<engine::Image>()->raycastTarget = false;
    }
    label->setName(item.name() + " label");
    label->getComponent<engine::Image>()->sprite = picture->sprite;
    label->setSize(item.size() * containers::kLabelScale);
    glm::vec3 at = self->transformPoint(glm::vec3(0, containers::kLabelRise, 0));
    label->setPosition(at);
    label->setActive(true);
    // Starts from nothing, so the spring below makes it pop up to full size.
    label->setLocalScale(glm::vec3(0));
    engine::app().tweens().scaleTo(*label, glm::vec3(1), 0.4f).setEase(engine::Ease::Spring);
}

void ContainerDrop::onDrop(engine::PointerEventData& e) {
    if (engine::Node* dropped = e.pointerDrag.get()) offer(*dropped);
}

void ContainerDrop::offer(engine::Node& dropped) {
    auto* drag = dropped.getComponent<JarSweetDrag>();
    if (!drag) return;
    // Set before the distance and name are looked at, so a refused drop also counts as answered.
    drag->dropAnswered = true;
    item = &dropped;
    itemDrag = drag;
    // Strictly closer: at a boundary of 100, a drop at exactly 100 is refused.
    bool close = distanceTo(dropped) < float(boundary);

    if (name() == dropped.name()) {
        if (close && !drag->itemPlaced) take(dropped, *drag);
    } else if (name() == kEmptyName) {
        if (close && !drag->itemPlaced) {
            // Renamed before the item is taken, so from the next drop on this jar matches by name
            // like any other.
            node()->setName(dropped.name());
            if (startedEmpty_) showLabel(dropped);
            take(dropped, *drag);
        }
    }
    // Counted once, whichever way it filled up, however many drops find it full.
    recount();
    // True for an item taken just now and for one placed earlier; neither is a wrong move, so the
    // refusal below is skipped.
    if (drag->itemPlaced) {
        // Let go inside the jar it sits in: back into the heap.
        if (dropped.parent() == node()) heap();
        return;
    }
    // A shake still running is stopped where it began, so shakes never add up to a drift.
    auto& tweens = engine::app().tweens();
    if (tweens.cancel(shake_)) node()->setLocalPosition(shakeHome_);
    // Read after the reset above; taken earlier, it could store a position in the middle of a
    // shake as the new home.
    shakeHome_ = node()->localPosition();
    shake_ = tweens.shakePosition(*node(), glm::vec3(25, 0, 0), 0.25f).id();
    if (SoundsManager* s = SoundsManager::controller.get()) s->WrongSound();
    if (LevelPlay* gc = gameController.get()) gc->WrongMove();
    // Every container of the level is gathered, so the item does not glide off one jar onto
    // another. Without a controller or level node the list stays empty.
    std::vector<engine::Node*> all;
    if (LevelPlay* gc = gameController.get(); gc && gc->levelNode)
        collect<ContainerDrop>(*gc->levelNode, all);
    held::glideOff(dropped, all);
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
