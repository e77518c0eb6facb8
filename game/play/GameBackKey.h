// The back key of the game scene (Escape on a desktop, the back key on a phone).
//
// It does what the screen's own back or close control would do, for whatever is on top:
//   - a panel or dialog open: closed as its close control closes it (the exit question stays,
//     the rate prompt is put off without rating or opening anything, the settings close, the
//     time-over panel is declined);
//   - the completion panel: home, as its home button;
//   - the hint picture or the icon menu: closed;
//   - the level (or the tutorial) in play: the "Leave Level?" question, as the back button.
// While the loading screen is up, while a finished level is held in view before its panel, and
// when nothing answers, it does nothing; nor while a full-screen card of the run-wide objects
// (an ad) covers the scene, whose own back key it is. It never quits the game.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace game {

class GameController;
class TransitionEffect;

// What is open in the game scene, top-most first in the order the fields are listed.
struct GameScreenState {
    bool loading = false;  // the loading screen covers everything
    bool exitOpen = false;
    bool rateOpen = false;
    bool settingsOpen = false;
    bool timeOverOpen = false;
    bool completionOpen = false;
    bool levelHeld = false;  // finished, its panel not up yet
    bool hintOpen = false;
    bool menuOpen = false;
};

enum class BackAction {
    None,
    StayInLevel,   // the exit question's stay
    PutOffRating,  // the rate prompt closed, no rating given
    CloseSettings,
    DeclineTime,  // the time-over panel's "No Thanks"
    GoHome,       // the completion panel's home
    CloseHint,
    CloseMenu,
    AskToLeave,  // the back button: the exit question
};

BackAction backAction(const GameScreenState& state);

class GameBackKey : public engine::Behaviour {
  public:
    engine::Handle<GameController> controller;    // found when it starts, if not set
    engine::Handle<TransitionEffect> transition;  // the controller's, if not set

    GameScreenState state() const;
    void OnBack();  // what the key does; also callable by name

    bool coveredFromAbove() const;

    void start() override;
    void update() override;
    static void describe(engine::TypeBuilder<GameBackKey>& t);
};

}  // namespace game
