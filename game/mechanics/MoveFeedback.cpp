/*
 * Answers moves through tweens that run on after the call returns, so their callbacks hold nodes
 * by handle and do nothing once the node is gone. A refusal is reported at most once per gesture
 * through the caller's flag, but the sound and wiggle play each time. The glow is a temporary
 * child of the item, found again by name and destroyed when its fade ends.
 */
#include "game/mechanics/MoveFeedback.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <numbers>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/image.h"
#include "game/mechanics/LevelPlay.h"
#include "game/state/SoundsManager.h"

namespace game {

namespace {
constexpr const char* kGlowName = "NextGlow";
constexpr const char* kGlowSprite = "ui/glow";
constexpr float kGlowAlpha = 0.6f;
constexpr float kGlowSize = 1.35f;  // of the item's larger side
}  // namespace

float shakeOffset(float t) {
    t = std::clamp(t, 0.f, 1.f);
    // The first peak, at t = 1/12, is 12 × 1 × 11/12 = 11 degrees; at t = 0.25 it is -9.
    return kShakeDegrees * std::sin(2 * std::numbers::pi_v<float> * kShakeSwings * t) * (1 - t);
}

void answerRefused(engine::Component& owner, engine::Node& item) {
    if (SoundsManager* s = SoundsManager::controller.get()) s->WrongSound();
    engine::Handle<engine::Node> target(&item);
    const glm::vec3 rest = item.localEulerAngles();
    engine::app().tweens().value(owner, 0, 1, kShakeSeconds, [target, rest](float t) {
        if (engine::Node* n = target.get())
            n->setLocalEulerAngles(rest + glm::vec3(0, 0, shakeOffset(t)));
    });
}

void refuseMove(engine::Component& owner, engine::Node& item, LevelPlay* gc, bool& reported) {
    if (!reported) {
        reported = true;
        if (gc) gc->WrongMove();
    }
    answerRefused(owner, item);
}

void glowAsNext(engine::Node& item) {
    auto& tweens = engine::app().tweens();
    engine::Node* glow = item.findChild(kGlowName);
    if (glow) {
        // Stops the earlier fade, which would otherwise end by destroying the halo being
        // restarted.
        tweens.cancel(*glow);
    } else {
        glow = item.addChild(kGlowName);
        // A 100 by 60 item gets a 135 by 135 halo.
        float side = std::max(item.size().x, item.size().y) * kGlowSize;
        glow->setSize(glm::vec2(side));
        auto* image = glow->addComponent<engine::Image>();
        image->sprite = engine::app().resources().sprite(kGlowSprite);
        // Keeps the halo from catching presses meant for the item under it.
        image->raycastTarget = false;
    }
    if (auto* image = glow->getComponent<engine::Image>()) image->color.a = 0;
    glow->setLocalScale(glm::vec3(0.7f));
    tweens.alphaTo(*glow, kGlowAlpha, 0.3f);
    tweens.scaleTo(*glow, glm::vec3(1), 0.5f).setEase(engine::Ease::Spring);
    engine::Handle<engine::Node> halo(glow);
    // Starts after the 0.3 s fade-in and 0.5 s swell are over, and ends at 0.6 + 0.8 = 1.4 s,
    // which is `kGlowSeconds`.
    tweens.alphaTo(*glow, 0, kGlowSeconds - 0.6f).setDelay(0.6f).setOnComplete([halo] {
        if (engine::Node* n = halo.get()) n->destroy();
    });
    tweens.punchScale(item, glm::vec3(0.12f), 0.6f);
}

}  // namespace game
