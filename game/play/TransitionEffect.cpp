/*
 * Runs what surrounds a level: the countdown, the completion panel, the skip button, rewarded ads,
 * the rate prompt and the ways out. Much of it is a chain of calls by name, where a scheduler
 * delay or a tween's end names the next method as registered in describe(). A finished level goes
 * from EffectType("OnComplete") through holdLevel() to openPanel(); levelScaleAnim() leads through
 * PanelPos(), buttonAnim() and starAnim() to ChkRate(). The static IsGameStart gates the
 * countdown, and isLevelHeld keeps resumeCountdown() from starting it again once the level is
 * over.
 */
#include "game/play/TransitionEffect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/services/services.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/services/RatePolicy.h"
#include "game/services/StoreLinks.h"
#include "game/services/Toast.h"
#include "game/services/appAds.h"
#include "game/state/DailyPuzzle.h"
#include "game/state/GlobalValues.h"
#include "game/state/LevelProgress.h"
#include "game/state/SoundsManager.h"

namespace game {

using engine::Ease;
using engine::Handle;
using engine::Node;

bool TransitionEffect::IsGameStart = false;

namespace {
constexpr engine::Color kUnearnedStarTint{0.66f, 0.66f, 0.72f, 1};
}

namespace {

void clickSound() {
    if (auto* s = sounds()) s->click();
}

// Takes null, so callers can pass on a child or parent lookup that found nothing.
engine::Image* imageOf(Node* n) {
    return n ? n->getComponent<engine::Image>() : nullptr;
}

void setBlack(engine::Image* img, float alpha) {
    if (img) img->color = engine::Color{0, 0, 0, alpha};
}

// A setting the scene left empty, said where it is needed.
void missing(const engine::Component& self, const char* field) {
    engine::log::warning("TransitionEffect on '" + self.node()->path() + "' has no " + field);
}

}  // namespace

// The fixed part brings its own leading colon: product "Puzzle", version "1.2" and
// ":GameScene:DiveriZevo" give "Puzzle:1.2:GameScene:DiveriZevo".
std::string designEventId(const std::string& fixedPart) {
    const engine::AppInfo& info = engine::app().services().info();
    return info.productName + ":" + info.version + fixedPart;
}

void TransitionEffect::designEvent(const std::string& fixedPart) {
    engine::app().services().analytics().designEvent(designEventId(fixedPart));
}

// The flag is static and outlives a scene load, so it is cleared here; otherwise a new level could
// begin with its clock already running.
void TransitionEffect::awake() {
    IsGameStart = false;
}

// --- start and completion ---------------------------------------------------------------------

void TransitionEffect::EffectType(const std::string& Case) {
    if (Node* p = Panel.get())
        p->setActive(true);
    else
        missing(*this, "Panel");
    auto& scheduler = engine::app().scheduler();
    // Just two cases do more than show Panel. The skip offer is timed from here, and the delayed
    // call itself checks whether the level has ended in the meantime.
    if (Case == "OnStart") {
        scheduler.invoke(*this, "SkipBtn_InOUt", 20);
        designEvent(":GameSceneLoaded:" + engine::app().scene().name());
    } else if (Case == "OnComplete") {
        holdLevel();
        if (isGameOver) {
            Node* title = LevelObj ? LevelObj->child(0) : nullptr;
            if (auto* t = title ? title->getComponent<engine::Text>() : nullptr)
                t->text = "Level Failed";
            if (greetingText) greetingText->text = "Time Over";
        } else if (greetingText && !appreciationText.empty()) {
            // With an empty list this is not reached, and the greeting keeps the text it already
            // has.
            greetingText->text = greetingFor(earnedStars);
        }
        // The failed level gets the panel too (grey stars, its title and greeting set above):
        // without it the overlay would hold the player behind a screen with no control on it.
        openPanel(CompletionPnl);
    }
}

std::string TransitionEffect::greetingFor(int stars) const {
    // Besides giving an empty greeting, this keeps the upper bound of the clamp below from
    // becoming -1, under its lower bound of 0. With two entries and one star, 3 - 1 = 2 is clamped
    // to 1, the last entry.
    if (appreciationText.empty()) return "";
    // Entry 0 greets three stars, entry 1 two, entry 2 one; a shorter list repeats its last.
    int i = std::clamp(LevelProgress::kMaxStars - stars, 0,
                       static_cast<int>(appreciationText.size()) - 1);
    return appreciationText[std::size_t(i)];
}

void TransitionEffect::holdLevel() {
    // A finished level can no longer run out of time.
    isLevelHeld = true;
    // When the time ran out, update() has already cleared the flag.
    if (!isGameOver) IsGameStart = false;
    if (Node* p = Panel.get()) p->setActive(true);
    // Child 0 of Panel now takes the pointer, so touches stop there instead of reaching what lies
    // beneath.
    if (auto* blocker = imageOf(Panel ? Panel->child(0) : nullptr)) blocker->raycastTarget = true;
    if (SkipBtn) SkipBtn->setActive(false);
}

// The plain way out of the rate prompt: unlike RateUS() it does not mark the game as rated, and
// unlike RateLater() it opens no mail link.
void TransitionEffect::putOffRating() {
    clickSound();
    closepanel(RateUSPnl);
    resumeCountdown();
}

void TransitionEffect::resumeCountdown() {
    // A finished level's countdown stays stopped: it would run out behind the completion panel.
    IsGameStart = IsTimerActive && !isLevelHeld;
}

// --- panels -----------------------------------------------------------------------------------

void TransitionEffect::openPanel(Handle<Node> panel) {
    if (!panel) {
        engine::log::warning("openPanel: no panel to open");
        return;
    }
    if (auto* s = sounds()) s->panelSound();
    // Remembered for FadeAnimation(), which darkens the parent of the panel opened last. Closing a
    // panel does not clear it.
    CurPnl = panel;
    panel->setActive(true);
    panel->setLocalScale(glm::vec3(1));
    // Only the box in child 0 springs, ending at 0.88 of full size. closepanel() shrinks that same
    // box to 0, so the next opening grows it from nothing again.
    if (Node* box = panel->child(0))
        engine::app().tweens().scaleTo(*box, glm::vec3(0.88f), 0.75f).setEase(Ease::Spring);
}

void TransitionEffect::closepanel(Handle<Node> panel) {
    if (!panel) {
        engine::log::warning("closepanel: no panel to close");
        return;
    }
    if (auto* s = sounds()) s->panelSound();
    Node* box = panel->child(0);
    if (!box) {
        deactivePanel(panel);
        return;
    }
    // The panel must stay active until its box has shrunk, so switching it off is left to the
    // tween's end, with the panel passed along as the argument. A panel without a box has nothing
    // to wait for and goes at once.
    engine::app()
        .tweens()
        .scaleTo(*box, glm::vec3(0), 0.3f)
        .setEase(Ease::Spring)
        .setOnComplete(*this, "deactivePanel", *panel);
}

// Usually called at a tween's end, 0.3 s after closepanel(), so the handle is checked again in
// case the panel has gone by then.
void TransitionEffect::deactivePanel(Handle<Node> panel) {
    if (panel) panel->setActive(false);
}

void TransitionEffect::openSettingPanel() {
    openPanel(settingPanel);
}

void TransitionEffect::closeSettingPanel() {
    closepanel(settingPanel);
}

// --- completion panel sequence ----------------------------------------------------------------

void TransitionEffect::levelScaleAnim() {
    engine::app().scheduler().invoke(*this, "PanelPos", 0.5);
}

void TransitionEffect::PanelPos() {
    Node* body = CompletionPnl ? CompletionPnl->child(1) : nullptr;
    // Without a body there is no slide whose end could call the next step, so it is called
    // directly and the Home and Next buttons still come in.
    if (!body) {
        missing(*this, "CompletionPnl with a body (child 1)");
        buttonAnim();
        return;
    }
    body->setActive(true);
    // The slide ends at the local origin, wherever the scene placed the body, and then calls
    // buttonAnim() by its registered name, which has a leading underscore.
    engine::app()
        .tweens()
        .moveLocalTo(*body, glm::vec3(0), 0.3f)
        .setEase(Ease::InOutCubic)
        .setOnComplete(*this, "_ButtonAnim");
}

// Home runs from 0.2 s to 0.6 s and Next from 0.3 s to 0.7 s, so both are in place just before the
// stars begin at 0.75 s.
void TransitionEffect::buttonAnim() {
    auto& tweens = engine::app().tweens();
    if (HomeBtn)
        tweens.scaleTo(*HomeBtn, glm::vec3(1), 0.4f).setDelay(0.2f).setEase(Ease::OutElastic);
    if (NextBtn)
        tweens.scaleTo(*NextBtn, glm::vec3(1), 0.4f).setDelay(0.3f).setEase(Ease::OutElastic);
    engine::app().scheduler().invoke(*this, "starAnim", 0.75);
}

void TransitionEffect::starAnim() {
    // The chain ends here without Stars: the rating check is timed from their landing and is not
    // scheduled either.
    if (!Stars) return;
    for (int i = 0; i < Stars->childCount(); ++i) {
        Node* star = Stars->child(i);
        // Stars not earned show grey and come in without the ding.
        bool earned = !isGameOver && i < earnedStars;
        if (!earned)
            if (auto* img = imageOf(star)) {
                img->sprite = GrayStar;
                img->color = kUnearnedStarTint;  // darker, so it reads apart in any light
            }
        // Stars follow each other at half-second steps: delays of 0.2, 0.7 and 1.2 s for the first
        // three. The sound hangs on the tween's start, so it comes with the pop and not when the
        // tween is set up.
        engine::Tween pop = engine::app()
                                .tweens()
                                .scaleTo(*star, glm::vec3(1), 0.5f)
                                .setDelay(i * 0.5f + 0.2f)
                                .setEase(Ease::OutElastic);
        if (earned) pop.setOnStart(*this, "StarSound");
    }
    // The completion panel has come in, its stars landed: the launch's moment to ask for a
    // rating (a level whose time ran out is no such moment).
    if (!isGameOver) {
        // The last star's delay plus its 0.5 s pop: three stars give 2 * 0.5 + 0.2 + 0.5 = 1.7 s.
        // The max keeps an empty row from counting as index -1.
        float landed = std::max(0, Stars->childCount() - 1) * 0.5f + 0.2f + 0.5f;
        engine::app().scheduler().invoke(*this, "ChkRate", landed + kRateAfterStars);
    }
}

void TransitionEffect::StarSound() {
    if (auto* s = sounds()) s->StarSound();
}

// Also switches the panel on, even for an alpha of 0, and replaces any tint its image had with
// black.
void TransitionEffect::fadeEffect(float Alpha) {
    if (!CompletionPnl) return;
    CompletionPnl->setActive(true);
    setBlack(imageOf(CompletionPnl.get()), Alpha);
}

void TransitionEffect::CanvasAlpha(float Alpha) {
    if (BaseCanvas) BaseCanvas->alpha = Alpha;
}

void TransitionEffect::FadeAnimation(float amount) {
    if (CurPnl) setBlack(imageOf(CurPnl->parent()), amount);
}

// --- skip button ------------------------------------------------------------------------------

void TransitionEffect::SkipBtn_InOUt() {
    // Checked on every call, so this is also what ends the retries below once the level is over.
    if (isLevelHeld) return;  // nothing left to skip
    auto& scheduler = engine::app().scheduler();
    // A skip is paid for with a rewarded ad: where none can be had, it is not offered (the button
    // stays out of view, and is offered once an ad has loaded).
    if (!ads_glue::rewardedAdAvailable()) {
        // Calls itself again by name until an ad is available or the level is held.
        scheduler.invoke(*this, "SkipBtn_InOUt", kSkipOfferRetry);
        return;
    }
    // In once, and there it stays: a button that wanders off is a tap that misses.
    Node* place = SkinBt_InOut.empty() ? nullptr : SkinBt_InOut[0].get();
    if (SkipBtn && place)
        engine::app().tweens().moveTo(*SkipBtn, place->position(), 0.8f).setEase(Ease::Spring);
    InOut_Index = 1;
}

// --- countdown --------------------------------------------------------------------------------

std::string TransitionEffect::countdownLabel(float seconds) {
    int m = static_cast<int>(std::floor(seconds / 60));
    int s = static_cast<int>(std::floor(seconds - m * 60.f));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d", m, s);
    return buf;
}

void TransitionEffect::update() {
    // Both flags are needed: IsTimerActive says whether this level is timed at all, IsGameStart
    // whether its clock is running now.
    if (!IsGameStart || !IsTimerActive) return;
    TimeCount -= engine::time().deltaTime;
    if (Timetxt) Timetxt->text = countdownLabel(TimeCount);
    if (TimeCount <= 0 && IsGameStart) {
        // Clearing the flag makes the time-out fire once, since the next frame returns at the top.
        IsGameStart = false;
        isGameOver = true;
        // Replaces the label written just above: a time slightly below zero, such as -0.01, rounds
        // down to minute -1 and would read "-1:59".
        if (Timetxt) Timetxt->text = "00.00";
        openPanel(GameOverPnl);
    }
}

// Turns down the extra time. isGameOver is still set, so the completion case takes its failed
// branch, with the "Time Over" greeting.
void TransitionEffect::GetTimeLater() {
    clickSound();
    closepanel(GameOverPnl);
    EffectType("OnComplete");
}

// --- rewarded ads -----------------------------------------------------------------------------

void TransitionEffect::showRewarded(RewardHandler onDone) {
    engine::AdService& ads = engine::app().services().ads();
    // The callback holds a handle instead of `this`, because the component may be gone when the ad
    // closes. In that case the ad is still noted, but no reward is handed out.
    Handle<TransitionEffect> self(this);
    auto done = [self, onDone](bool isDone) {
        // The ad has just closed: the pacing of interstitials counts from here.
        ads_glue::noteFullScreenAd();
        if (TransitionEffect* t = self.get()) (t->*onDone)(isDone);
    };
    // A rewarded video is preferred and a rewarded interstitial is the fallback. With neither, the
    // player sees a toast and onDone is not called, so a handler cannot count on running. The ad
    // is noted both when it opens and when it closes.
    if (ads.isRewardedVideoAvailable()) {
        ads_glue::noteFullScreenAd();
        ads.showRewardedVideo(done);
    } else if (ads.isRewardedInterstitialAvailable()) {
        ads_glue::noteFullScreenAd();
        ads.showRewardedInterstitial(done);
    } else {
        Toast::Show("AD Not Available", 1.5f);
    }
}

void TransitionEffect::ExtraTimeByWatchAd() {
    clickSound();
    showRewarded(&TransitionEffect::ExtraTimeReward);
}

void TransitionEffect::SkipLevelByWatchAd() {
    showRewarded(&TransitionEffect::Reward);
}

void TransitionEffect::ExtraTimeReward(bool isDone) {
    if (!isDone) return;
    // The time is set to RewardTime, not added to what is left. Without it, the next update()
    // would find the old value still at or below zero and end the level again.
    TimeCount = static_cast<float>(RewardTime);
    closepanel(GameOverPnl);
    IsGameStart = true;
    isGameOver = false;
}

void TransitionEffect::Reward(bool isDone) {
    if (!isDone) return;
    // A skipped daily puzzle stores nothing; the skip leads back to its panel.
    if (auto n = LevelProgress::playing())
        LevelProgress::skipGenerated(*n);
    else if (DailyPuzzle::playing == 0)
        LevelProgress::afterSkip();
    // The player has just watched a full-screen ad for this: no interstitial on top of it.
    loadNextLevel(false);
}

void TransitionEffect::setLvl(std::int32_t level) {
    LevelProgress::moveToUncompleted({level});
}

// --- leaving the level ------------------------------------------------------------------------

void TransitionEffect::showInterstitial() {
    ads_glue::showInterstitial();
}

void TransitionEffect::LoadNext() {
    loadNextLevel(true);
}

void TransitionEffect::loadNextLevel(bool mayShowInterstitial) {
    if (DailyPuzzle::playing != 0) {
        // The day's puzzle has no next level: back to its panel.
        DailyPuzzle::reopenPanel = true;
        // GoHome() hides the completion panel and plays the click itself, so this returns before
        // the same steps below. The reopen flag has to be set before it loads the scene.
        GoHome();
        return;
    }
    // At current values 0 and 1 the next level loads without an ad; 2 is the first value that
    // allows one.
    if (mayShowInterstitial && LevelProgress::current().value >= 2) showInterstitial();
    if (CompletionPnl) CompletionPnl->setActive(false);
    clickSound();
    engine::log::error("this will run...");
    Prefs::incrementGameStartLevel();
    designEvent(":GameScene:DiveriZevo");
    engine::app().loadScene("DiveriZevo");
}

void TransitionEffect::GoHome() {
    if (CompletionPnl) CompletionPnl->setActive(false);
    clickSound();
    // loadNextLevel() raises this count; while it is 0, going home shows no ad.
    if (Prefs::GameStartLevel() > 0) showInterstitial();
    engine::app().loadScene("Home");
}

void TransitionEffect::replay() {
    if (CompletionPnl) CompletionPnl->setActive(false);
    clickSound();
    showInterstitial();
    // The scene load replaces this component, so the choice travels in statics: the picked flag,
    // the level's position and the generated level, if one was being played.
    GlobalValues::isLevelSelected = true;
    engine::log::info(std::to_string(levelPosition));
    GlobalValues::CurLevelSelected = levelPosition;
    LevelProgress::pickedGenerated = LevelProgress::playingGenerated;  // the daily one stays
    engine::app().loadScene("DiveriZevo");
}

void TransitionEffect::loadnextTest() {
    // Wrapped, unlike the other shortcuts' raw "+ 1": a position past the catalogue would only
    // be wrapped again, with a warning, by every later read.
    LevelProgress::setCurrent({LevelProgress::current().value + 1});
    engine::app().loadScene("DiveriZevo");
}

// --- rate prompt and exit panel ---------------------------------------------------------------

void TransitionEffect::ChkRate() {
    if (!isRatePnl) return;
    if (!GlobalValues::ShowRatePnl) return;
    // Cleared before the two checks below, so a refusal there uses up the chance as well. A level
    // with isRatePnl off returns earlier and leaves it for another level.
    GlobalValues::ShowRatePnl = false;
    if (Prefs::IsRated()) return;
    // Not a player who has hardly played: this launch has had its chance, a later one asks.
    if (!rate_policy::mayAskNow()) return;
    // Stops the clock while the prompt is up. putOffRating(), RateUS() and RateLater() each call
    // resumeCountdown(); a new way of closing the prompt must do the same.
    IsGameStart = false;
    openPanel(RateUSPnl);
    // The prompt's box springs for 0.75 s, so the stars start after it has settled.
    engine::app().scheduler().invoke(*this, "RateStarAnim", 1.5);
}

void TransitionEffect::RateStarAnim() {
    if (!rateStars) return;
    for (int i = 0; i < rateStars->childCount(); ++i) {
        Node* star = rateStars->child(i);
        // Stars start 0.1 s apart. Each passes itself on to ScaleDown(), which turns it gold at
        // its largest size, 1.1, and lets it settle back to 1.
        engine::app()
            .tweens()
            .scaleTo(*star, glm::vec3(1.1f), 0.3f)
            .setDelay(i * 0.1f)
            .setEase(Ease::Spring)
            .setOnComplete(*this, "ScaleDown", *star);
    }
}

void TransitionEffect::ScaleDown(Handle<Node> Obj) {
    if (!Obj) return;
    if (auto* img = imageOf(Obj.get())) img->sprite = GoldStar;
    engine::app().tweens().scaleTo(*Obj, glm::vec3(1), 0.5f).setDelay(0.1f).setEase(Ease::Spring);
}

void TransitionEffect::RateUS() {
    clickSound();
    closepanel(RateUSPnl);
    // Stored on the tap, before the store page opens, since nothing here learns whether a rating
    // was given. From then on ChkRate() does not ask again.
    Prefs::setIsRated(true);
    resumeCountdown();
    // A button that says "Rate" opens the store page (its click already sounded).
    store_links::rateGame(false);
}

void TransitionEffect::rateGame() {
    store_links::rateGame();
}

void TransitionEffect::likeGame() {
    store_links::likeGame();
}

void TransitionEffect::shareUs() {
    store_links::shareUs(icon);
}

bool TransitionEffect::checkPackageAppIsPresent(std::string package) {
    return store_links::checkPackageAppIsPresent(package);
}

std::string TransitionEffect::feedbackLink() {
    std::string link = std::string("mailto:") + kFeedbackAddress +
                       "?subject= " + engine::app().services().info().productName +
                       " User Feedback For Google Play Store&body=Share Your Feedback or Idea's "
                       "To Improve Your Experience or Find a Different Game That You Might Enjoy "
                       "More.";
    // Links with spaces are refused by the opener; a mail link reads %20 as the space itself.
    std::string out;
    // Only spaces are replaced: "User Feedback" becomes "User%20Feedback". Encoding the whole
    // string would also change the `?`, `=` and `&` that separate the subject from the body.
    for (char c : link) {
        if (c == ' ')
            out += "%20";
        else
            out += c;
    }
    return out;
}

// Opens a feedback mail instead of the store and leaves the rated mark unset, so the mark does not
// stop ChkRate() from asking another time.
void TransitionEffect::RateLater() {
    clickSound();
    closepanel(RateUSPnl);
    engine::app().services().urls().open(feedbackLink());
    resumeCountdown();
}

// Works like closepanel() but without the panel sound, and with the exit panel fixed, so the
// tween's end needs no argument. Without a box the panel goes at once.
void TransitionEffect::ExitClose() {
    Node* box = exitPanel ? exitPanel->child(0) : nullptr;
    if (!box) {
        activeFalseExit();
        return;
    }
    engine::app()
        .tweens()
        .scaleTo(*box, glm::vec3(0), 0.2f)
        .setOnComplete(*this, "activeFalseExit");
}

void TransitionEffect::activeFalseExit() {
    if (exitPanel) exitPanel->setActive(false);
}

// The scheduler and tween calls above look methods up by these strings, so a string changed here
// must be changed there too. Some differ from the C++ names: "CurrentLevel" is levelPosition,
// "settingPanal" is settingPanel, and "_LevelScaleAnim", "_ButtonAnim" and "_FadeEffect" carry an
// underscore and a capital.
void TransitionEffect::describe(engine::TypeBuilder<TransitionEffect>& t) {
    using T = TransitionEffect;
    t.field("Panel", &T::Panel)
        .field("CurrentLevel", &T::levelPosition)
        .field("SkipBtn", &T::SkipBtn)
        .field("SkinBt_InOut", &T::SkinBt_InOut)
        .field("InOut_Index", &T::InOut_Index)
        .field("IsTimerActive", &T::IsTimerActive)
        .field("Timetxt", &T::Timetxt)
        .field("TimeCount", &T::TimeCount)
        .field("RewardTime", &T::RewardTime)
        .field("isGameOver", &T::isGameOver)
        .field("GameOverPnl", &T::GameOverPnl)
        .field("Stars", &T::Stars)
        .field("GrayStar", &T::GrayStar)
        .field("CompletionPnl", &T::CompletionPnl)
        .field("LevelObj", &T::LevelObj)
        .field("HomeBtn", &T::HomeBtn)
        .field("NextBtn", &T::NextBtn)
        .field("appreciationText", &T::appreciationText)
        .field("greetingText", &T::greetingText)
        .field("BaseCanvas", &T::BaseCanvas)
        .field("isRatePnl", &T::isRatePnl)
        .field("RateUSPnl", &T::RateUSPnl)
        .field("rateStars", &T::rateStars)
        .field("GoldStar", &T::GoldStar)
        .field("icon", &T::icon)
        .field("CurPnl", &T::CurPnl)
        .field("settingPanal", &T::settingPanel)
        .field("exitPanal", &T::exitPanel)
        .field("earnedStars", &T::earnedStars)
        .field("isLevelHeld", &T::isLevelHeld)
        .method("EffectType", &T::EffectType)
        .method("holdLevel", &T::holdLevel)
        .method("putOffRating", &T::putOffRating)
        .method("openPanel", &T::openPanel)
        .method("closepanel", &T::closepanel)
        .method("deactivePanel", &T::deactivePanel)
        .method("openSettingPanel", &T::openSettingPanel)
        .method("closeSettingPanel", &T::closeSettingPanel)
        .method("_LevelScaleAnim", &T::levelScaleAnim)
        .method("PanelPos", &T::PanelPos)
        .method("_ButtonAnim", &T::buttonAnim)
        .method("starAnim", &T::starAnim)
        .method("StarSound", &T::StarSound)
        .method("_FadeEffect", &T::fadeEffect)
        .method("CanvasAlpha", &T::CanvasAlpha)
        .method("FadeAnimation", &T::FadeAnimation)
        .method("SkipBtn_InOUt", &T::SkipBtn_InOUt)
        .method("GetTimeLater", &T::GetTimeLater)
        .method("ExtraTimeByWatchAd", &T::ExtraTimeByWatchAd)
        .method("SkipLevelByWatchAd", &T::SkipLevelByWatchAd)
        .method("ExtraTimeReward", &T::ExtraTimeReward)
        .method("Reward", &T::Reward)
        .method("setLvl", &T::setLvl)
        .method("LoadNext", &T::LoadNext)
        .method("GoHome", &T::GoHome)
        .method("replay", &T::replay)
        .method("loadnextTest", &T::loadnextTest)
        .method("ChkRate", &T::ChkRate)
        .method("RateStarAnim", &T::RateStarAnim)
        .method("ScaleDown", &T::ScaleDown)
        .method("RateUS", &T::RateUS)
        .method("RateLater", &T::RateLater)
        .method("rateGame", &T::rateGame)
        .method("likeGame", &T::likeGame)
        .method("shareUs", &T::shareUs)
        .method("checkPackageAppIsPresent", &T::checkPackageAppIsPresent)
        .method("ExitClose", &T::ExitClose)
        .method("activeFalseExit", &T::activeFalseExit);
}

}  // namespace game
