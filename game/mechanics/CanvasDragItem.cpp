/*
 * Carries an item through press, drag and release on behalf of the mechanics derived from it.
 * setUp must come first: it stores the canvas, canvas group, controller and rest angle that the
 * other helpers use. notePress stores the grab offset that follow needs, and letGo undoes the look
 * that lift gave.
 */
#include "game/mechanics/CanvasDragItem.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "game/mechanics/HeldItem.h"
#include "game/mechanics/LevelPlay.h"
#include "game/state/SoundsManager.h"

namespace game {

void CanvasDragItem::setUp(const char* behaviour) {
    engine::Node* self = node();
    engine::Canvas* canvas = self->getComponentInParent<engine::Canvas>();
    canvasRect = canvas ? canvas->node() : nullptr;
    objectRect = self;
    // Replaces any value set earlier, so a different band has to be assigned after setUp.
    bottomOffset = 250;
    canvasGroup = held::ownGroup(*self, behaviour);
    gameController = LevelPlay::find();
    if (hitsOnlyOpaque) held::hitOnlyOpaque(*self, behaviour);
    SiblingIndex = self->siblingIndex();
    Default_angle = resetsRotation ? glm::vec3(0) : self->localEulerAngles();
}

bool CanvasDragItem::playing() const {
    LevelPlay* gc = gameController.get();
    return gc && gc->islvlPlaying;
}

void CanvasDragItem::notePress(engine::PointerEventData& e) {
    if (SoundsManager* s = SoundsManager::controller.get()) s->PickSound();
    glm::vec2 local{0, 0};
    // If the conversion fails, the offset of the previous press stays.
    if (engine::screenPointToLocalPoint(*node(), e.position, e.pressEventCamera, local))
        pointerOffset = local;
}

void CanvasDragItem::lift() {
    engine::Node* self = node();
    // Cancelled before the lift, so a tween left from an earlier move cannot pull against the
    // hold.
    engine::app().tweens().cancel(*self);
    held::lift(*self, canvasGroup.get(), 0.75f, glm::vec3(1.1f));
    self->setAsLastSibling();
    // Drops the last release's tilt, so tilts do not add up over repeated drags.
    self->setLocalEulerAngles(Default_angle);
}

void CanvasDragItem::follow(engine::PointerEventData& e) {
    engine::Node* canvas = canvasRect.get();
    if (!canvas) return;
    engine::Node* self = node();
    glm::vec2 o = objectRect ? objectRect->size() : self->size();
    held::dragInCanvas(*self, *canvas, e.position, e.pressEventCamera, pointerOffset, o,
                       bottomOffset);
}

void CanvasDragItem::letGo() {
    engine::Node* self = node();
    held::tilt(*self, z, Default_angle);
    held::settle(*self, canvasGroup.get(), 1, glm::vec3(1));
}

}  // namespace game
