/*
 * Moves a tutorial piece under the pointer and settles it on the place that bears its name. A
 * gesture is accepted or refused once, at pointer down, and held_ carries that answer through the
 * later handlers. A piece can be settled by two routes, onDrop running on the place and onEndDrag
 * running on the piece. Both end in take(), which clears isDragable, so whichever comes second
 * finds the piece already settled.
 */
#include "game/play/TutorialDrag.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "game/play/TidoraTutorial.h"
#include "game/state/SoundsManager.h"

#include <algorithm>

namespace game {

void TutorialDrag::awake() {
    // Remembered apart from isDragable, because take() clears that flag on a settled piece and the
    // two could not be told apart later.
    isPlace = !isDragable;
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
    held_ = responds();
    if (!held_) return;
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

// held_ stays set here, since onDrop and onEndDrag still have to see that this gesture was
// accepted.
void TutorialDrag::onPointerUp(engine::PointerEventData&) {
    if (!holding()) return;
    lift(false);
    node()->setLocalScale(glm::vec3(1));
}

void TutorialDrag::onBeginDrag(engine::PointerEventData&) {
    if (!holding()) return;
    lift(true);
    node()->setLocalEulerAngles(glm::vec3(0));
}

void TutorialDrag::onDrag(engine::PointerEventData& e) {
    if (!holding()) return;
    engine::Node* self = node();
    engine::Canvas* canvas = self->getComponentInParent<engine::Canvas>();
    glm::vec2 p;
    if (!canvas ||
        !engine::screenPointToLocalPoint(*canvas->node(), e.position, e.pressEventCamera, p)) {
        // Without a canvas or a local point there is nothing to clamp against, so the raw pointer
        // position is used unbounded.
        self->setPosition(glm::vec3(e.position, 0));
        return;
    }
    // Under the pointer, but held inside the canvas and below the top bar: a piece left under
    // the back or settings button could never be picked up again.
    glm::vec2 half = canvas->node()->size() * 0.5f;
    glm::vec2 piece = self->size() * 0.5f;
    // The inner max keeps the upper bound from falling under the lower one, which std::clamp
    // forbids. Half widths of 540 (canvas) and 100 (piece) allow -440 to 440; a piece of half
    // width 600 gives 60 for both bounds and is pinned there.
    p.x = std::clamp(p.x, piece.x - half.x, std::max(piece.x - half.x, half.x - piece.x));
    float top = half.y - piece.y - kTopBar;
    p.y = std::clamp(p.y, piece.y - half.y, std::max(piece.y - half.y, top));
    self->setPosition(canvas->node()->transformPoint(glm::vec3(p, 0)));
}

void TutorialDrag::onEndDrag(engine::PointerEventData&) {
    if (!holding()) return;
    held_ = false;
    lift(false);
    // The drop comes first; a piece it did not take but that lies on its place goes there.
    if (TutorialDrag* place = ownPlace(); place && isOver(*place)) place->take(*this);
}

void TutorialDrag::onDrop(engine::PointerEventData& e) {
    if (isDragable || !TidoraTutorial::isStart) return;
    engine::Node* dropped = e.pointerDrag.get();
    if (!dropped || dropped->name() != name()) return;
    auto* piece = dropped->getComponent<TutorialDrag>();
    if (!piece || !piece->held_) return;
    take(*piece);
}

void TutorialDrag::take(TutorialDrag& piece) {
    if (!piece.isDragable) return;  // counted already
    if (SoundsManager* s = SoundsManager::controller.get()) s->DropSound();
    // From here holding() is false for the piece, so its onEndDrag returns early and cannot count
    // it again.
    piece.isDragable = false;
    // Fixed for good, it lets presses through: a piece left lying on this place stays reachable.
    if (auto* group = piece.canvasGroup.get()) group->blocksRaycasts = false;
    engine::app()
        .tweens()
        .moveTo(*piece.node(), node()->position(), 0.5f)
        .setEase(engine::Ease::Spring);
    if (TidoraTutorial* tutorial = TidoraTutorial::instance.get()) tutorial->piecePlaced();
}

TutorialDrag* TutorialDrag::ownPlace() const {
    TidoraTutorial* tutorial = TidoraTutorial::instance.get();
    if (!tutorial) return nullptr;
    // Depth first from the tutorial's own node; the lambda receives itself as self to recurse. The
    // piece bears the searched name too, and isPlace is what passes over it.
    auto search = [this](auto& self, engine::Node& n) -> TutorialDrag* {
        if (n.name() == name())
            if (auto* drag = n.getComponent<TutorialDrag>(); drag && drag->isPlace) return drag;
        for (auto& child : n.children())
            if (TutorialDrag* found = self(self, *child)) return found;
        return nullptr;
    };
    return search(search, *tutorial->node());
}

bool TutorialDrag::isOver(const TutorialDrag& place) const {
    // Measured in the place's own space, so its rotation and scale are taken into account.
    glm::vec3 local = place.node()->inverseTransformPoint(node()->position());
    return place.node()->rect().contains(glm::vec2(local));
}

void TutorialDrag::describe(engine::TypeBuilder<TutorialDrag>& t) {
    t.field("isDragable", &TutorialDrag::isDragable)
        .field("canvasGroup", &TutorialDrag::canvasGroup);
}

}  // namespace game
