/*
 * Turns the needle's trigger contacts into sounds and a countdown. The trigger callbacks raise or
 * clear isStaying, and update spends timeCheck while that flag is up, then reports to the
 * controller once. The callbacks are gated by the player being on; update is not, so it relies on
 * the flag they leave behind.
 */
#include "game/rotation/CollisionDetection.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/physics/collider2d.h"
#include "game/rotation/RecordPlayerLevel.h"
#include "game/rotation/RotatorGameController.h"

namespace game {

namespace {
constexpr const char* kRight = "Right Channel";
constexpr const char* kWrong = "Wrong Channel";
}  // namespace

void CollisionDetection::awake() {
    gameController = RotatorGameController::find();
}

bool CollisionDetection::playerOn() const {
    return recordPlayer && recordPlayer->isOn;
}

void CollisionDetection::zoneSound(const engine::Collider2D& other) {
    const std::string& name = other.node()->name();
    if (name == kRight) recordPlayer->playSound(3);
    if (name == kWrong) recordPlayer->playSound(2);
}

void CollisionDetection::onTriggerEnter2D(engine::Collider2D& other) {
    if (!playerOn()) return;
    zoneSound(other);
}

void CollisionDetection::onTriggerStay2D(engine::Collider2D& other) {
    // Set on stay, not on enter, so a needle already resting on the groove when the player is
    // switched on still starts counting.
    if (playerOn() && other.node()->name() == kRight) isStaying = true;
}

void CollisionDetection::onTriggerExit2D(engine::Collider2D& other) {
    if (!playerOn()) return;
    zoneSound(other);
    // Leaving any collider clears the flag; if the right zone is still touched, its next stay
    // callback raises it again.
    isStaying = false;
}

void CollisionDetection::update() {
    if (isStaying) timeCheck -= engine::app().time().deltaTime;
    if (timeCheck <= 0 && !isCompleted) {
        // Set before the call, because timeCheck stays at or below zero and this test runs again
        // next frame.
        isCompleted = true;
        if (!gameController) gameController = RotatorGameController::find();
        if (RotatorGameController* gc = gameController.get()) gc->OnComplete();
    }
}

void CollisionDetection::describe(engine::TypeBuilder<CollisionDetection>& t) {
    using C = CollisionDetection;
    t.field("recordPlayer", &C::recordPlayer)
        .field("timeCheck", &C::timeCheck)
        .field("isStaying", &C::isStaying)
        .field("isCompleted", &C::isCompleted)
        .field("gameController", &C::gameController);
}

}  // namespace game
