// The needle at the tip of the record player's tone arm.
//
// While the player is on, touching the zone named "Right Channel" plays the right-groove sound
// (RecoderSounds entry 3) on arriving and on leaving, "Wrong Channel" the wrong-groove sound
// (entry 2). Resting on the right zone counts down `timeCheck`; the countdown pauses off it and
// is never reset, so 2.5 seconds on the right groove in all complete the level, once, through
// the rotation controller. With the player off, contacts do nothing at all.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace game {

class RecordPlayerLevel;
class RotatorGameController;

class CollisionDetection : public engine::Behaviour {
  public:
    engine::Handle<RecordPlayerLevel> recordPlayer;  // setting
    float timeCheck = 2.5f;
    bool isStaying = false;
    bool isCompleted = false;
    engine::Handle<RotatorGameController> gameController;

    void awake() override;
    void update() override;
    void onTriggerEnter2D(engine::Collider2D& other) override;
    void onTriggerStay2D(engine::Collider2D& other) override;
    void onTriggerExit2D(engine::Collider2D& other) override;
    static void describe(engine::TypeBuilder<CollisionDetection>& t);

  private:
    bool playerOn() const;
    void zoneSound(const engine::Collider2D& other);
};

}  // namespace game
