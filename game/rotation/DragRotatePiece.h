// A drag-rotated piece of a rotation level.
//
// The player presses the piece and drags around its centre: the piece turns with the pointer,
// keeping the angle between the pointer and the piece that it had at the press, so it never
// jumps when grabbed. While the held pointer is off the piece it waits, and follows again, with
// the same offset, when the pointer comes back over it. Let go within 2.5 degrees of upright
// (wrapped, so 359 degrees counts as 1 off), it is accepted: it turns the last degrees to stand
// exactly upright (kSnapSeconds), springs once, locks, and half a second later counts as one
// piece set for the rotation controller. Let go anywhere else, it
// stays where it is and can be turned again. A press plays the pick sound and brings the piece
// over its neighbours while it is held; acceptance plays the drop sound.
//
// Pieces are world-space pictures; the piece under the pointer is the top-most 2D collider
// that the physics point query finds, so of two overlapping pieces only that one turns. The
// query runs once a frame for all pieces (the controller shares it), not once a piece. A
// press must start on the piece: sliding onto it from elsewhere turns nothing, and a press on an
// overlay control or panel (the HUD, the celebration) never reaches the pieces below it.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {
class Camera;
class Collider2D;
}  // namespace engine

namespace game {

class RotatorGameController;

namespace rotation {

inline constexpr float kRadToDeg = 57.29578f;
inline constexpr float kUprightTolerance = 2.5f;  // degrees either side of upright
inline constexpr float kSnapSeconds = 0.12f;      // an accepted piece turns exactly upright

// An angle in degrees brought into (-180, 180].
float wrapDegrees(float degrees);
// The pointer's angle about the centre, in degrees, both in screen points.
float pointerAngle(glm::vec2 pointer, glm::vec2 centre);
// The piece's angle minus the pointer's angle at the press: what a drag adds to the pointer.
float grabOffset(glm::vec2 pieceRight, glm::vec2 pointer, glm::vec2 centre);
// The angle a drag gives the piece: pointer angle plus grab offset, wrapped into (-180, 180].
float dragAngle(glm::vec2 pointer, glm::vec2 centre, float offset);
// Whether a piece released at `degrees` stands upright enough to be accepted.
bool isUpright(float degrees);
// Whether a press at `screen` reaches the world: no overlay control or panel lies over it.
bool pressReachesWorld(glm::vec2 screen);

}  // namespace rotation

class DragRotatePiece : public engine::Behaviour {
  public:
    engine::Handle<engine::Camera> cam;
    engine::Handle<RotatorGameController> gameController;
    engine::Handle<engine::Collider2D> col;
    glm::vec3 screenPos{0, 0, 0};
    float initalAngle = 0;
    float angle = 0;
    float finalAngle = 0;  // 0 until first turned; kept within (-180, 180]
    glm::vec3 currentAngle{0, 0, 0};
    bool RotationSet = false;
    bool isHeld = false;  // a press began on this piece and has not been let go

    void SetFrame();  // timed, 0.5 s after acceptance: one piece set
    void release();

    static constexpr int kHeldOrder = 10;  // drawn (and hit) this much higher while held

    void awake() override;
    void update() override;
    static void describe(engine::TypeBuilder<DragRotatePiece>& t);

  private:
    void lift(bool held);
    int restingOrder_ = 0;  // the picture's order before it was lifted
};

}  // namespace game
