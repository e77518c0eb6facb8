#include "game/mechanics/Placing/DragManager.h"

#include <algorithm>
#include <charconv>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/mechanics/HeldItem.h"
#include "game/mechanics/LevelPlay.h"
#include "game/mechanics/Mechanic.h"
#include "game/mechanics/MoveFeedback.h"
#include "game/mechanics/Placing/Dropitem.h"
#include "game/state/ModelInfo.h"
#include "game/state/SoundsManager.h"

namespace game {

std::optional<std::int32_t> sequenceNumber(std::string_view name) {
    std::int32_t value = 0;
    const char* first = name.data();
    const char* last = name.data() + name.size();
    auto [end, ec] = std::from_chars(first, last, value);
    if (name.empty() || ec != std::errc() || end != last) return std::nullopt;
    return value;
}

void DragManager::awake() {
    setUp("DragManager");
}

bool DragManager::isSequence() const {
    LevelPlay* gc = gameController.get();
    ModelInfo* info = gc ? gc->modelInfo.get() : nullptr;
    return info && info->leveltype == LevelType::Sequence;
}

void DragManager::RemovingItem() {
    LevelPlay* gc = gameController.get();
    if (!gc) return;
    auto it = std::find(gc->Taken.begin(), gc->Taken.end(), name());
    if (it != gc->Taken.end()) gc->Taken.erase(it);
}

engine::Node* DragManager::referenceObject() const {
    LevelPlay* gc = gameController.get();
    engine::Node* layer = gc ? gc->LevelReference.get() : nullptr;
    engine::Node* parent = node()->parent();
    if (!layer || !parent) return nullptr;
    engine::Node* group = layer->child(parent->siblingIndex());
    return group ? group->findChild(name()) : nullptr;
}

void DragManager::onPointerDown(engine::PointerEventData& e) {
    SeqPlaced = false;
    mistakeReported_ = false;
    blocked_ = true;
    if (!playing()) return;
    notePress(e);

    bool outOfTurn = false;
    if (!isSequence()) {
        RemovingItem();
    } else if (std::optional<std::int32_t> n = sequenceNumber(name())) {
        LevelPlay& gc = *gameController;
        std::int64_t c = gc.sequenceTack;
        if (c == std::int64_t(*n) + 1) {
            gc.sequenceTack = *n;
            RemovingItem();
        } else if (*n < c) {
            SeqPlaced = true;
        } else if (*n > c) {
            outOfTurn = true;
        }
    } else {
        // Not a number: it can never be placed in order, so it does not lift either.
        SeqPlaced = true;
    }
    blocked_ = SeqPlaced;
    if (SeqPlaced) return;

    lift();
    // Not its turn yet: it may still be moved, but it says so, and the one that is next shows.
    // It costs no star: only a drop the level refuses does.
    if (outOfTurn) {
        answerRefused(*this, *node());
        if (engine::Node* next = nextInOrder()) glowAsNext(*next);
    }
}

void DragManager::refused() {
    refuseMove(*this, *node(), gameController.get(), mistakeReported_);
}

engine::Node* DragManager::nextInOrder() const {
    LevelPlay* gc = gameController.get();
    engine::Node* groups = gc ? gc->ChildReference.get() : nullptr;
    if (!groups) return nullptr;
    const std::string next = std::to_string(gc->sequenceTack);
    for (auto& group : groups->children())
        if (engine::Node* item = group->findChild(next))
            if (item->getComponent<DragManager>()) return item;
    return nullptr;
}

bool DragManager::isPlaced() const {
    LevelPlay* gc = gameController.get();
    return gc && std::find(gc->Taken.begin(), gc->Taken.end(), name()) != gc->Taken.end();
}

std::vector<engine::Node*> DragManager::places() const {
    std::vector<engine::Node*> out;
    LevelPlay* gc = gameController.get();
    if (engine::Node* level = gc ? gc->levelNode.get() : nullptr) collect<Dropitem>(*level, out);
    return out;
}

std::vector<Dropitem*> DragManager::placesUnder(glm::vec2 screen) const {
    // Places of reference levels are hidden while other items are dragged, so the drop cannot
    // find them: their rectangles can.
    std::vector<Dropitem*> out;
    for (engine::Node* n : places()) {
        glm::vec3 local = n->inverseTransformPoint(glm::vec3(screen, 0));
        if (n->rect().contains(glm::vec2(local))) out.push_back(n->getComponent<Dropitem>());
    }
    return out;
}

void DragManager::onBeginDrag(engine::PointerEventData&) {
    if (SeqPlaced || !playing()) return;
    if (engine::Node* ref = referenceObject()) {
        ref->setActive(true);
        shownReference_ = ref;
    }
}

void DragManager::onDrag(engine::PointerEventData& e) {
    if (SeqPlaced || !playing()) return;
    follow(e);
}

void DragManager::onPointerUp(engine::PointerEventData&) {
    if (!playing()) return;
    if (SeqPlaced) {
        SeqPlaced = false;
        return;
    }
    letGo();
}

void DragManager::onEndDrag(engine::PointerEventData& e) {
    // The drop that completes the level comes before this; the place it lit up still goes out.
    engine::Handle<engine::Node> shown = shownReference_;
    shownReference_.reset();
    if (!playing()) {
        if (engine::Node* ref = shown.get()) ref->setActive(false);
        return;
    }
    if (engine::Node* ref = referenceObject()) ref->setActive(false);
    if (blocked_ || isPlaced()) return;
    std::vector<Dropitem*> under = placesUnder(e.position);
    // Its own place under a loose item that caught the ray takes it all the same.
    for (Dropitem* place : under)
        if (place->offer(node())) return;
    if (under.empty()) return;
    // Let go on a place that did not take it (another item's, or its own out of turn).
    refused();
    held::glideOff(*node(), places());
}

void DragManager::describe(engine::TypeBuilder<DragManager>& t) {
    describeShared(t);
    t.field("SeqPlaced", &DragManager::SeqPlaced)
        .method("RemovingItem", &DragManager::RemovingItem);
}

}  // namespace game
