// The rotation tutorial's demonstration: a hand that grabs the corner of a tilted sample piece
// and drags it round until the piece stands upright, over and over while the tutorial shows.
//
// On the tutorial's pop-in part: `piece` turns from `startAngle` to upright in `turnSeconds`
// (eased in and out like a hand), `hand` rides on the piece's top-right corner at `radius`, then
// both rest for `restSeconds` before the next round.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {
class Node;
}

namespace game {

class RotationTutorialHand : public engine::Behaviour {
  public:
    engine::Handle<engine::Node> piece;
    engine::Handle<engine::Node> hand;
    float startAngle = 120;
    float radius = 150;
    float turnSeconds = 1.6f;
    float restSeconds = 1.0f;
    float clock = 0;

    void onEnable() override { clock = 0; }
    void update() override;
    static void describe(engine::TypeBuilder<RotationTutorialHand>& t);
};

}  // namespace game
