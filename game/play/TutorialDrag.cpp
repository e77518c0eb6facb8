#include "game/play/TutorialDrag.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas_group.h"
#include "game/play/TidoraTutorial.h"
#include "game/state/SoundsManager.h"

namespace game {

void TutorialDrag::awake() {
    canvasGroup = node()->getComponent<engine::CanvasGroup>();
    if (!canvasGroup && isDragable) {
        // Without one a held piece would hide its own place from the drop.
        engine::log::warning("TutorialDrag on '" + node()->path() +
                             "' has no CanvasGroup; one is added");
        canvasGroup = node()->addComponent<engine::CanvasGroup>();
    }
}

bool TutorialDrag::responds() const {
    return isDragable && TidoraTutorial::isStart;
}

void TutorialDrag::lift(bool held) {
    if (auto* group = canvasGroup.get()) {
        group->alpha = held ? 0.75f : 1.f;
        group->blocksRaycasts = !held;
    }
}

void TutorialDrag::onPointerDown(engine::PointerEventData&) {
    if (!responds()) return;
    if (SoundsManager* s = SoundsManager::controller.get()) s->PickSound();
    lift(true);
    engine::Node* self = node();
    self->setLocalScale(glm::vec3(1.1f));
    self->setLocalEulerAngles(glm::vec3(0));
    self->setAsLastSibling();
    if (name() == "1")
        if (TidoraTutorial* tutorial = TidoraTutorial::instance.get())
            if (tutorial->Hand) tutorial->Hand->setActive(false);
}

void TutorialDrag::onPointerUp(engine::PointerEventData&) {
    if (!responds()) return;
    lift(false);
    node()->setLocalScale(glm::vec3(1));
}

void TutorialDrag::onBeginDrag(engine::PointerEventData&) {
    if (!responds()) return;
    lift(true);
    node()->setLocalEulerAngles(glm::vec3(0));
}

void TutorialDrag::onDrag(engine::PointerEventData& e) {
    if (!responds()) return;
    node()->setPosition(glm::vec3(e.position, 0));
}

void TutorialDrag::onEndDrag(engine::PointerEventData&) {
    if (!responds()) return;
    lift(false);
}

void TutorialDrag::onDrop(engine::PointerEventData& e) {
    if (isDragable || !TidoraTutorial::isStart) return;
    engine::Node* dropped = e.pointerDrag.get();
    if (!dropped || dropped->name() != name()) return;
    auto* piece = dropped->getComponent<TutorialDrag>();
    if (!piece || !piece->isDragable) return;

    if (SoundsManager* s = SoundsManager::controller.get()) s->DropSound();
    piece->isDragable = false;
    engine::app().tweens().moveTo(*dropped, node()->position(), 0.5f).setEase(engine::Ease::Spring);
    if (TidoraTutorial* tutorial = TidoraTutorial::instance.get())
        tutorial->setSetObjs(tutorial->Objcount + 1);
}

void TutorialDrag::describe(engine::TypeBuilder<TutorialDrag>& t) {
    t.field("isDragable", &TutorialDrag::isDragable)
        .field("canvasGroup", &TutorialDrag::canvasGroup);
}

}  // namespace game
