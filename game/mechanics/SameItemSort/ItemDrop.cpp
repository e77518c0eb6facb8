/*
 * Decides whether an item let go over a shelf slot snaps into place or is refused. A delivered
 * drop and an item's own search both end in offer, which places the item and then has recountShelf
 * compare the shelf's completeness with its name. That name records whether the shelf is counted
 * in SetObjs, so the two must change together. Slots have to stay the shelf's first children,
 * because the completion test tells items from slots by index.
 */
#include "game/mechanics/SameItemSort/ItemDrop.h"

#include "engine/core/node.h"
#include "game/mechanics/HeldItem.h"
#include "game/mechanics/LevelPlay.h"
#include "game/mechanics/Mechanic.h"
#include "game/mechanics/MoveFeedback.h"
#include "game/mechanics/SameItemSort/ShelfSweetDrag.h"
#include "game/state/SoundsManager.h"

namespace game::SameItemSort {

void ItemDrop::awake() {
    gameController = LevelPlay::find();
}

bool ItemDrop::AreSame(engine::Handle<engine::Node> parent) {
    engine::Node* shelf = parent.get();
    if (!shelf || totalPlaces >= totalChild_Place) return false;
    engine::Node* first = shelf->child(totalPlaces);
    if (!first) return false;
    // With 3 places and 6 children, indexes 3 to 5 are read: names a, a, a give 3 and pass, while
    // a, a, b give 2 and fail.
    int same = 0;
    for (int i = totalPlaces; i < totalChild_Place; ++i)
        if (engine::Node* c = shelf->child(i); c && c->name() == first->name()) ++same;
    return same >= totalPlaces;
}

bool ItemDrop::complete(engine::Node& shelf) {
    return shelf.childCount() == totalChild_Place && AreSame(&shelf);
}

engine::Node* ItemDrop::occupant() const {
    engine::Node* shelf = node()->parent();
    if (!shelf) return nullptr;
    // Compared in the shelf's own space, without depth. An item dragged a unit or more away no
    // longer fills its slot, even while it is still the shelf's child.
    glm::vec3 here = node()->localPosition();
    for (auto& child : shelf->children())
        if (child->getComponent<ShelfSweetDrag>() &&
            glm::length(glm::vec2(child->localPosition() - here)) < 1.f)
            return child.get();
    return nullptr;
}

void recountShelf(engine::Node& shelf, ItemDrop& rule, LevelPlay* gc) {
    bool done = rule.complete(shelf);
    bool counted = shelf.name() == kCompletedName;
    // Name and state already agree, so a repeated call cannot count the shelf twice.
    if (done == counted) return;
    shelf.setName(done ? kCompletedName : kUncompletedName);
    if (gc) gc->setSetObjs(gc->getSetObjs() + (done ? 1 : -1));
}

void ItemDrop::onDrop(engine::PointerEventData& e) {
    if (engine::Node* dropped = e.pointerDrag.get()) offer(*dropped);
}

void ItemDrop::offer(engine::Node& dropped) {
    auto* drag = dropped.getComponent<ShelfSweetDrag>();
    engine::Node* shelf = node()->parent();
    if (!drag || !shelf) return;
    drag->dropAnswered = true;
    // The slot let go over, or the shelf's first free one; none on a full shelf.
    ItemDrop* slot = this;
    // An item that has not yet left its shelf may be found on its own slot, and must not block
    // itself.
    if (engine::Node* on = occupant(); on && on != &dropped) {
        slot = nullptr;
        for (int i = 0; i < totalPlaces && !slot; ++i)
            if (auto* other = shelf->child(i) ? shelf->child(i)->getComponent<ItemDrop>() : nullptr;
                other && !other->occupant())
                slot = other;
        if (!slot) {
            refuseFull(dropped, *drag);
            return;
        }
    }
    if (SoundsManager* s = SoundsManager::controller.get()) s->DropSound();
    dropped.setPosition(slot->node()->position());
    dropped.setParent(shelf, true);
    // Items go behind the slots, which keeps the indexes below totalPlaces for slots.
    dropped.setAsLastSibling();
    // Standing on the shelf, level with it, however it was held.
    dropped.setRotation(shelf->rotation());
    slot->node()->setName(dropped.name());
    drag->itemPlaced = true;
    recountShelf(*shelf, *this, gameController.get());
}

void ItemDrop::refuseFull(engine::Node& dropped, ShelfSweetDrag& drag) {
    refuseMove(drag, dropped, gameController.get(), drag.mistakeReported);
    LevelPlay* gc = gameController.get();
    std::vector<engine::Node*> slots;
    if (gc && gc->levelNode) collect<ItemDrop>(*gc->levelNode, slots);
    held::glideOff(dropped, slots);
}

void ItemDrop::describe(engine::TypeBuilder<ItemDrop>& t) {
    t.field("totalChild_Place", &ItemDrop::totalChild_Place)
        .field("totalPlaces", &ItemDrop::totalPlaces)
        .field("gameController", &ItemDrop::gameController)
        .method("AreSame", &ItemDrop::AreSame);
}

}  // namespace game::SameItemSort
