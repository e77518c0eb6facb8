/*
 * Turns a piece about its centre with the pointer and locks it once it is let go close enough to
 * upright. The free functions hold the angle arithmetic in degrees; update() runs a gesture
 * through them from press to drag to release, with isHeld carrying it from frame to frame. A press
 * fixes the centre and the grab offset that the later frames reuse. On letting go, lift(false)
 * restores the drawing order and release() judges finalAngle. Acceptance sets RotationSet, which
 * ends all further input, and SetFrame reports to the controller after a delay.
 */
#include "game/rotation/DragRotatePiece.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scheduler.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/tween/tween_service.h"
#include "game/rotation/RotatorGameController.h"
#include "game/state/SoundsManager.h"

namespace game {

namespace rotation {

// fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
// enough: 359 becomes -1, and 540 becomes 180. Exactly -180 comes out as 180, so the half turn has
// a single form.
float wrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

float pointerAngle(glm::vec2 pointer, glm::vec2 centre) {
    return std::atan2(pointer.y - centre.y, pointer.x - centre.x) * kRadToDeg;
}

// With the piece at 30 degrees and the pointer at 50 the offset is -20; once the pointer has moved
// to 80, dragAngle gives 60, so both have turned by 30.
float grabOffset(glm::vec2 pieceRight, glm::vec2 pointer, glm::vec2 centre) {
    return std::atan2(pieceRight.y, pieceRight.x) * kRadToDeg - pointerAngle(pointer, centre);
}

float dragAngle(glm::vec2 pointer, glm::vec2 centre, float offset) {
    return wrapDegrees(pointerAngle(pointer, centre) + offset);
}

bool isUpright(float degrees) {
    return std::fabs(wrapDegrees(degrees)) <= kUprightTolerance;
}

bool pressReachesWorld(glm::vec2 screen) {
    return engine::app().events().raycast(screen) == nullptr;
}

}  // namespace rotation

void DragRotatePiece::awake() {
    cam = engine::Camera::main();
    gameController = RotatorGameController::find();
    col = node()->getComponent<engine::Collider2D>();
}

void DragRotatePiece::update() {
    if (RotationSet) return;
    engine::Engine& eng = engine::app();
    engine::Input& input = eng.input();
    engine::Camera* camera = cam.get();
    if (!camera) camera = engine::Camera::main();
    // The check on col matters for the comparison below: a query that hits nothing gives null,
    // which would otherwise equal a missing collider and count as a hit.
    if (!camera || !col) return;
    // Nothing to do between gestures: the point query runs only while a press may concern us.
    if (!isHeld && !input.pointerPressedThisFrame()) return;
    glm::vec2 pointer = input.pointerPosition();
    glm::vec2 world(camera->screenToWorld(pointer));
    RotatorGameController* gc = gameController.get();  // found at awake
    bool onPiece = (gc ? gc->colliderAt(world) : eng.physics().overlapPoint(world)) == col.get();

    if (input.pointerPressedThisFrame() && onPiece && rotation::pressReachesWorld(pointer)) {
        // The centre is taken once per gesture and kept in screen points, the space of the
        // pointer, so the angles need no conversion while dragging.
        screenPos = glm::vec3(camera->worldToScreen(node()->position()), 0);
        initalAngle =
            rotation::grabOffset(glm::vec2(node()->right()), pointer, glm::vec2(screenPos));
        lift(true);
        if (auto* s = SoundsManager::controller.get()) s->PickSound();
    }
    if (isHeld && input.pointerHeld() && onPiece) {
        angle = rotation::pointerAngle(pointer, glm::vec2(screenPos));
        finalAngle = rotation::dragAngle(pointer, glm::vec2(screenPos), initalAngle);
        currentAngle = glm::vec3(0, 0, finalAngle);
        node()->setEulerAngles(currentAngle);
    }
    // The second test ends the hold even when no release was reported for this frame, so a piece
    // can't stay lifted after the pointer is up.
    if (isHeld && (input.pointerReleasedThisFrame() || !input.pointerHeld())) {
        lift(false);
        release();
    }
}

void DragRotatePiece::lift(bool held) {
    // Repeating the same state must do nothing: a second lift would save the raised order as the
    // resting one, and the piece would stay on top after release.
    if (held == isHeld) return;
    isHeld = held;
    // The piece in hand lies over its neighbours, so their corners never take the pointer.
    // Put back as it was on release; near the top of the int range the lift stops there.
    auto* picture = node()->getComponent<engine::SpriteRenderer>();
    if (!picture) return;
    if (held) {
        restingOrder_ = picture->order;
        // The order is capped before the addition so the sum can't overflow: INT_MAX - 3 is first
        // lowered to INT_MAX - 10 and ends at INT_MAX.
        picture->order = std::min(picture->order, INT_MAX - kHeldOrder) + kHeldOrder;
    } else {
        picture->order = restingOrder_;
    }
}

void DragRotatePiece::release() {
    if (RotationSet || !rotation::isUpright(finalAngle)) return;
    // Set before the tween starts, so update() returns early from now on and no new drag can fight
    // the snap.
    RotationSet = true;
    if (auto* s = SoundsManager::controller.get()) s->DropSound();
    // Within the tolerance is upright: the piece turns the last degrees itself and ends exactly
    // straight, so a finished picture never shows a crooked piece.
    const float from = finalAngle;
    finalAngle = 0;
    currentAngle = glm::vec3(0);
    // The callbacks hold a handle and look the node up on each call, so a piece destroyed during
    // the snap is skipped.
    engine::Handle<engine::Node> piece(node());
    auto& tweens = engine::app().tweens();
    tweens
        .value(*this, from, 0, rotation::kSnapSeconds,
               [piece](float a) {
                   if (engine::Node* n = piece.get()) n->setEulerAngles(glm::vec3(0, 0, a));
               })
        .setEase(engine::Ease::OutCubic)
        .setOnComplete([piece] {
            if (engine::Node* n = piece.get()) n->setEulerAngles(glm::vec3(0));
        });
    tweens.punchScale(*node(), glm::vec3(0.1f), 1);
    // The method is called by its name, so this string must match the one registered in
    // describe().
    engine::app().scheduler().invoke(*this, "SetFrame", 0.5);
}

void DragRotatePiece::SetFrame() {
    // Looks again in case awake() found no controller; if there is still none, the piece stays
    // locked but isn't counted.
    if (!gameController) gameController = RotatorGameController::find();
    if (RotatorGameController* gc = gameController.get()) gc->PieceSet();
}

void DragRotatePiece::describe(engine::TypeBuilder<DragRotatePiece>& t) {
    using R = DragRotatePiece;
    t.field("cam", &R::cam)
        .field("gameController", &R::gameController)
        .field("col", &R::col)
        .field("screenPos", &R::screenPos)
        .field("initalAngle", &R::initalAngle)
        .field("angle", &R::angle)
        .field("finalAngle", &R::finalAngle)
        .field("currentAngle", &R::currentAngle)
        .field("RotationSet", &R::RotationSet)
        .field("isHeld", &R::isHeld)
        .method("SetFrame", &R::SetFrame)
        .method("release", &R::release);
}

}  // namespace game
