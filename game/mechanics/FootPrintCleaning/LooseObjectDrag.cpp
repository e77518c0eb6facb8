#include "game/mechanics/FootPrintCleaning/LooseObjectDrag.h"

#include "engine/core/node.h"
#include "game/mechanics/FootPrintCleaning/CanvasMove.h"
#include "game/mechanics/HeldItem.h"
#include "game/state/SoundsManager.h"

namespace game::FootPrintCleaning {

void LooseObjectDrag::awake() {
    rectTransform = node();
    canvas = node()->getComponentInParent<engine::Canvas>();
}

void LooseObjectDrag::onDrag(engine::PointerEventData& e) {
    if (SoundsManager* s = SoundsManager::controller.get()) s->PickSound();
    moveOnCanvas(*node(), canvas.get(), e.delta);
    // Never left under a button of the top bar or the banner, where it could not be taken again.
    if (engine::Canvas* c = canvas.get()) held::keepInFreeArea(*node(), *c->node());
}

void LooseObjectDrag::describe(engine::TypeBuilder<LooseObjectDrag>& t) {
    t.field("rectTransform", &LooseObjectDrag::rectTransform)
        .field("canvas", &LooseObjectDrag::canvas);
}

}  // namespace game::FootPrintCleaning
