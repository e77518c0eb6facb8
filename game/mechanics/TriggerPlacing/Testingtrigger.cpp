/*
 * Handles an item that is pressed, dragged and taken at its first touch of a side zone, in the
 * same steps as SideZoneItem but without making the zones glow. The rule for which touch counts is
 * shared through sides::counts. A press lifts the item and stores its drawing place, the release
 * handlers restore it, and the contact reports to the LevelPlay found in awake.
 */
#include "game/mechanics/TriggerPlacing/Testingtrigger.h"

#include "engine/core/node.h"
#include "engine/physics/collider2d.h"
#include "engine/ui/canvas_group.h"
#include "game/mechanics/HeldItem.h"
#include "game/mechanics/LevelPlay.h"
#include "game/state/SoundsManager.h"

namespace game {

void Testingtrigger::awake() {
    canvasGroup = held::ownGroup(*node(), "Testingtrigger");
    gameController = LevelPlay::find();
}

void Testingtrigger::onPointerDown(engine::PointerEventData&) {
    if (SoundsManager* s = SoundsManager::controller.get()) s->PickSound();
    engine::Node* self = node();
    held::lift(*self, canvasGroup.get(), 0.55f, glm::vec3(1.1f));
    // Must come before setAsLastSibling, which changes the index being saved.
    SiblingIndex = self->siblingIndex();
    self->setAsLastSibling();
    self->setLocalEulerAngles(glm::vec3(0));
}

void Testingtrigger::onBeginDrag(engine::PointerEventData&) {
    held::lift(*node(), canvasGroup.get(), 0.5f, node()->localScale());
}

void Testingtrigger::onDrag(engine::PointerEventData& e) {
    held::followPointer(*node(), e.position);
}

void Testingtrigger::onPointerUp(engine::PointerEventData&) {
    engine::Node* self = node();
    // Uses the index from the last press; onEndDrag does the same, so either order of the two
    // gives the same place.
    self->setSiblingIndex(SiblingIndex);
    held::settle(*self, canvasGroup.get(), 0.75f, glm::vec3(1));
}

void Testingtrigger::onEndDrag(engine::PointerEventData&) {
    engine::Node* self = node();
    self->setSiblingIndex(SiblingIndex);
    held::settle(*self, canvasGroup.get(), 0.75f, self->localScale());
}

void Testingtrigger::onTriggerEnter2D(engine::Collider2D& other) {
    if (!sides::counts(other.node()->name(), isTriggered)) return;
    isTriggered = true;
    if (SoundsManager* s = SoundsManager::controller.get()) s->DropSound();
    // Without a controller the item still vanishes, but nothing is recorded. With two names
    // already in Taken, this one makes SetObjs 3.
    if (LevelPlay* gc = gameController.get()) {
        gc->Taken.push_back(name());
        gc->setSetObjs(static_cast<std::int32_t>(gc->Taken.size()));
    }
    node()->destroy();
}

void Testingtrigger::describe(engine::TypeBuilder<Testingtrigger>& t) {
    t.field("canvasGroup", &Testingtrigger::canvasGroup)
        .field("gameController", &Testingtrigger::gameController)
        .field("SiblingIndex", &Testingtrigger::SiblingIndex)
        .field("isTriggered", &Testingtrigger::isTriggered);
}

}  // namespace game
