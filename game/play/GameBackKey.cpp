/*
 * Turns a back press into the one thing the game scene should do for whatever is on top. Once a
 * frame the input is polled; a press not covered by a card of the keep-alive scene goes to OnBack.
 * There state() reads the panels of the transition object and the flags of the controller into a
 * plain snapshot, backAction() picks one action from it, and the switch calls the matching
 * control. Nothing is remembered between presses, so closing two stacked things takes two presses.
 */
#include "game/play/GameBackKey.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "game/play/GameController.h"
#include "game/play/TransitionEffect.h"

namespace game {

namespace {

// Active in the hierarchy, not just itself: a panel left on under a switched-off parent counts as
// closed.
bool open(const engine::Handle<engine::Node>& panel) {
    return panel && panel->activeInHierarchy();
}

}  // namespace

// The order of the tests is the priority: with the settings and the icon menu both open the answer
// is CloseSettings, and the menu waits for the next press.
BackAction backAction(const GameScreenState& s) {
    if (s.loading) return BackAction::None;
    if (s.exitOpen) return BackAction::StayInLevel;
    if (s.rateOpen) return BackAction::PutOffRating;
    if (s.settingsOpen) return BackAction::CloseSettings;
    if (s.timeOverOpen) return BackAction::DeclineTime;
    if (s.completionOpen) return BackAction::GoHome;
    // Tested after the completion panel, so home still works if the blocker is catching touches
    // under it, and before the hint and menu, which a held level keeps out of reach.
    if (s.levelHeld) return BackAction::None;
    if (s.hintOpen) return BackAction::CloseHint;
    if (s.menuOpen) return BackAction::CloseMenu;
    return BackAction::AskToLeave;
}

void GameBackKey::start() {
    if (!controller) controller = GameController::find();
    // Taken from the controller, so the controller has to be looked up first.
    if (!transition && controller) transition = controller->Transition;
    if (!controller || !transition)
        engine::log::warning("GameBackKey on '" + node()->path() +
                             "' has no GameController or TransitionEffect; the back key does "
                             "nothing here");
}

GameScreenState GameBackKey::state() const {
    GameScreenState s;
    if (TransitionEffect* t = transition.get()) {
        s.exitOpen = open(t->exitPanel);
        s.rateOpen = open(t->RateUSPnl);
        s.settingsOpen = open(t->settingPanel);
        s.timeOverOpen = open(t->GameOverPnl);
        s.completionOpen = open(t->CompletionPnl);
        engine::Node* blocker = t->Panel ? t->Panel->child(0) : nullptr;
        auto* image = blocker ? blocker->getComponent<engine::Image>() : nullptr;
        // The first child of Panel is the touch blocker; its image catching touches is read as the
        // sign of a held level.
        s.levelHeld = open(t->Panel) && image && image->raycastTarget;
    }
    if (GameController* g = controller.get()) {
        s.loading = open(g->loadingPnl);
        s.hintOpen = g->isHintShown;
        s.menuOpen = g->isObjectActive;
    }
    return s;
}

void GameBackKey::OnBack() {
    TransitionEffect* t = transition.get();
    GameController* g = controller.get();
    // Without this, a state with no handles would read as plain play and lead to AskToLeave on a
    // null transition.
    if (!t || !g) return;
    switch (backAction(state())) {
        case BackAction::None:
            break;
        case BackAction::StayInLevel:
            t->ExitClose();
            break;
        case BackAction::PutOffRating:
            t->putOffRating();
            break;
        case BackAction::CloseSettings:
            t->closeSettingPanel();
            break;
        case BackAction::DeclineTime:
            t->GetTimeLater();
            break;
        case BackAction::GoHome:
            t->GoHome();
            break;
        case BackAction::CloseHint:
            g->BackHint();
            break;
        case BackAction::CloseMenu:
            // A toggle, but reached just when isObjectActive is true, so here it closes.
            g->openIconMenus();
            break;
        case BackAction::AskToLeave:
            t->openPanel(t->exitPanel);
            break;
    }
}

bool GameBackKey::coveredFromAbove() const {
    // A full-screen card of the run-wide objects (an ad) lies over the scene: the key is its.
    glm::vec2 centre = glm::vec2(engine::app().screenSize()) * 0.5f;
    engine::Node* hit = engine::app().events().raycast(centre);
    return hit && hit->scene() == &engine::app().keepAliveScene();
}

void GameBackKey::update() {
    if (engine::app().input().backPressedThisFrame() && !coveredFromAbove()) OnBack();
}

void GameBackKey::describe(engine::TypeBuilder<GameBackKey>& t) {
    t.field("controller", &GameBackKey::controller)
        .field("transition", &GameBackKey::transition)
        .method("OnBack", &GameBackKey::OnBack);
}

}  // namespace game
