#include "game/mechanics/SameItemSort/ItemDrop.h"

#include "engine/core/node.h"
#include "game/mechanics/LevelPlay.h"
#include "game/mechanics/SameItemSort/ItemDrag.h"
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
    glm::vec3 here = node()->localPosition();
    for (auto& child : shelf->children())
        if (child->getComponent<ItemDrag>() &&
            glm::length(glm::vec2(child->localPosition() - here)) < 1.f)
            return child.get();
    return nullptr;
}

void recountShelf(engine::Node& shelf, ItemDrop& rule, LevelPlay* gc) {
    bool done = rule.complete(shelf);
    bool counted = shelf.name() == kCompletedName;
    if (done == counted) return;
    shelf.setName(done ? kCompletedName : kUncompletedName);
    if (gc) gc->setSetObjs(gc->getSetObjs() + (done ? 1 : -1));
}

void ItemDrop::onDrop(engine::PointerEventData& e) {
    engine::Node* dropped = e.pointerDrag.get();
    auto* drag = dropped ? dropped->getComponent<ItemDrag>() : nullptr;
    engine::Node* shelf = node()->parent();
    if (!drag || !shelf) return;
    // The slot let go over, or the shelf's first free one; none on a full shelf.
    ItemDrop* slot = this;
    if (engine::Node* on = occupant(); on && on != dropped) {
        slot = nullptr;
        for (int i = 0; i < totalPlaces && !slot; ++i)
            if (auto* other = shelf->child(i) ? shelf->child(i)->getComponent<ItemDrop>() : nullptr;
                other && !other->occupant())
                slot = other;
        if (!slot) return;
    }
    if (SoundsManager* s = SoundsManager::controller.get()) s->DropSound();
    dropped->setPosition(slot->node()->position());
    dropped->setParent(shelf, true);
    dropped->setAsLastSibling();
    slot->node()->setName(dropped->name());
    drag->itemPlaced = true;
    recountShelf(*shelf, *this, gameController.get());
}

void ItemDrop::describe(engine::TypeBuilder<ItemDrop>& t) {
    t.field("totalChild_Place", &ItemDrop::totalChild_Place)
        .field("totalPlaces", &ItemDrop::totalPlaces)
        .field("gameController", &ItemDrop::gameController)
        .method("AreSame", &ItemDrop::AreSame);
}

}  // namespace game::SameItemSort
