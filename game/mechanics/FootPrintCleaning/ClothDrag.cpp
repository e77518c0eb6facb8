/*
 * Moves a cloth with the pointer and tells stains whether a pointer carries one. awake records the
 * home position, onDrag raises the shared flag and moves the cloth, and goHome undoes all of it,
 * whether the drag ended or the cloth was disabled.
 */
#include "game/mechanics/FootPrintCleaning/ClothDrag.h"

#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/mechanics/FootPrintCleaning/CanvasMove.h"
#include "game/state/SoundsManager.h"

namespace game {

bool ClothDrag::isDragging = false;

bool ClothDrag::carriedBy(const engine::PointerEventData& e) {
    engine::Node* held = e.pointerDrag.get();
    return cloth::wipes(e.dragging, held && held->getComponent<ClothDrag>());
}

void ClothDrag::awake() {
    rectTransform = node();
    canvas = node()->getComponentInParent<engine::Canvas>();
    pos = node()->anchoredPosition();
}

void ClothDrag::onBeginDrag(engine::PointerEventData&) {
    if (SoundsManager* s = SoundsManager::controller.get()) s->PickSound();
}

void ClothDrag::onDrag(engine::PointerEventData& e) {
    isDragging = true;
    // Remembers that this cloth raised the shared flag, so that disabling an idle cloth does not
    // clear it for one being dragged.
    dragged_ = true;
    moveOnCanvas(*node(), canvas.get(), e.delta);
    // Were the cloth to keep catching rays, it would hide the stains beneath it from the pointer.
    if (auto* image = node()->getComponent<engine::Image>()) image->raycastTarget = false;
}

void ClothDrag::onEndDrag(engine::PointerEventData&) {
    goHome();
}

void ClothDrag::onDisable() {
    if (dragged_) goHome();
}

void ClothDrag::goHome() {
    isDragging = false;
    dragged_ = false;
    node()->setAnchoredPosition(pos);
    if (auto* image = node()->getComponent<engine::Image>()) image->raycastTarget = true;
}

void ClothDrag::describe(engine::TypeBuilder<ClothDrag>& t) {
    t.field("rectTransform", &ClothDrag::rectTransform)
        .field("canvas", &ClothDrag::canvas)
        .field("pos", &ClothDrag::pos);
}

}  // namespace game
