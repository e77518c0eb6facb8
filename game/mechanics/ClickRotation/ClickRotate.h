// Click rotation: the behaviour on every piece of a turn-it-upright level of the game scene.
//
// Each click turns the piece a twelfth of a turn (30 degrees) counter-clockwise, with the pick
// sound and a small squash. When the click leaves the piece upright and every piece of the
// level's piece group (child 0 of the controller's `ChildReference`) stands upright too, the
// group is complete: clicks on any piece do nothing more, the controller hears at once that the
// level is solved (`LevelSolved`, which holds it), and a second later its `OnComplete` runs.
// `isCompleted` is one flag for every piece; each piece clears it when it is first enabled, so a
// new level starts open.
//
// Upright is an angle within half a degree of a whole turn, whichever way it is read (0, 360,
// 359.9 or -0.2), so a piece that looks upright is upright.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/pointer_events.h"

namespace engine {
class Node;
}

namespace game {

class LevelPlay;

namespace clickrotate {

inline constexpr float kStep = 30.f;  // degrees a click turns
inline constexpr float kUpright = 0.5f;
// A piece starts at most this many clicks from upright (a quarter turn): turning one round
// the long way is a chore, not a puzzle.
inline constexpr int kMostClicks = 3;

// `degrees` mapped into (-180, 180].
float wrapped(float degrees);
bool isUpright(float degrees);
// Clicks that bring a piece at `degrees` upright, or -1 when none ever does.
int clicksToUpright(float degrees);

}  // namespace clickrotate

class ClickRotate : public engine::Behaviour, public engine::PointerClickHandler {
  public:
    float Angle = 0;  // the latest angle after a click, in (-180, 180]
    engine::Handle<LevelPlay> gameController;
    engine::Handle<engine::Node> child_Ref;  // the level's piece group
    static bool isCompleted;

    void awake() override;
    void onPointerClick(engine::PointerEventData& e) override;
    void completion();
    bool wantsUpdate() const override { return false; }

    static void describe(engine::TypeBuilder<ClickRotate>& t);

  private:
    engine::Node* pieceGroup();
    bool groupUpright();
};

}  // namespace game
