/*
 * Runs one level from scene start to stored result. start() shows the loading panel, then either
 * the tutorial or Lvl_initialization, which settles the position, lets a daily or generated level
 * take its place, builds the template under Background and slides it in. From there the mechanics
 * drive it: the placed count reaching TotalObj calls OnComplete, which holds the level, waits for
 * the level's own animation if it has one, and passes to Completed. That stores progress at once
 * and schedules the panel. Cur_level and levelNode are set by createLevel, and the later steps
 * rely on them.
 */
#include "game/play/GameController.h"

#include <optional>

#include "engine/animation/animation.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/services/services.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/mechanics/LevelChecks.h"
#include "game/play/Celebration.h"
#include "game/play/TransitionEffect.h"
#include "game/services/Toast.h"
#include "game/state/DailyPuzzle.h"
#include "game/state/GeneratedLevels.h"
#include "game/state/GeneratedRoad.h"
#include "game/state/GlobalValues.h"
#include "game/state/LevelProgress.h"
#include "game/state/ModelInfo.h"
#include "game/state/ModelsTrackingList.h"
#include "game/state/ResourcePaths.h"
#include "game/state/SettingSwitches.h"
#include "game/state/SoundsManager.h"

namespace game {

using engine::Ease;
using engine::Node;

namespace {

// Analytics names a level's progression "RuduviZivur" + model number.
constexpr const char* kProgression = "RuduviZivur";

// A scene loaded without a catalogue plays the game's own order; said once.
void noteMissingCatalogue() {
    static bool said = false;
    if (said || ModelsTrackingList::instance) return;
    said = true;
    engine::log::error(
        "There is no level catalogue (ModelsTrackingList) in the scene; "
        "using the game's own order");
}

// The daily level, or a generated level past the authored ones, is made (or found made) and
// handed to createLevel as a template; the label names it. Without it the catalogue's level is
// played, so the player is never left without one.
std::optional<std::string> handOverGenerated() {
    // Cleared before anything can return, so the number of an earlier generated level does not
    // carry over to a catalogue level.
    LevelProgress::playingGenerated = -1;
    std::string why;
    if (DailyPuzzle::playing != 0) {
        const DailyDate day{DailyPuzzle::playing};
        if (auto path = DailyPuzzle::prepare(day, why)) {
            generated::playTemplate(*path);
            return "Daily puzzle";
        }
        engine::log::error("The daily level of " + std::to_string(day.yyyymmdd) +
                           " cannot be played: " + why);
        // Completed and the skip button both look at this value; left set, the catalogue level
        // played instead would be recorded as the day's puzzle.
        DailyPuzzle::playing = 0;
        return std::nullopt;
    }
    if (auto n = LevelProgress::generatedToPlay()) {
        if (auto path = GeneratedRoad::prepare(*n, why)) {
            generated::playTemplate(*path);
            // Set once the template has been handed over, so a failed preparation leaves -1 in
            // place.
            LevelProgress::playingGenerated = n->value;
            // Numbering runs on from the catalogue: with 100 catalogue levels and a value of 3,
            // the position is 103 and the label reads "Level 104".
            return GameController::levelLabel(LevelProgress::count() + n->value);
        }
        engine::log::error("Generated level " + std::to_string(n->value) +
                           " cannot be played: " + why + "; playing the catalogue's level");
    }
    return std::nullopt;
}

}  // namespace

GameController* GameController::find() {
    // Null as well when the scene's LevelPlay is some other kind, so callers have to check.
    return dynamic_cast<GameController*>(LevelPlay::find());
}

std::string GameController::levelLabel(int position) {
    return "Level " + std::to_string(position + 1);
}

// --- scene start ------------------------------------------------------------------------------

engine::Routine GameController::loadingRoutine() {
    setActive(loadingPnl, true);
    co_await engine::WaitForSeconds(1);
    setActive(loadingPnl, false);
}

void GameController::LOADING() {
    // A second call restarts the full second; otherwise the earlier routine would still be running
    // and would close the panel too soon.
    engine::app().scheduler().stop(*this, "Loading");
    engine::app().scheduler().start(*this, "Loading", loadingRoutine());
}

void GameController::OnStart() {
    setActive(loadingPnl, false);
}

void GameController::start() {
    LOADING();

    setting_switches::showStored({soundBtnOn, soundBtnOff}, {MusicBtnOn, MusicBtnOff});

    engine::app().input().setMultiTouchEnabled(false);

    // Has to come before the branch below: both the level setup and the tutorial reach the panels
    // through TransEffect, not through Transition.
    TransEffect = Transition;
    if (TransEffect)
        TransEffect->EffectType("OnStart");
    else
        engine::log::error("GameController on '" + node()->path() +
                           "' has no Transition; the level has no panels");

    // The stored flag is true once the tutorial has been passed; skipTutorial sets it.
    if (Prefs::LittleTutorial())
        Lvl_initialization();
    else
        ShowTutorial();
}

// --- the level --------------------------------------------------------------------------------

void GameController::fitCanvasTo(const Node* level) {
    Node* root = Background ? Background->root() : nullptr;
    auto* canvas = root ? root->getComponent<engine::Canvas>() : nullptr;
    if (!canvas) return;
    // Read a single time, because the assignment further down overwrites the same field and a
    // later read would return this method's own value.
    if (!sceneCanvasTaken_) {
        sceneCanvasTaken_ = true;
        sceneUpright_ = canvas->uprightResolution;
    }
    // No level gives size 0 by 0, which is not taller than wide and so falls to landscape; a
    // square level does too.
    const glm::vec2 size = level ? level->size() : glm::vec2(0);
    const bool upright = size.y > size.x;
    // Upright in a tall window, and in a wide one too (pillarboxed), so the level stays whole.
    const bool sceneHasOne = sceneUpright_.x > 0 && sceneUpright_.y > 0;
    // A 1920 by 1080 level clears the resolution to zero. A 1080 by 1920 one uses the scene's own
    // upright resolution if both its sides are positive, else 1080 by 1920 itself.
    canvas->uprightResolution = !upright ? glm::vec2(0) : sceneHasOne ? sceneUpright_ : size;
    canvas->holdUpright = upright;
    // Now, so that the level's slide starts from the canvas it is shown on.
    canvas->refresh();
}

bool GameController::createLevel(int position) {
    // A generated level handed in to be played (or proven) in place of the catalogue's.
    if (std::optional<std::string> made = generated::takeTemplateToPlay()) {
        auto templ = engine::app().resources().templ(*made);
        engine::LoadReport built;
        Node* level = templ ? engine::instantiate(*templ, Background.get(), &built) : nullptr;
        if (!level) {
            engine::log::error("Generated level " + *made + " could not be built: " + built.text());
            // A handed-in level that fails to build ends the attempt here; the catalogue search
            // below is not tried.
            return false;
        }
        Cur_level = generated::kGeneratedModel;
        // Hidden because there is no catalogue position to show; Lvl_initialization turns it back
        // on when handOverGenerated supplied a label.
        if (Node* label = LevelLabel ? LevelLabel->node() : nullptr) label->setActive(false);
        levelNode = level;
        return true;
    }
    noteMissingCatalogue();
    const int count = LevelProgress::count();
    // Tries as many positions as the catalogue has, starting with the one asked for, and stops at
    // the first that builds. An empty catalogue skips the loop and returns false.
    for (int k = 0; k < count; ++k) {
        // Widened to 64 bits before adding, so a position near the top of the int range cannot
        // overflow.
        int p = LevelProgress::wrap(std::int64_t(position) + k).value;
        int model = LevelProgress::modelAt({p}).value;
        std::string path = levelTemplatePath(model);
        // Only the level asked for is reported; the search past it is quiet.
        auto report = [&](const std::string& why) {
            if (k == 0) engine::log::error(why);
        };
        Node* level = nullptr;
        if (model < 0) {
            report("Catalogue position " + std::to_string(p) +
                   " has no model number; it cannot be played");
        } else if (!templateExists(path)) {
            report("Level at catalogue position " + std::to_string(p) +
                   " is not authored: no template at Resources/" + path + ".json");
        } else if (auto templ = engine::app().resources().templ(path)) {
            engine::LoadReport built;
            level = engine::instantiate(*templ, Background.get(), &built);
            // Logged for whichever position was tried, unlike the two reports above, since a
            // template that exists but will not build is a content error.
            if (!level)
                engine::log::error("Level template Resources/" + path +
                                   ".json could not be built: " + built.text());
        }
        if (!level) continue;

        if (p != position) {
            // Played in its place, and counted as the current level, so completing it moves on
            // instead of coming back to the gap.
            engine::log::warning("Playing catalogue position " + std::to_string(p) +
                                 " instead of " + std::to_string(position));
            // A level the player picked changes just the pick; stored progress moves when the
            // current level itself was being played.
            if (GlobalValues::isLevelSelected)
                GlobalValues::CurLevelSelected = p;
            else
                SetLevelPref(p);
        }
        Cur_level = model;
        // The position really played, which may differ from the one asked for, so the transition
        // object works from the same place as the label.
        if (TransEffect) TransEffect->levelPosition = p;
        if (Node* label = LevelLabel ? LevelLabel->node() : nullptr) {
            LevelLabel->text = levelLabel(p);
            label->setActive(true);
        }
        levelNode = level;
        return true;
    }
    return false;
}

void GameController::Lvl_initialization() {
    if (!Background) {
        engine::log::error("GameController on '" + node()->path() +
                           "' has no Background; no level can be shown");
        return;
    }
    // A picked level wins over stored progress.
    int position = GlobalValues::isLevelSelected ? GlobalValues::CurLevelSelected
                                                 : LevelProgress::current().value;
    if (int wrapped = LevelProgress::wrap(position).value; wrapped != position) {
        engine::log::warning("Picked catalogue position " + std::to_string(position) +
                             " is outside the catalogue; using " + std::to_string(wrapped));
        position = wrapped;
        GlobalValues::CurLevelSelected = position;
    }
    // Must precede createLevel, which looks for a handed-over template before it turns to the
    // catalogue.
    const std::optional<std::string> generatedLabel = handOverGenerated();
    if (!createLevel(position)) {
        engine::log::error("No level of the catalogue can be played");
        // With no level built, wrong moves are not counted and OnComplete returns early on its own
        // check.
        islvlPlaying = false;
        Toast::Show("Level Not Available", 2);
        return;
    }

    // After createLevel, which switches the label off for a handed-in template.
    if (Node* label = LevelLabel ? LevelLabel->node() : nullptr; label && generatedLabel) {
        LevelLabel->text = *generatedLabel;
        label->setActive(true);
    }
    // The day's puzzle has no level after it to skip to.
    if (DailyPuzzle::playing != 0 && TransEffect) setActive(TransEffect->SkipBtn, false);

    Node* level = levelNode.get();
    // Before the slide below is created, since refreshing the canvas can change the layout the
    // slide starts from.
    fitCanvasTo(level);
    modelInfo = level->getComponent<ModelInfo>();
    if (!modelInfo) {
        engine::log::error("Level '" + levelTemplatePath(Cur_level) +
                           "' has no ModelInfo on its root; using the defaults");
        modelInfo = level->addComponent<ModelInfo>();
        // The new component carries no authored total, so the count comes from Objs(); setSetObjs
        // compares the placed count with it.
        modelInfo->TotalObjs = modelInfo->Objs();
    }
    // The level's root has a fixed child order: the items first, then the reference, which is
    // looked up just when isReference says there is one.
    ChildReference = level->child(0);
    LevelReference = modelInfo->isReference ? level->child(1) : nullptr;
    TotalObj = modelInfo->TotalObjs;

    if (auto* picture = Background->getComponent<engine::Image>())
        picture->color = modelInfo->Bg_Color;

    // A hint used in an earlier level must not count against this one, as result() reads this flag
    // for the stars.
    isHintUse = false;
    if (modelInfo->isHint) {
        if (HintCounterText) setActive(HintCounterText->node()->parent(), false);
        setActive(HintBtn, true);
        // The sprite may still be empty after this; GetHint loads it again if so.
        if (engine::Image* picture = hintPicture())
            picture->sprite = engine::app().resources().load(levelImagePath(Cur_level)).sprite;
    }

    // The level travels to the background's position in two seconds, and the items pop in when it
    // arrives, not while it is moving.
    engine::app()
        .tweens()
        .moveTo(*level, Background->position(), 2)
        .setEase(Ease::Spring)
        .setOnComplete(*this, "itemsAnimation");

    // Sent after the build because the event name contains Cur_level, which createLevel has just
    // set.
    progression(engine::ProgressionStatus::Start, 0);
}

void GameController::itemsAnimation() {
    // Levels without isscaling keep their items at the scale they were authored with.
    if (!modelInfo || !modelInfo->isscaling) return;
    Node* groups = levelNode ? popInRoot(*levelNode) : nullptr;
    if (!groups) return;
    auto& tweens = engine::app().tweens();
    // The delay restarts with each group, so groups pop side by side while their children follow
    // one another: child 0 starts at once, child 3 after 0.3 seconds and is full size at 0.5.
    for (auto& group : groups->children())
        for (int j = 0; j < group->childCount(); ++j)
            tweens.scaleTo(*group->child(j), glm::vec3(1), 0.2f)
                .setDelay(j * 0.1f)
                .setEase(Ease::Spring);
}

void GameController::progression(engine::ProgressionStatus status, int score) {
    // Model number 12 is reported as "RuduviZivur12". The catalogue position is not used, so
    // reordering the catalogue does not change a level's name.
    engine::app().services().analytics().progressionEvent(
        status, kProgression + std::to_string(Cur_level), score);
}

// --- counting and completion ------------------------------------------------------------------

void GameController::setSetObjs(std::int32_t value) {
    // Stored before the comparison, so whatever OnComplete sets off already sees the final count.
    Objcount = value;
    // An exact match is needed: with a total of 8, setting 7 does nothing and setting 8 completes
    // the level.
    if (value == TotalObj) OnComplete();
}

void GameController::WrongMove() {
    // Once LevelSolved has cleared the flag, later refusals no longer change the result the stars
    // are worked out from.
    if (islvlPlaying) ++wrongMoves;
}

void GameController::LevelSolved() {
    // May run twice for one level, first from a mechanic that finishes with a delay and again from
    // OnComplete, so whatever is added here must bear repeating.
    if (!levelNode || !modelInfo) return;
    islvlPlaying = false;
    if (TransEffect) TransEffect->holdLevel();
}

void GameController::OnComplete() {
    if (!levelNode || !modelInfo) {
        // No level was built (none could be played): there is nothing to complete or store.
        engine::log::warning("OnComplete without a level; ignored");
        return;
    }
    // The level is finished from here, also while its own celebration plays: the hint, back,
    // skip and the back key must not reach it (a hint would cost a star, leaving would lose it).
    LevelSolved();
    // Without an animation of its own the level completes in this same call; with one, update()
    // finishes the job later.
    if (!modelInfo || !modelInfo->isLvlAnim) {
        Completed();
        return;
    }
    auto* anim = levelNode ? levelNode->getComponent<engine::Animation>() : nullptr;
    if (!anim || anim->clips.empty()) {
        // Nothing would ever reach its end: complete now rather than hold the level forever.
        engine::log::warning("Level '" + levelTemplatePath(Cur_level) +
                             "' sets isLvlAnim but has no animation with a clip on its root");
        Completed();
        return;
    }
    animator = anim;
    // The animation starts here, and the flag set next makes update() watch it.
    anim->setEnabled(true);
    isAnimStarted = true;
}

void GameController::update() {
    if (!isAnimStarted) return;
    engine::Animation* anim = animator.get();
    // A normalized time of 1 is the end of one full pass. An animation that has disappeared counts
    // as ended too, so the level cannot stay held waiting for it.
    if (!anim || anim->normalizedTime() >= 1) {
        // Cleared before Completed, so the next frame does not complete and store the level a
        // second time.
        isAnimStarted = false;
        Completed();
    }
}

void GameController::Completed() {
    if (auto* s = sounds()) s->completionSound();
    // The finished arrangement is held in view with a little celebration; the completion panel
    // follows. Nothing can be touched meanwhile.
    if (levelNode && ChildReference) celebrate(*levelNode, *ChildReference);
    // Worked out from the wrong moves and the hint flag: two refused drops with the hint opened
    // are passed as 2 and true. The same number goes to the panel and into storage, so they agree.
    const int earned = LevelProgress::starsFor(result());
    if (TransEffect) {
        // Has to be set before showCompletion runs, which is when the panel is opened.
        TransEffect->earnedStars = earned;
        TransEffect->holdLevel();
    }
    // The panel waits as long as the sparkles last, but the storing below does not wait: the
    // result is already kept while the celebration is still on screen.
    engine::app().scheduler().invoke(*this, "showCompletion", kCelebrationSeconds);
    progression(engine::ProgressionStatus::Complete, 1);
    engine::app().services().analytics().designEvent(
        designEventId(":RuduviZivur:Level Complete:" + std::to_string(Cur_level)));
    // The daily level and the generated levels keep their stars under their own keys. Any
    // other level is stored under its model number (a level handed in to be proven under
    // generated::kGeneratedModel, which no authored level has).
    if (DailyPuzzle::playing != 0) {
        // Tested first, so a daily level is recorded by its date even if a generated number were
        // also set. Neither this branch nor the next calls afterCompletion.
        DailyPuzzle::record({DailyPuzzle::playing}, earned);
    } else if (auto n = LevelProgress::playing()) {
        LevelProgress::completeGenerated(*n, earned);
    } else {
        // Stored by Cur_level, the model actually built, not by the position asked for, which may
        // have been a gap. The completion and its stars are written before afterCompletion runs.
        LevelProgress::markCompleted(ModelNumber{Cur_level});
        LevelProgress::recordStars(ModelNumber{Cur_level}, earned);
        LevelProgress::afterCompletion();
    }
}

void GameController::showCompletion() {
    if (TransEffect) TransEffect->EffectType("OnComplete");
}

void GameController::SetLevelPref(std::int32_t Level) {
    LevelProgress::setCurrent({Level});
}

// --- controls ---------------------------------------------------------------------------------

void GameController::Back() {
    if (auto* s = sounds()) s->click();
    // Leaving counts as a failed attempt in analytics; no stars or completion are stored on this
    // path.
    progression(engine::ProgressionStatus::Fail, 0);
    engine::app().loadScene("Home");
}

engine::Image* GameController::hintPicture() const {
    // The picture sits two levels down, first child of the first child of HintPnl. A missing step
    // gives null, which both callers check.
    Node* frame = HintPnl ? HintPnl->child(0) : nullptr;
    Node* pictureNode = frame ? frame->child(0) : nullptr;
    return pictureNode ? pictureNode->getComponent<engine::Image>() : nullptr;
}

void GameController::GetHint() {
    // The picture may have come after the level started (the web page fetches the hint pictures
    // after its first frame).
    if (engine::Image* picture = hintPicture(); picture && !picture->sprite)
        picture->sprite = engine::app().resources().load(levelImagePath(Cur_level)).sprite;
    // Reopening the hint in the same level sends no second event; the flag is cleared when the
    // next level is set up.
    if (!isHintUse) {
        isHintUse = true;
        if (HintCounterText) setActive(HintCounterText->node()->parent(), false);
        engine::app().services().analytics().designEvent(
            designEventId(":Hint Use For Level:" + std::to_string(Cur_level)));
    }
    // Switched on before the slide, so the panel is visible while it moves in.
    setActive(Hint, true);
    isHintShown = true;
    if (HintPnl && !hintPnlPos.empty() && hintPnlPos[0])
        engine::app()
            .tweens()
            .moveTo(*HintPnl, hintPnlPos[0]->position(), 0.5f)
            .setEase(Ease::Spring);
    // Left alone, the hint slides out after 7 seconds and is switched off half a second later, 7.5
    // seconds after it was opened.
    engine::app().scheduler().invoke(*this, "ResetHint", 7);
}

void GameController::ResetHint() {
    // Cleared as the slide out begins, so the back key no longer sees an open hint while the panel
    // is still moving.
    isHintShown = false;
    if (HintPnl && hintPnlPos.size() > 1 && hintPnlPos[1])
        engine::app()
            .tweens()
            .moveTo(*HintPnl, hintPnlPos[1]->position(), 0.5f)
            .setEase(Ease::Spring);
    // Matches the 0.5 second slide: switching off any earlier would make the panel vanish on its
    // way out. Change the two together.
    engine::app().scheduler().invoke(*this, "hideHint", 0.5);
}

void GameController::hideHint() {
    setActive(Hint, false);
}

void GameController::BackHint() {
    // Sets the flag and slides the panel out; switching Hint off is left to the ResetHint that
    // GetHint has already scheduled.
    isHintShown = false;
    if (HintPnl && hintPnlPos.size() > 1 && hintPnlPos[1])
        engine::app()
            .tweens()
            .moveTo(*HintPnl, hintPnlPos[1]->position(), 0.5f)
            .setEase(Ease::Linear);
}

// --- tutorial ---------------------------------------------------------------------------------

void GameController::ShowTutorial() {
    if (!TutorialLevel || !TutorialObj) {
        // Without a tutorial to run the player would wait forever; the level is played and the
        // tutorial flag left unset, so a build that has the tutorial still shows it.
        engine::log::error("GameController on '" + node()->path() +
                           "' has no TutorialLevel or TutorialObj; playing the level instead");
        Lvl_initialization();
        return;
    }
    // Keeps WrongMove from counting anything done in the tutorial towards the real level's stars.
    islvlPlaying = false;
    if (TransEffect) {
        // The touch blocker, the same first child of Panel that the back key reads, is switched
        // off so the tutorial can be played.
        if (Node* panel = TransEffect->Panel.get()) setActive(panel->child(0), false);
        setActive(TransEffect->SkipBtn, false);
    }
    TutorialObj->setActive(true);
    setActive(HintBtn, false);
    engine::LoadReport report;
    Node* tutorial = engine::instantiate(*TutorialLevel, TutorialObj.get(), &report);
    // Called before the null check on purpose of order alone: a tutorial that failed to build is
    // passed as null and simply gives the landscape layout.
    fitCanvasTo(tutorial);
    if (!tutorial) {
        engine::log::error("The tutorial level could not be built: " + report.text());
        // Goes on to the real level, and also stores the tutorial flag, so the next start skips
        // straight to play.
        skipTutorial();
    }
}

void GameController::TutorialPNl() {
    ShowTutorial();
}

void GameController::skipTutorial() {
    // The tutorial's skip button and its own timed hand-over may both arrive; only the first
    // builds the level, or a second one would lie over it.
    if (!levelNode) Lvl_initialization();
    // From now on start() goes directly to the level.
    Prefs::setLittleTutorial(true);
    islvlPlaying = true;
    setActive(TutorialObj, false);
    setActive(HintBtn, true);
    // ShowTutorial hid the skip button; it comes back 15 seconds after the hand-over.
    engine::app().scheduler().invoke(*this, "activeskip", 15);
}

void GameController::activeskip() {
    if (TransEffect) setActive(TransEffect->SkipBtn, true);
}

// --- settings ---------------------------------------------------------------------------------

void GameController::SoundOn() {
    setting_switches::flipSound({soundBtnOn, soundBtnOff}, true);
}

void GameController::SoundOff() {
    setting_switches::flipSound({soundBtnOn, soundBtnOff}, false);
}

void GameController::MusicOn() {
    setting_switches::flipMusic({MusicBtnOn, MusicBtnOff}, true);
}

void GameController::MusicOff() {
    engine::log::error(std::to_string(GlobalValues::IsMusic()));
    setting_switches::flipMusic({MusicBtnOn, MusicBtnOff}, false);
}

void GameController::openIconMenus() {
    if (!menuIcons) return;
    float to = isObjectActive ? 0.f : 1.f;
    // Flipped at once, before the 0.2 second scaling ends, so a second press during it already
    // heads the other way. The first press goes from false to a scale of 1.
    isObjectActive = !isObjectActive;
    engine::app().tweens().scaleTo(*menuIcons, glm::vec3(to), 0.2f);
}

// --- registry ---------------------------------------------------------------------------------

void GameController::describe(engine::TypeBuilder<GameController>& t) {
    using G = GameController;
    // The names here are what other code passes as strings: itemsAnimation to the tween, and
    // showCompletion, activeskip, ResetHint and hideHint to the scheduler. Renaming one means
    // changing both places. Some differ from the member, as CurrentLevel does for levelNode.
    t.field("Background", &G::Background)
        .field("CurrentLevel", &G::levelNode)
        .field("LevelReference", &G::LevelReference)
        .field("ChildReference", &G::ChildReference)
        .field("sequenceTack", &G::sequenceTack)
        .field("TotalObj", &G::TotalObj)
        .field("Objcount", &G::Objcount)
        .field("modelInfo", &G::modelInfo)
        .field("Taken", &G::Taken)
        .field("TransEffect", &G::TransEffect)
        .field("Cur_level", &G::Cur_level)
        .field("islvlPlaying", &G::islvlPlaying)
        .field("isHintUse", &G::isHintUse)
        .field("isHintShown", &G::isHintShown)
        .field("wrongMoves", &G::wrongMoves)
        .field("HintCounterText", &G::HintCounterText)
        .field("HintBtn", &G::HintBtn)
        .field("HintPnl", &G::HintPnl)
        .field("Hint", &G::Hint)
        .field("hintPnlPos", &G::hintPnlPos)
        .field("TutorialObj", &G::TutorialObj)
        .field("TutorialLevel", &G::TutorialLevel)
        .field("animator", &G::animator)
        .field("isAnimStarted", &G::isAnimStarted)
        .field("Transition", &G::Transition)
        .field("soundBtnOn", &G::soundBtnOn)
        .field("MusicBtnOn", &G::MusicBtnOn)
        .field("soundBtnOff", &G::soundBtnOff)
        .field("MusicBtnOff", &G::MusicBtnOff)
        .field("menuIcons", &G::menuIcons)
        .field("loadingPnl", &G::loadingPnl)
        .field("LevelLabel", &G::LevelLabel)
        .field("isObjectActive", &G::isObjectActive)
        .property("SetObjs", &G::getSetObjs, &G::setSetObjs)
        .method("WrongMove", &G::WrongMove)
        .method("LevelSolved", &G::LevelSolved)
        .method("OnComplete", &G::OnComplete)
        .method("Completed", &G::Completed)
        .method("showCompletion", &G::showCompletion)
        .method("skipTutorial", &G::skipTutorial)
        .method("ShowTutorial", &G::ShowTutorial)
        .method("activeskip", &G::activeskip)
        .method("Lvl_initialization", &G::Lvl_initialization)
        .method("itemsAnimation", &G::itemsAnimation)
        .method("SetLevelPref", &G::SetLevelPref)
        .method("Back", &G::Back)
        .method("GetHint", &G::GetHint)
        .method("BackHint", &G::BackHint)
        .method("ResetHint", &G::ResetHint)
        .method("hideHint", &G::hideHint)
        .method("SoundOn", &G::SoundOn)
        .method("SoundOff", &G::SoundOff)
        .method("MusicOn", &G::MusicOn)
        .method("MusicOff", &G::MusicOff)
        .method("openIconMenus", &G::openIconMenus)
        .method("LOADING", &G::LOADING)
        .method("OnStart", &G::OnStart)
        .method("TutorialPNl", &G::TutorialPNl);
}

}  // namespace game
