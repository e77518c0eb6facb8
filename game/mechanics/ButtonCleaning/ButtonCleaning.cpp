/*
 * Gives the buttons random starting pictures when the level object awakes, turns a sprite back
 * into its stage number, and ties multi-touch to whether the object is enabled.
 */
#include "game/mechanics/ButtonCleaning/ButtonCleaning.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"

namespace game {

int ButtonCleaning::stageOf(const engine::Sprite* sprite) const {
    // Pictures are matched by address, not by content. The first match wins, and a null sprite
    // matches nothing, even a null entry.
    for (std::size_t k = 0; k < changingSprites.size(); ++k)
        if (sprite && changingSprites[k].get() == sprite) return int(k);
    return -1;
}

void ButtonCleaning::awake() {
    engine::Node* parent = buttonParent.get();
    if (!parent || changingSprites.size() < 2) return;
    // With 5 children, i runs from 0 to 3.
    for (int i = 0; i + 1 < parent->childCount(); ++i)
        if (auto* image = parent->child(i)->getComponent<engine::Image>())
            image->sprite = changingSprites[engine::app().random().range(0, 2)];
}

void ButtonCleaning::onEnable() {
    engine::app().input().setMultiTouchEnabled(false);
}

void ButtonCleaning::onDisable() {
    engine::app().input().setMultiTouchEnabled(true);
}

void ButtonCleaning::describe(engine::TypeBuilder<ButtonCleaning>& t) {
    t.field("buttonParent", &ButtonCleaning::buttonParent)
        .field("changingSprites", &ButtonCleaning::changingSprites);
}

}  // namespace game
