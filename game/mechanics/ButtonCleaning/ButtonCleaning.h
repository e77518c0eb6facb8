// Cleaning in stages: the behaviour on the level object of a button-cleaning level.
//
// It holds the stage pictures every button goes through, dirtiest first, and the object whose
// children are the buttons (ButtonScript.h). When the level starts, every button but the last
// shows stage 0 or stage 1, drawn at random, so no two rows look alike; the last keeps the
// picture it was authored with. While the level object is active only one finger plays (the
// tool is one object): multi-touch is off, and on again when the level goes.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace game {

class ButtonCleaning : public engine::Behaviour {
  public:
    engine::Handle<engine::Node> buttonParent;
    std::vector<std::shared_ptr<engine::Sprite>> changingSprites;

    // The stage that `sprite` shows, or -1 when it is none of them.
    int stageOf(const engine::Sprite* sprite) const;

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    bool wantsUpdate() const override { return false; }

    static void describe(engine::TypeBuilder<ButtonCleaning>& t);
};

}  // namespace game
