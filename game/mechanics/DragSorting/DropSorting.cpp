#include "game/mechanics/DragSorting/DropSorting.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas_group.h"
#include "game/mechanics/DragSorting/DragSorting.h"
#include "game/mechanics/HeldItem.h"
#include "game/mechanics/LevelPlay.h"
#include "game/state/SoundsManager.h"

namespace game {

void DropSorting::awake() {
    gameController = LevelPlay::find();
    if (isTrancsperancy) held::hitOnlyOpaque(*node(), "DropSorting");
}

void DropSorting::onDrop(engine::PointerEventData& e) {
    if (engine::Node* item = e.pointerDrag.get()) take(*item);
}

void DropSorting::take(engine::Node& item) {
    if (!sorting::binTakes(name(), item.name())) return;
    auto* drag = item.getComponent<DragSorting>();
    if (!drag) return;
    if (SoundsManager* s = SoundsManager::controller.get()) s->DropSound();
    item.setRotation(node()->rotation());
    item.setAsFirstSibling();
    if (auto* group = drag->canvasGroup.get()) group->alpha = 1;
    engine::app().tweens().moveTo(item, node()->position(), 0.5f).setEase(engine::Ease::Spring);

    LevelPlay* gc = gameController.get();
    if (!gc) return;
    gc->Taken.push_back(item.name());
    item.setName(kPlacedName);
    gc->setSetObjs(static_cast<std::int32_t>(gc->Taken.size()));
}

void DropSorting::describe(engine::TypeBuilder<DropSorting>& t) {
    t.field("isTrancsperancy", &DropSorting::isTrancsperancy)
        .field("gameController", &DropSorting::gameController);
}

}  // namespace game
