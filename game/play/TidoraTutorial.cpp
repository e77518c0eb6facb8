/*
 * Plays the guided scene as a chain of timed steps: a step starts its tweens and then has the
 * scheduler call the next one by name. Drops come in from outside through `piecePlaced`, and the
 * count it raises decides when the skip button grows in and when the tutorial ends. The timed
 * ending and the skip button meet in `SkipTutorial`, where `handedOver_` lets the first of them
 * through.
 */
#include "game/play/TidoraTutorial.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scheduler.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/text.h"
#include "game/play/GameController.h"
#include "game/state/SoundsManager.h"

namespace game {

using engine::Ease;

engine::Handle<TidoraTutorial> TidoraTutorial::instance;
bool TidoraTutorial::isStart = false;

namespace {

// Where the ObjAnim picture keeps its own pieces: the ones the player moves.
bool keptPiece(int i) {
    // The same index is kept in both lists: `Obj_anim` leaves child 1 of `Base` visible and child
    // 1 of `Ref` untouched.
    return i == 1 || i == 7 || i == 13;
}

}  // namespace

void TidoraTutorial::start() {
    // Static, so it can still be true from an earlier tutorial; the pieces have to wait until this
    // one's hand moves.
    isStart = false;
    instance = this;
    gameController = GameController::find();
    SetInstruction(" Tutorial ");
    if (engine::Node* parent = node()->parent())
        engine::app().tweens().moveTo(*node(), parent->position(), 1.5f).setEase(Ease::Spring);
    // Without `Base` the count is 0: both picture loops run zero times, but the chain still
    // reaches the hand.
    childCount = Base ? Base->childCount() : 0;
    if (!Base) engine::log::error("TidoraTutorial on '" + node()->path() + "' has no Base");
    engine::app().scheduler().invoke(*this, "ObjAnim", 2);
}

void TidoraTutorial::ObjAnim() {
    auto& tweens = engine::app().tweens();
    // Piece i has grown by 0.5 + 0.02 * i s, and `Obj_anim` starts shrinking it at 0.5 + 0.1 * i s
    // at the earliest, so the two scale tweens on one piece don't overlap.
    for (int i = 0; i < childCount; ++i)
        if (engine::Node* piece = Base ? Base->child(i) : nullptr)
            tweens.scaleTo(*piece, glm::vec3(1), 0.5f).setDelay(0.02f * i).setEase(Ease::Spring);
    engine::app().scheduler().invoke(*this, "Obj_anim", 0.5);
    SetInstruction(" Drag item to Place ");
}

void TidoraTutorial::Obj_anim() {
    auto& tweens = engine::app().tweens();
    for (int i = 0; i < childCount; ++i) {
        if (keptPiece(i)) continue;
        if (engine::Node* ref = Ref ? Ref->child(i) : nullptr)
            tweens.scaleTo(*ref, glm::vec3(1), 0.5f).setDelay(0.1f * i).setEase(Ease::Spring);
        if (engine::Node* piece = Base ? Base->child(i) : nullptr)
            tweens.scaleTo(*piece, glm::vec3(0), 0.5f).setDelay(0.1f * i).setEase(Ease::Spring);
    }
    // A fixed delay, whatever the number of pieces: piece 14 starts its swap at 1.4 s and ends at
    // 1.9 s, after the hand has appeared.
    engine::app().scheduler().invoke(*this, "HandDragAnim", 1.5);
}

void TidoraTutorial::HandDragAnim() {
    if (engine::Node* hand = Hand.get()) {
        hand->setActive(true);
        if (HandPos)
            engine::app()
                .tweens()
                .moveTo(*hand, HandPos->position(), 1)
                .setEase(Ease::Linear)
                .setLoopPingPong(0);
    }
    // Set outside the test for `Hand`, so the pieces respond in a scene without one too.
    isStart = true;
}

void TidoraTutorial::SetInstruction(std::string Msg) {
    engine::Text* line = Instructions.get();
    if (!line) return;
    line->text = std::move(Msg);
    engine::app()
        .tweens()
        .punchScale(*line->node(), glm::vec3(0.2f), 1)
        .setDelay(1)
        .setEase(Ease::Spring);
}

void TidoraTutorial::piecePlaced() {
    // Each piece is fixed once (TutorialDrag::take), so no timing of the player's drags can
    // leave a placed piece uncounted or count one twice.
    setSetObjs(Objcount + 1);
}

void TidoraTutorial::setSetObjs(std::int32_t value) {
    Objcount = value;
    // A fourth piece would bring 4 here; `completed_` keeps it from running the ending again.
    if (value >= 3) {
        if (completed_) return;
        completed_ = true;
        onComplete();
        return;
    }
    if (value == 1 && skipBtn)
        engine::app().tweens().scaleTo(*skipBtn, glm::vec3(1), 1).setDelay(2).setEase(Ease::Spring);
}

void TidoraTutorial::onComplete() {
    if (Hand) Hand->setActive(false);
    if (SoundsManager* s = SoundsManager::controller.get()) s->completionSound();
    if (skipBtn) engine::app().tweens().scaleTo(*skipBtn, glm::vec3(0), 1).setEase(Ease::Spring);
    SetInstruction("Let Play The Game");
    engine::app().scheduler().invoke(*this, "SkipTutorial", 1.5);
}

void TidoraTutorial::SkipTutorial() {
    // The skip button stays clickable while it shrinks after the third drop: a click then and
    // the timed call would each load a level.
    if (handedOver_) return;
    handedOver_ = true;
    // Before the third drop this is the skip button, which clicks like every button; the
    // hand-over after it follows the completion sound and stays quiet.
    if (!completed_)
        if (SoundsManager* s = SoundsManager::controller.get()) s->click();
    // A click on the button within 1.5 s of the third drop gets here first, while the timed call
    // is still pending.
    engine::app().scheduler().cancelInvoke(*this, "SkipTutorial");
    if (GameController* gc = gameController.get())
        gc->skipTutorial();
    else
        engine::log::error("TidoraTutorial on '" + node()->path() +
                           "' has no GameController to hand over to");
}

void TidoraTutorial::describe(engine::TypeBuilder<TidoraTutorial>& t) {
    using T = TidoraTutorial;
    // Writing the property `SetObjs` goes through the setter with its effects; writing the field
    // `Objcount` changes the number alone.
    t.field("gameController", &T::gameController)
        .field("Hand", &T::Hand)
        .field("HandPos", &T::HandPos)
        .field("Instructions", &T::Instructions)
        .field("skipBtn", &T::skipBtn)
        .field("Base", &T::Base)
        .field("Ref", &T::Ref)
        .field("childCount", &T::childCount)
        .field("Objcount", &T::Objcount)
        .property("SetObjs", &T::getSetObjs, &T::setSetObjs)
        .method("ObjAnim", &T::ObjAnim)
        .method("Obj_anim", &T::Obj_anim)
        .method("HandDragAnim", &T::HandDragAnim)
        .method("SetInstruction", &T::SetInstruction)
        .method("onComplete", &T::onComplete)
        .method("SkipTutorial", &T::SkipTutorial);
}

}  // namespace game
