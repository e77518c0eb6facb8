/*
 * Decides whether a dragged item released on a target belongs there, and settles it when it does.
 * The drop event hands the dragged node to `offer`, which checks its name and turn;
 * `CollectingObj` then does the move and the bookkeeping without repeating those checks. Both work
 * on the controller that `awake` looks up, and without it `offer` refuses every item.
 */
#include "game/mechanics/Placing/Dropitem.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/mechanics/HeldItem.h"
#include "game/mechanics/LevelPlay.h"
#include "game/mechanics/Placing/DragManager.h"
#include "game/state/ModelInfo.h"
#include "game/state/SoundsManager.h"

namespace game {

namespace {

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

void Dropitem::awake() {
    gameController = LevelPlay::find();
    if (hitsOnlyOpaque) held::hitOnlyOpaque(*node(), "Dropitem");
}

void Dropitem::onDrop(engine::PointerEventData& e) {
    offer(e.pointerDrag.get());
}

bool Dropitem::offer(engine::Node* dropped) {
    LevelPlay* gc = gameController.get();
    if (!dropped || !gc) return false;
    if (!dropped->getComponent<DragManager>()) return false;
    if (dropped->name() != name()) return false;

    ModelInfo* info = gc->modelInfo.get();
    if (info && info->leveltype == LevelType::Sequence) {
        std::optional<std::int32_t> n = sequenceNumber(dropped->name());
        if (!n) return false;
        sequence = *n;
        // With `sequenceTack` at 2, item "2" passes and the counter moves to 3; item "3" is turned
        // down until then.
        if (sequence != gc->sequenceTack) return false;
        if (!contains(gc->Taken, dropped->name())) CollectingObj(dropped);
        // Advanced after `CollectingObj`, so code that runs inside `setSetObjs` still reads the
        // old number.
        gc->sequenceTack = gc->sequenceTack + 1;
        return true;
    }
    if (contains(gc->Taken, dropped->name())) return false;
    CollectingObj(dropped);
    return true;
}

void Dropitem::CollectingObj(engine::Handle<engine::Node> CurObj) {
    engine::Node* item = CurObj.get();
    if (!item) return;
    if (SoundsManager* s = SoundsManager::controller.get()) s->DropSound();
    auto* drag = item->getComponent<DragManager>();
    if (drag) item->setSiblingIndex(drag->SiblingIndex);
    item->setRotation(node()->rotation());
    if (auto* group = drag ? drag->canvasGroup.get() : item->getComponent<engine::CanvasGroup>())
        group->alpha = 1;
    // The glide outlasts this call while `Taken` is updated at once, so an item counts as placed
    // before it arrives.
    engine::app().tweens().moveTo(*item, node()->position(), 0.5f).setEase(engine::Ease::Spring);

    LevelPlay* gc = gameController.get();
    if (!gc) return;
    // Added before the size is read, so the count includes this item: with two names already
    // there, 3 is reported.
    gc->Taken.push_back(item->name());
    gc->setSetObjs(static_cast<std::int32_t>(gc->Taken.size()));
}

void Dropitem::describe(engine::TypeBuilder<Dropitem>& t) {
    t.field("isTrancsperancy", &Dropitem::hitsOnlyOpaque)
        .field("gameController", &Dropitem::gameController)
        .field("sequence", &Dropitem::sequence)
        .method("CollectingObj", &Dropitem::CollectingObj);
}

}  // namespace game
