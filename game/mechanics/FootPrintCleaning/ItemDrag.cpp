#include "game/mechanics/FootPrintCleaning/ItemDrag.h"

#include "engine/core/node.h"
#include "game/mechanics/FootPrintCleaning/CanvasMove.h"
#include "game/mechanics/HeldItem.h"
#include "game/state/SoundsManager.h"

namespace game::FootPrintCleaning {

void ItemDrag::awake() {
    rectTransform = node();
    canvas = node()->getComponentInParent<engine::Canvas>();
}

void ItemDrag::onDrag(engine::PointerEventData& e) {
    if (SoundsManager* s = SoundsManager::controller.get()) s->PickSound();
    moveOnCanvas(*node(), canvas.get(), e.delta);
    // Never left under a button of the top bar or the banner, where it could not be taken again.
    if (engine::Canvas* c = canvas.get()) held::keepInFreeArea(*node(), *c->node());
}

void ItemDrag::describe(engine::TypeBuilder<ItemDrag>& t) {
    t.field("rectTransform", &ItemDrag::rectTransform).field("canvas", &ItemDrag::canvas);
}

}  // namespace game::FootPrintCleaning
