/*
 * Runs a record player worked by pointer: a switch that goes on once, a tone arm dragged about its
 * pivot and a volume slider. update() turns the disk, passes a raised slider value on to the
 * sounds, then handles the pointer. A press is matched to one control through controlAt() and kept
 * in pressed_ until the pointer is let go, so a drag stays with its control even when the pointer
 * slides off it. Switching on also silences the game's music, and onDestroy() gives it back.
 */
#include "game/rotation/RecordPlayerLevel.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics2d.h"
#include "engine/render/camera.h"
#include "engine/ui/slider.h"
#include "game/rotation/DragRotatePiece.h"
#include "game/state/GlobalValues.h"
#include "game/state/SoundsManager.h"

namespace game {

namespace rotation {

// Passing x before y to atan2 measures from straight up, positive to the right. A pointer straight
// above the pivot gives -1; one equally far right and up gives 45 - 1 = 44, held at 35. Below the
// pivot the angle changes sign, so crossing there swaps one end stop for the other.
float armAngle(glm::vec2 pointer, glm::vec2 pivot) {
    glm::vec2 d = pointer - pivot;
    float a = std::atan2(d.x, d.y) * kRadToDeg - 1;
    return std::clamp(a, kArmMin, kArmMax);
}

}  // namespace rotation

namespace {

// The entry that carries the music; the others are effects.
constexpr int kMusicEntry = 3;

// Compares the exact node, so a collider on a child of the control doesn't count, and a missing
// control matches nothing.
bool owns(const engine::Node* control, const engine::Collider2D* hit) {
    return control && hit && hit->node() == control;
}

}  // namespace

void RecordPlayerLevel::awake() {
    disk = node()->child(0);
    switchBtn = node()->child(1);
    arm = node()->child(2);
    // A missing child is only logged; the level keeps running, which is why later uses of these
    // handles test them first.
    if (!disk || !switchBtn || !arm)
        engine::log::error("RecordPlayerLevel on '" + node()->path() +
                           "' needs the disk, the switch and the arm as children 0, 1 and 2");
    // The slider's starting value is the mark to beat: until it is exceeded, the sounds keep the
    // volumes they came with.
    SliderValue = audioSlider ? audioSlider->value() : 0;
}

void RecordPlayerLevel::start() {
    bool soundOn = GlobalValues::IsSound() != 0, musicOn = GlobalValues::IsMusic() != 0;
    // Muting is separate from volume, so raising the slider later doesn't make a switched-off
    // sound audible.
    for (std::size_t i = 0; i < RecoderSounds.size(); ++i)
        if (engine::AudioSource* s = RecoderSounds[i].get())
            s->setMute(int(i) == kMusicEntry ? !musicOn : !soundOn);
}

void RecordPlayerLevel::update() {
    engine::Engine& eng = engine::app();
    if (isOn && disk)
        disk->setLocalEulerAngles(disk->localEulerAngles() +
                                  glm::vec3(0, 0, rotationSpeed * eng.time().deltaTime));
    // SliderValue holds the highest value so far: moving from 0.5 to 0.8 and back to 0.3 leaves
    // the sounds at 0.8. The pointer is handled further down, so a slide is heard from the next
    // frame.
    if (audioSlider && audioSlider->value() > SliderValue) {
        SliderValue = audioSlider->value();
        for (std::size_t i = 1; i < RecoderSounds.size(); ++i)
            if (engine::AudioSource* s = RecoderSounds[i].get()) s->setVolume(SliderValue);
    }

    engine::Input& input = eng.input();
    glm::vec2 pointer = input.pointerPosition();
    if (input.pointerPressedThisFrame()) {
        pressed_ = rotation::pressReachesWorld(pointer) ? controlAt(pointer) : Control::None;
        // Remembering the press position means a still pointer moves nothing: the arm waits for
        // the first movement, while the slider answers the press itself.
        lastPointer_ = pointer;
        if (pressed_ == Control::Slider) slideTo(pointer);
    } else if (input.pointerHeld() && pointer != lastPointer_) {
        lastPointer_ = pointer;
        if (pressed_ == Control::Arm) OnArmDrag();
        if (pressed_ == Control::Slider) slideTo(pointer);
    }
    if (input.pointerReleasedThisFrame() || !input.pointerHeld()) {
        // The click is judged before pressed_ is cleared, and needs the pointer still on the
        // switch, so sliding off cancels it.
        if (pressed_ == Control::Switch && controlAt(pointer) == Control::Switch) SwitchOnOff();
        pressed_ = Control::None;
    }
}

RecordPlayerLevel::Control RecordPlayerLevel::controlAt(glm::vec2 screen) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return Control::None;
    glm::vec2 world(cam->screenToWorld(screen));
    // The needle and the grooves' zones lie over the arm: look through them for a control.
    for (engine::Collider2D* hit : engine::app().physics().overlapPointAll(world)) {
        if (owns(switchBtn.get(), hit)) return Control::Switch;
        if (owns(arm.get(), hit)) return Control::Arm;
        if (audioSlider && owns(audioSlider->node(), hit)) return Control::Slider;
    }
    return Control::None;
}

