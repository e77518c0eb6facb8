/*
 * Carries an item through one drag, from pick-up to release. beginHold decides once, from
 * islvlPlaying, whether the drag counts, and followPointer and onEndDrag obey that answer through
 * held_. setUp has to run first, since it fills the handles the others use.
 */
#include "game/mechanics/PointerDragItem.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas_group.h"
#include "game/mechanics/HeldItem.h"
#include "game/mechanics/LevelPlay.h"
#include "game/state/SoundsManager.h"

namespace game {

void PointerDragItem::setUp(const char* behaviour) {
    gameController = LevelPlay::find();
    canvasGroup = held::ownGroup(*node(), behaviour);
}

bool PointerDragItem::beginHold(float alpha) {
    LevelPlay* gc = gameController.get();
    held_ = gc && gc->islvlPlaying;
    if (!held_) return false;
    dropAnswered = false;
    // A glide still running would keep moving the item against the pointer.
    engine::app().tweens().cancel(*node());
    if (SoundsManager* s = SoundsManager::controller.get()) s->PickSound();
    // Depth stays 1: a flat scale would leave the item without an inverse for hit tests.
    held::lift(*node(), canvasGroup.get(), alpha, glm::vec3(1.1f, 1.1f, 1));
    node()->setAsLastSibling();
    return true;
}

bool PointerDragItem::followPointer(engine::PointerEventData& e) {
    if (!held_) return false;
    held::followPointer(*node(), e.position);
    return true;
}

void PointerDragItem::onEndDrag(engine::PointerEventData& e) {
    if (!held_) return;
    held_ = false;
    held::settle(*node(), canvasGroup.get(), 1, glm::vec3(1));
    // A slot that took or refused the drop has set dropAnswered by now, so the item is not offered
    // twice.
    if (!dropAnswered) dropMissed(e);
}

}  // namespace game
