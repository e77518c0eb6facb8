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
#include "game/mechanics/LevelPlay.h"
#include "game/mechanics/Mechanic.h"
#include "game/mechanics/MoveFeedback.h"
#include "game/state/SoundsManager.h"

namespace game {

namespace {

// The bin under the screen point, of the kind `kind` or (empty) of any kind.
DropSorting* binAt(engine::Node& level, glm::vec2 screen, const std::string& kind = {}) {
    // Tests the node itself before its children and returns the first hit. Inactive bins are
    // passed over, and so are bins of another name when `kind` is given.
    auto* bin = level.getComponent<DropSorting>();
    if (bin && level.activeInHierarchy() && (kind.empty() || level.name() == kind)) {
        glm::vec3 local = level.inverseTransformPoint(glm::vec3(screen, 0));
        if (level.rect().contains(glm::vec2(local))) return bin;
    }
    for (auto& child : level.children())
        if (DropSorting* found = binAt(*child, screen, kind)) return found;
    return nullptr;
}

engine::Node* levelOf(const engine::Handle<LevelPlay>& gc) {
    return gc ? gc->levelNode.get() : nullptr;
}

}  // namespace

void DragSorting::awake() {
    setUp("DragSorting");
}

engine::Node* DragSorting::kindEntry() const {
    LevelPlay* gc = gameController.get();
    engine::Node* kinds = gc ? gc->ChildReference.get() : nullptr;
    engine::Node* parent = node()->parent();
    if (!kinds || !parent) return nullptr;
    engine::Node* group = kinds->child(parent->siblingIndex());
    return group ? group->child(SiblingIndex) : nullptr;
}

void DragSorting::onPointerDown(engine::PointerEventData& e) {
    mistakeReported_ = false;
    takenFrom_.reset();
    if (!playing()) return;
    notePress(e);
    lift();

    if (name() != kPlacedName) return;
    engine::Node* entry = kindEntry();
    if (!entry) return;
    // The name must be restored first, as both the search in `Taken` and the one for the bin use
    // it.
    node()->setName(entry->name());
    auto& taken = gameController->Taken;
    auto it = std::find(taken.begin(), taken.end(), name());
    if (it != taken.end()) taken.erase(it);
    if (engine::Node* level = levelOf(gameController))
        if (DropSorting* bin = binAt(*level, glm::vec2(node()->position()), name()))
            takenFrom_ = bin;
}

void DragSorting::onBeginDrag(engine::PointerEventData&) {
    if (playing()) isdragging = true;
}

void DragSorting::onDrag(engine::PointerEventData& e) {
    if (playing()) follow(e);
}

void DragSorting::onPointerUp(engine::PointerEventData&) {
    // Settled whatever the state: the move that wins the level (the tool's last pass) ends the
    // play while the item is still held, and it must not stay see-through after the win.
    if (!playing()) {
        held::settle(*node(), canvasGroup.get(), 1, glm::vec3(1));
        takenFrom_.reset();
        return;
    }
    letGo();
    // Only tapped: back into its bin, rather than lying there looking sorted and not counted.
    if (DropSorting* bin = takenFrom_.get(); bin && !isdragging) bin->take(*node());
    takenFrom_.reset();
}

void DragSorting::onEndDrag(engine::PointerEventData& e) {
    isdragging = false;
    if (!playing() || name() == kPlacedName) return;
    engine::Node* level = levelOf(gameController);
    if (!level) return;
    // Its own bin under a loose item that caught the ray takes it all the same.
    if (DropSorting* own = binAt(*level, e.position, name())) {
        own->take(*node());
        return;
    }
    if (!binAt(*level, e.position)) return;
    refuseMove(*this, *node(), gameController.get(), mistakeReported_);
    std::vector<engine::Node*> bins;
    collect<DropSorting>(*level, bins);
    held::glideOff(*node(), bins);
}

void DragSorting::describe(engine::TypeBuilder<DragSorting>& t) {
    describeShared(t);
    t.field("isdragging", &DragSorting::isdragging);
}

}  // namespace game