void RecordPlayerLevel::slideTo(glm::vec2 screen) {
    engine::Camera* cam = engine::Camera::main();
    engine::Slider* slider = audioSlider.get();
    if (!cam || !slider) return;
    engine::Node* track = slider->node();
    glm::vec3 local = track->inverseTransformPoint(cam->screenToWorld(screen));
    auto* box = track->getComponent<engine::BoxCollider2D>();
    float width = box ? std::abs(box->size.x) : 1;
    // Loud is to the right on screen, whichever way the object is drawn.
    float side = track->right().x < 0 ? -1.f : 1.f;
    // The track's centre is 0.5. On a track 4 wide, local x = 1 gives 1 / 4 + 0.5 = 0.75, or 0.25
    // when the track is mirrored. The knob reverses the sum, using the value read back from the
    // slider.
    slider->setNormalizedValue(std::clamp(side * local.x / width + 0.5f, 0.f, 1.f));
    if (engine::Node* knob = track->child(0))
        knob->setLocalPosition({side * (slider->normalizedValue() - 0.5f) * width, 0, 0});
}

void RecordPlayerLevel::SwitchOnOff() {
    // Returning here keeps a second click from restarting the sounds or holding the music twice.
    if (isOn) return;
    isOn = true;
    if (switchBtn) {
        if (engine::Node* off = switchBtn->child(0)) off->setActive(false);
        if (engine::Node* on = switchBtn->child(1)) on->setActive(true);
    }
    playSound(1);
    playSound(0);
    // Two tunes at once would clash: the record takes over from the game's music, which plays
    // on silently and is heard again where it has got to once the record player goes.
    if (SoundsManager* s = sounds()) {
        s->holdMusic(true);
        heldMusic_ = true;
    }
}

void RecordPlayerLevel::onDestroy() {
    // Gives back just a hold taken here: a level left without switching on doesn't touch the
    // music.
    if (SoundsManager* s = sounds(); s && heldMusic_) s->holdMusic(false);
}

void RecordPlayerLevel::OnArmDrag() {
    engine::Node* a = arm.get();
    if (!a) return;
    // The pivot is converted on each call, to compare it with the pointer in screen points.
    glm::vec2 pivot = engine::worldToScreenPoint(engine::Camera::main(), a->position());
    float angle = rotation::armAngle(engine::app().input().pointerPosition(), pivot);
    a->setLocalEulerAngles({0, 0, angle});
}

void RecordPlayerLevel::playSound(int index) {
    // The sign is tested before the cast to size_t, which would turn a negative index into a huge
    // one.
    if (index < 0 || index >= int(RecoderSounds.size())) return;
    if (engine::AudioSource* s = RecoderSounds[std::size_t(index)].get()) s->play();
}

void RecordPlayerLevel::describe(engine::TypeBuilder<RecordPlayerLevel>& t) {
    using R = RecordPlayerLevel;
    t.field("rotationSpeed", &R::rotationSpeed)
        .field("audioSlider", &R::audioSlider)
        .field("RecoderSounds", &R::RecoderSounds)
        .field("disk", &R::disk)
        .field("switchBtn", &R::switchBtn)
        .field("arm", &R::arm)
        .field("isOn", &R::isOn)
        .field("SliderValue", &R::SliderValue)
        .method("SwitchOnOff", &R::SwitchOnOff)
        .method("OnArmDrag", &R::OnArmDrag);
}

}  // namespace game
