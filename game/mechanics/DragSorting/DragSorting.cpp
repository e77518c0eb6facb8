#include "game/mechanics/DragSorting/DragSorting.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "game/mechanics/DragSorting/DropSorting.h"
#include "game/mechanics/HeldItem.h"
#include "game/mechanics/MoveFeedback.h"
#include "game/play/GameController.h"
#include "game/state/SoundsManager.h"

namespace game {

namespace {

// A bin of another kind under the screen point (where the item was let go and not taken).
bool overABin(engine::Node& level, glm::vec2 screen) {
    if (level.getComponent<DropSorting>() && level.activeInHierarchy()) {
        glm::vec3 local = level.inverseTransformPoint(glm::vec3(screen, 0));
        if (level.rect().contains(glm::vec2(local))) return true;
    }
    for (auto& child : level.children())
        if (overABin(*child, screen)) return true;
    return false;
}

}  // namespace

void DragSorting::awake() {
    setUp("DragSorting");
}

engine::Node* DragSorting::kindEntry() const {
    GameController* gc = gameController.get();
    engine::Node* kinds = gc ? gc->ChildReference.get() : nullptr;
    engine::Node* parent = node()->parent();
    if (!kinds || !parent) return nullptr;
    engine::Node* group = kinds->child(parent->siblingIndex());
    return group ? group->child(SiblingIndex) : nullptr;
}

void DragSorting::onPointerDown(engine::PointerEventData& e) {
    mistakeReported_ = false;
    if (!playing()) return;
    notePress(e);
    lift();

    if (name() != kPlacedName) return;
    engine::Node* entry = kindEntry();
    if (!entry) return;
    node()->setName(entry->name());
    auto& taken = gameController->Taken;
    auto it = std::find(taken.begin(), taken.end(), name());
    if (it != taken.end()) taken.erase(it);
}

void DragSorting::onBeginDrag(engine::PointerEventData&) {
    if (playing()) isdragging = true;
}

void DragSorting::onDrag(engine::PointerEventData& e) {
    if (playing()) follow(e);
}

void DragSorting::onPointerUp(engine::PointerEventData&) {
    if (playing()) letGo();
}

void DragSorting::onEndDrag(engine::PointerEventData& e) {
    isdragging = false;
    if (!playing() || name() == kPlacedName) return;
    GameController* gc = gameController.get();
    engine::Node* level = gc ? gc->CurrentLevel.get() : nullptr;
    if (level && overABin(*level, e.position)) refuseMove(*this, *node(), gc, mistakeReported_);
}

void DragSorting::describe(engine::TypeBuilder<DragSorting>& t) {
    describeShared(t);
    t.field("isdragging", &DragSorting::isdragging);
}

}  // namespace game
