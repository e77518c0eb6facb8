/*
 * Handles the rotation button: the click sound is skipped when there is no SoundsManager, while
 * the scene load is requested either way.
 */
#include "game/rotation/RotationEntry.h"

#include "engine/core/engine.h"
#include "game/rotation/RotatorGameController.h"
#include "game/state/SoundsManager.h"

namespace game {

void RotationEntry::OpenRotation() {
    if (auto* s = SoundsManager::controller.get()) s->click();
    engine::app().loadScene(kRotationScene);
}

void RotationEntry::describe(engine::TypeBuilder<RotationEntry>& t) {
    t.method("OpenRotation", &RotationEntry::OpenRotation);
}

}  // namespace game
