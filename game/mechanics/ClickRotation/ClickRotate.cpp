/*
 * Turns a clicked piece by one step, then tests whether that turn completed the whole group. The
 * handler starts from the rotation stored on the node, so the node holds the real angle and
 * `Angle` just records the latest one. A single static flag joins the pieces: the solving click
 * sets it, and from then on clicks return at once until some piece's `awake` clears it.
 */
#include "game/mechanics/ClickRotation/ClickRotate.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scheduler.h"
#include "engine/tween/tween_service.h"
#include "game/mechanics/LevelPlay.h"
#include "game/state/SoundsManager.h"

namespace game {

bool ClickRotate::isCompleted = false;

// `fmod` keeps the sign of its input, so one correction either way is enough: 350 becomes -10,
// -190 becomes 170, and -180 becomes 180.
float clickrotate::wrapped(float degrees) {
    float a = std::fmod(degrees, 360.f);
    if (a <= -180.f) a += 360.f;
    if (a > 180.f) a -= 360.f;
    return a;
}

bool clickrotate::isUpright(float degrees) {
    return std::fabs(wrapped(degrees)) < kUpright;
}

// Twelve steps make a whole turn, so further ones would repeat. From 270 the answer is 3 (270 + 90
// = 360); from 45 no step lands upright and it is -1.
int clickrotate::clicksToUpright(float degrees) {
    for (int n = 0; n < 12; ++n)
        if (isUpright(degrees + float(n) * kStep)) return n;
    return -1;
}

void ClickRotate::awake() {
    gameController = LevelPlay::find();
    isCompleted = false;
}

engine::Node* ClickRotate::pieceGroup() {
    // The controller names the level's item groups once the level is built, after its pieces
    // have been created.
    LevelPlay* gc = gameController.get();
    // Kept once found; until then each call tries again.
    if (!child_Ref && gc && gc->ChildReference) child_Ref = gc->ChildReference->child(0);
    return child_Ref.get();
}

void ClickRotate::onPointerClick(engine::PointerEventData&) {
    if (isCompleted) return;
    if (SoundsManager* s = SoundsManager::controller.get()) s->PickSound();
    engine::Node* self = node();
    Angle = self->localEulerAngles().z + clickrotate::kStep;
    self->setLocalEulerAngles(glm::vec3(0, 0, Angle));
    Angle = clickrotate::wrapped(Angle);
    auto& tweens = engine::app().tweens();
    if (!tweens.isTweening(*self)) tweens.punchScale(*self, glm::vec3(0.08f), 0.3f);
    // The clicked piece is tested first, so the group is walked only when this click could have
    // finished it.
    if (!clickrotate::isUpright(Angle) || !groupUpright()) return;
    isCompleted = true;
    // Solved now, completed a second later: meanwhile the hint or the back key would reach it.
    if (LevelPlay* gc = gameController.get()) gc->LevelSolved();
    // The string is the name under which `describe` registers the method, so the two have to
    // change together.
    engine::app().scheduler().invoke(*this, "completion", 1.0);
}

// A group not yet known counts as unsolved. Every child is tested, whether or not it carries a
// ClickRotate.
bool ClickRotate::groupUpright() {
    engine::Node* group = pieceGroup();
    if (!group) return false;
    for (auto& piece : group->children())
        if (!clickrotate::isUpright(piece->localEulerAngles().z)) return false;
    return true;
}

void ClickRotate::completion() {
    if (LevelPlay* gc = gameController.get()) gc->OnComplete();
}

void ClickRotate::describe(engine::TypeBuilder<ClickRotate>& t) {
    t.field("Angle", &ClickRotate::Angle)
        .field("gameController", &ClickRotate::gameController)
        .field("child_Ref", &ClickRotate::child_Ref)
        .method("completion", &ClickRotate::completion);
}

}  // namespace game
