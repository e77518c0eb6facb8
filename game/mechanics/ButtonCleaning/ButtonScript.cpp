/*
 * Turns entries of a dragged tool into cleaning progress. A pointer entry finds the held tool,
 * looks up the level's pictures through stages(), and lets buttons::entry decide between showing
 * the next picture, counting the button and doing nothing. The index is the shared state: stages()
 * sets it from the picture on show, so it must run before index is read.
 */
#include "game/mechanics/ButtonCleaning/ButtonScript.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/image.h"
#include "game/mechanics/ButtonCleaning/ButtonCleaning.h"
#include "game/mechanics/DragSorting/DragSorting.h"
#include "game/mechanics/LevelPlay.h"
#include "game/state/SoundsManager.h"

namespace game {

void ButtonScript::awake() {
    img = node()->getComponent<engine::Image>();
    gameController = LevelPlay::find();
}

ButtonCleaning* ButtonScript::stages() {
    // The level object carries it; the controller names that object only once it is built.
    if (!buttonCleaning) {
        LevelPlay* gc = gameController.get();
        engine::Node* level = gc ? gc->levelNode.get() : nullptr;
        buttonCleaning = level ? level->getComponent<ButtonCleaning>() : nullptr;
        // Without a level from the controller, or a ButtonCleaning on it, the button's own parents
        // are searched. If that fails too, the next call tries again.
        if (!buttonCleaning) buttonCleaning = node()->getComponentInParent<ButtonCleaning>();
        // Its next entry shows the stage after the one it starts at.
        if (ButtonCleaning* b = buttonCleaning.get())
            index = std::max(1, b->stageOf(img ? img->sprite.get() : nullptr) + 1);
    }
    return buttonCleaning.get();
}

int ButtonScript::entriesLeft() {
    if (isCompleted) return 0;
    ButtonCleaning* b = stages();
    // With no pictures and index at 1 this gives 1: a single entry counts the button.
    return buttons::entriesLeft(index, b ? int(b->changingSprites.size()) : 0, isCompleted);
}

void ButtonScript::onPointerEnter(engine::PointerEventData& e) {
    engine::Node* held = e.pointerDrag ? e.pointerDrag.get() : e.pointerPress.get();
    if (!e.pressed || !held) return;
    auto* tool = held->getComponent<DragSorting>();
    if (!tool) return;
    isDragging = tool->isdragging;
    // Only a tool on the move cleans: a tool merely pressed at a button's edge does nothing.
    if (!isDragging) return;
    auto& tweens = engine::app().tweens();
    glm::quat q = held->rotation();
    // The shake comes before the stage test, so a finished button still shakes the tool.
    tweens.shakeRotation(*held, glm::vec3(q.x, q.y, q.z + 10.f), 0.25f);
    ButtonCleaning* b = stages();
    int n = b ? int(b->changingSprites.size()) : 0;
    const buttons::Entry what = buttons::entry(index, n, isCompleted);
    if (what == buttons::Entry::NextStage) {
        if (engine::Image* image = img.get()) image->sprite = b->changingSprites[index];
        // Advances even without an Image, so the button can still be completed.
        ++index;
    } else if (what == buttons::Entry::Counted) {
        // Set before the count goes up; later entries then come out as Nothing and cannot add to
        // it again.
        isCompleted = true;
        if (SoundsManager* s = SoundsManager::controller.get()) s->DropSound();
        if (!tweens.isTweening(*node())) tweens.punchScale(*node(), glm::vec3(0.12f), 0.4f);
        if (LevelPlay* gc = gameController.get()) gc->setSetObjs(gc->getSetObjs() + 1);
    }
}

void ButtonScript::describe(engine::TypeBuilder<ButtonScript>& t) {
    t.field("index", &ButtonScript::index)
        .field("img", &ButtonScript::img)
        .field("gameController", &ButtonScript::gameController)
        .field("buttonCleaning", &ButtonScript::buttonCleaning)
        .field("isCompleted", &ButtonScript::isCompleted)
        .field("isDragging", &ButtonScript::isDragging);
}

}  // namespace game
