/*
 * Swings a sample piece from its tilt to upright on a repeating clock and keeps a hand node on its
 * corner. Each frame computes the whole pose from the clock, so zeroing the clock is enough to
 * restart the round.
 */
#include "game/rotation/RotationTutorialHand.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/tween/ease.h"

namespace game {

void RotationTutorialHand::update() {
    engine::Node* p = piece.get();
    if (!p) return;
    clock += engine::app().time().deltaTime;
    float cycle = turnSeconds + restSeconds;
    // With 1.6 s of turning and 1 s of rest, t runs from 0 up to 1.625; the clamp below holds it
    // at 1, which makes the rest.
    float t = cycle > 0 ? std::fmod(clock, cycle) / std::max(turnSeconds, 0.001f) : 1;
    float eased = engine::evaluate(engine::Ease::InOutCubic, std::min(t, 1.f));
    float angle = startAngle * (1 - eased);
    p->setLocalEulerAngles({0, 0, angle});
    if (engine::Node* h = hand.get()) {
        // The top-right corner, 45 degrees above the piece's own x axis.
        float a = (angle + 45) / 57.29578f;
        h->setLocalPosition(p->localPosition() +
                            glm::vec3(std::cos(a) * radius, std::sin(a) * radius, 0));
    }
}

void RotationTutorialHand::describe(engine::TypeBuilder<RotationTutorialHand>& t) {
    using R = RotationTutorialHand;
    t.field("piece", &R::piece)
        .field("hand", &R::hand)
        .field("startAngle", &R::startAngle)
        .field("radius", &R::radius)
        .field("turnSeconds", &R::turnSeconds)
        .field("restSeconds", &R::restSeconds)
        .field("clock", &R::clock);
}

}  // namespace game
