// The hand demo shown the first time a player meets a kind of level.
//
// It watches the level in play (`LevelPlay`). Once a new level has come in and settled, and the
// player has not touched anything yet, it asks the level's mechanic for its demo gesture
// (`Mechanic::demo`: press this item, bring it there; or click it; or wipe along a path) and,
// unless that kind has been shown before, plays it wordlessly on the level's own items: the
// first-run tutorial's hand pops in on the item, carries a see-through copy of it to where it
// goes (or taps it, or wipes), and lets go; twice. Any touch, or the level ending, stops it at
// once. The kind is stored as shown ("KindDemo" + the kind's key, e.g. "KindDemoside-zones")
// when the demo starts, so each kind is shown once. It knows no mechanic by name.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "game/mechanics/Mechanic.h"

namespace engine {
class Node;
}

namespace game {

class LevelPlay;

class KindDemo : public engine::Behaviour {
  public:
    static constexpr float kSettleSeconds = 0.8f;  // after the level has stopped moving
    static constexpr int kRounds = 2;

    // --- settings ---------------------------------------------------------------------------
    engine::Handle<engine::Node> Hand;   // the pointing hand, its fingertip at its pivot
    engine::Handle<engine::Node> Ghost;  // the see-through copy of the item it carries

    // The stored key of a kind: "KindDemo" + its key.
    static std::string key(const Mechanic& mechanic);

    bool showing() const { return showing_; }
    void stop();

    void update() override;
    static void describe(engine::TypeBuilder<KindDemo>& t);

  private:
    void begin(const SolveMove& move);
    void hide();
    engine::Routine play(SolveMove move);

    engine::Handle<LevelPlay> play_;
    engine::Handle<engine::Node> level_;  // the level last seen in play
    float settled_ = 0;                   // seconds it has lain still
    bool decided_ = false;                // this level has had its chance
    bool touched_ = false;                // the player pressed since it came
    bool showing_ = false;
};

}  // namespace game
