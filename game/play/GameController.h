// The level play controller of the game scene ("DiveriZevo").
//
// It sits on the scene's main camera object, where the mechanics of a level (through the
// narrow `LevelPlay`, game/mechanics/LevelPlay.h) and the tutorial find it when they are
// created. It loads the current level from the catalogue under the background, slides it in, pops
// its items in, counts what the mechanics report through `SetObjs` and `Taken`, and on completion
// stores the level, advances the current level and hands over to the transition object. It never
// calls a mechanic: they report to it.
//
// The play canvas takes the shape of the level in play: a level laid out for a phone held upright
// (a generated or daily level made in a tall window, its root taller than wide) is played on the
// canvas's upright layout, every other level (the authored ones, the tutorial) on the landscape
// one, whatever the window's shape, so an authored level in a tall window stays whole. The
// canvas's `uprightResolution` is set only while an upright level is in play.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/services/analytics_service.h"
#include "game/mechanics/LevelPlay.h"
#include "game/state/LevelProgress.h"

namespace engine {
class Animation;
class Image;
class Node;
class Text;
class Template;
}  // namespace engine

namespace game {

class ModelInfo;
class TransitionEffect;

class GameController : public LevelPlay {
  public:
    // --- settings (given in the scene) --------------------------------------------------------
    engine::Handle<engine::Node> Background;
    engine::Handle<engine::Text> HintCounterText;
    engine::Handle<engine::Node> HintBtn;
    engine::Handle<engine::Node> HintPnl;
    engine::Handle<engine::Node> Hint;
    std::vector<engine::Handle<engine::Node>> hintPnlPos;  // 0: shown, 1: hidden
    engine::Handle<engine::Node> TutorialObj;
    std::shared_ptr<engine::Template> TutorialLevel;
    engine::Handle<TransitionEffect> Transition;
    engine::Handle<engine::Node> soundBtnOn, MusicBtnOn, soundBtnOff, MusicBtnOff;
    engine::Handle<engine::Node> menuIcons;
    engine::Handle<engine::Node> loadingPnl;
    engine::Handle<engine::Text> LevelLabel;  // "Level 8" in the top bar while a level plays

    // --- run-time state, read by the mechanics ------------------------------------------------
    // What the mechanics read and keep (levelNode, LevelReference, ChildReference, modelInfo,
    // islvlPlaying, Taken, sequenceTack): LevelPlay.h.
    std::int32_t TotalObj = 0;
    std::int32_t Objcount = 0;
    engine::Handle<TransitionEffect> TransEffect;
    std::int32_t Cur_level = 0;  // model number
    bool isHintUse = false;
    bool isHintShown = false;     // the hint picture is in view (until closed or it goes itself)
    std::int32_t wrongMoves = 0;  // refused drops and out-of-turn presses in this level
    engine::Handle<engine::Animation> animator;  // the level's own animation
    bool isAnimStarted = false;
    bool isObjectActive = false;

    // The placed count; setting it to `TotalObj` completes the level.
    std::int32_t getSetObjs() const override { return Objcount; }
    void setSetObjs(std::int32_t value) override;

    // A mechanic refused a move (a drop on the wrong place, an item pressed out of turn).
    void WrongMove() override;
    // What the player did in this level so far, which decides its stars.
    LevelResult result() const { return {wrongMoves, isHintUse}; }

    // A mechanic's level is solved and its completion follows a moment later (a click-rotation
    // level waits a second): the level is held from now on, as OnComplete holds it.
    void LevelSolved() override;
    void OnComplete() override;
    void Completed();       // stores the level; the panel follows the celebration
    void showCompletion();  // the completion panel, once the celebration has been seen
    void skipTutorial();
    void ShowTutorial();
    void activeskip();
    void Lvl_initialization();
    void itemsAnimation();
    void SetLevelPref(std::int32_t Level);

    // Bound to controls of the scene.
    void Back();
    void GetHint();
    void BackHint();
    void ResetHint();
    void hideHint();
    void SoundOn();
    void SoundOff();
    void MusicOn();
    void MusicOff();
    void openIconMenus();
    // Entry points for the scene's own animations.
    void LOADING();
    void OnStart();
    void TutorialPNl();

    // The controller on the current scene's main camera object, or null.
    static GameController* find();

    // What the top bar says for catalogue position `position`: "Level " and the position plus one.
    static std::string levelLabel(int position);

    void start() override;
    void update() override;
    static void describe(engine::TypeBuilder<GameController>& t);

  private:
    engine::Image* hintPicture() const;  // the hint panel's picture, if the panel has one
    engine::Routine loadingRoutine();
    // Creates the level at catalogue position `position`, or the next one that can be played;
    // false when no position of the catalogue has a level.
    bool createLevel(int position);
    // The play canvas laid out for `level`'s shape (above); null: landscape.
    void fitCanvasTo(const engine::Node* level);
    void progression(engine::ProgressionStatus status, int score);

    // The play canvas's upright reference as the scene gives it, taken before the first fit.
    bool sceneCanvasTaken_ = false;
    glm::vec2 sceneUpright_{0, 0};
};

}  // namespace game
