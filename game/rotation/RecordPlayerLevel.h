// The record player of rotation level 2: switch it on, swing the tone arm onto the right
// groove, and let the needle rest there.
//
// Children 0, 1 and 2 of its object are the disk, the switch (child 0 the picture of it off,
// child 1 on) and the tone arm, which carries the needle (`CollisionDetection`). The switch is
// clicked once and stays on: the disk turns, the switch click and the platter's sound start.
// The arm follows a drag: its angle is the pointer's angle from straight up as seen from the
// arm's pivot, less 1 degree, held within -10..35 degrees (the object is drawn mirrored, so a
// positive angle swings the arm the way the pointer went). The volume slider only ever raises
// the volume of the sounds from entry 1 on.
//
// The level lies in world space under the rotation scene's background, so its controls are
// found by the physics point query on their colliders, as the pieces are: a press on the switch
// released on it clicks it, a press on the arm drags it, a press on the slider's track sets it.
// Music (entry 3) follows the player's music switch, the other sounds the sound switch. While
// the record plays, the game's own background music stops, and starts again with the level's end.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {
class AudioSource;
class Collider2D;
class Node;
class Slider;
}  // namespace engine

namespace game {

namespace rotation {

inline constexpr float kArmMin = -10, kArmMax = 35;
// The tone arm's angle for a pointer at `pointer`, its pivot at `pivot` (screen points).
float armAngle(glm::vec2 pointer, glm::vec2 pivot);

}  // namespace rotation

class RecordPlayerLevel : public engine::Behaviour {
  public:
    // --- settings ---------------------------------------------------------------------------
    float rotationSpeed = 0.1f;  // degrees per second of the disk
    engine::Handle<engine::Slider> audioSlider;
    std::vector<engine::Handle<engine::AudioSource>> RecoderSounds;  // at least 4, see above

    // --- run-time state ---------------------------------------------------------------------
    engine::Handle<engine::Node> disk, switchBtn, arm;
    bool isOn = false;
    float SliderValue = 0;

    void SwitchOnOff();
    void OnArmDrag();
    // Plays entry `index` of RecoderSounds (nothing when there is no such entry).
    void playSound(int index);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    static void describe(engine::TypeBuilder<RecordPlayerLevel>& t);

  private:
    enum class Control { None, Switch, Arm, Slider };
    Control controlAt(glm::vec2 screen) const;
    void slideTo(glm::vec2 screen);
    Control pressed_ = Control::None;
    bool heldMusic_ = false;  // the game's own music, held silent while the record plays
    glm::vec2 lastPointer_{0, 0};
};

}  // namespace game
