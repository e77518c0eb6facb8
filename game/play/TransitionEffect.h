// The game scene's panel and transition object.
//
// The level controller hands it the scene start and the level's completion (`EffectType`); the
// rest is driven by the controls of its panels, tween completions and timed calls, all by name:
//   - scene start: the skip button that comes in at the 20th second and stays (offered only
//     where a rewarded ad can pay for it), the scene-loaded analytics event;
//   - completion: the overlay starts catching the pointer, a greeting that follows the stars
//     earned, the completion panel pops up; the scene's own animation of that panel calls
//     `_LevelScaleAnim`, which slides its body in, then the home and next buttons, then the
//     stars with their sound; then the rate check (the launch's first completion may ask);
//   - an optional countdown with a time-over panel and extra time for a rewarded ad;
//   - skipping a level for a rewarded ad, and next / home / replay with their interstitials;
//   - the rate prompt (once per launch until rated; "Not now" puts it off) and the exit panel;
//   - the generic pop-up and close of every panel (`openPanel`, `closepanel`).
// A panel's child 0 is its box: it pops to 88 % of its authored size and shrinks to nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {
class Node;
class Text;
class CanvasGroup;
class Sprite;
}  // namespace engine

namespace game {

// A design event's id: product name, ":", version, then the fixed part (which starts with ":").
std::string designEventId(const std::string& fixedPart);

class TransitionEffect : public engine::Behaviour {
  public:
    // --- settings (given in the scene) and run-time state, in the game's order --------------
    engine::Handle<engine::Node> Panel;  // the overlay; child 0 blocks the level at completion
    std::int32_t levelPosition = 0;      // catalogue position, written by the level controller
    engine::Handle<engine::Node> SkipBtn;
    std::vector<engine::Handle<engine::Node>> SkinBt_InOut;  // the skip button's two places
    std::int32_t InOut_Index = 0;
    bool IsTimerActive = false;
    engine::Handle<engine::Text> Timetxt;
    float TimeCount = 120;
    std::int32_t RewardTime = 60;
    static bool IsGameStart;  // the countdown is running
    bool isGameOver = false;
    engine::Handle<engine::Node> GameOverPnl;
    engine::Handle<engine::Node> Stars;
    std::shared_ptr<engine::Sprite> GrayStar;
    engine::Handle<engine::Node> CompletionPnl;  // child 0 the box, child 1 the sliding body
    engine::Handle<engine::Node> LevelObj;       // title holder; child 0 carries the title
    engine::Handle<engine::Node> HomeBtn, NextBtn;
    std::vector<std::string> appreciationText;  // greetings for three, two and one stars
    engine::Handle<engine::Text> greetingText;
    engine::Handle<engine::CanvasGroup> BaseCanvas;
    bool isRatePnl = false;
    engine::Handle<engine::Node> RateUSPnl;
    engine::Handle<engine::Node> rateStars;
    std::shared_ptr<engine::Sprite> GoldStar;
    std::shared_ptr<engine::Sprite> icon;  // the share button's picture
    engine::Handle<engine::Node> CurPnl;
    engine::Handle<engine::Node> settingPanel;
    engine::Handle<engine::Node> exitPanel;  // child 0 is the box that shrinks away
    std::int32_t earnedStars = 3;            // gold stars of this completion; the others show grey
    bool isLevelHeld = false;                // the level is finished (holdLevel)

    // The feedback address of the rate prompt's later button.
    static constexpr const char* kFeedbackAddress = "feedback@neatlygames.com";

    // --- start and completion ---------------------------------------------------------------
    void EffectType(const std::string& Case);  // "OnStart" or "OnComplete"
    // The level is finished: the overlay catches the pointer and the skip button goes, while the
    // finished level is still in view.
    void holdLevel();
    // The rate prompt closed without a rating or a link ("Not now", the back key): asked again
    // at a later launch.
    void putOffRating();
    // The greeting of a completion with `stars` stars.
    std::string greetingFor(int stars) const;

    // --- panels -----------------------------------------------------------------------------
    void openPanel(engine::Handle<engine::Node> panel);
    void closepanel(engine::Handle<engine::Node> panel);
    void deactivePanel(engine::Handle<engine::Node> panel);
    void openSettingPanel();
    void closeSettingPanel();

    // --- completion panel sequence (entered through the scene's animation) ------------------
    void levelScaleAnim();
    void PanelPos();
    void buttonAnim();
    void starAnim();
    void StarSound();
    void fadeEffect(float Alpha);
    void CanvasAlpha(float Alpha);
    void FadeAnimation(float amount);

    // --- skip button, countdown, rewarded ads -----------------------------------------------
    void SkipBtn_InOUt();
    void GetTimeLater();
    void ExtraTimeByWatchAd();
    void SkipLevelByWatchAd();
    void ExtraTimeReward(bool isDone);
    void Reward(bool isDone);
    void setLvl(std::int32_t level);

    // --- leaving the level ------------------------------------------------------------------
    void LoadNext();
    void GoHome();
    void replay();
    void loadnextTest();

    // --- rate prompt and exit panel ---------------------------------------------------------
    void ChkRate();
    void RateStarAnim();
    void ScaleDown(engine::Handle<engine::Node> Obj);
    void RateUS();
    void RateLater();
    void ExitClose();
    void activeFalseExit();
    // The store links, rating and social operations (one body with the home screen's).
    void rateGame();
    void likeGame();
    void shareUs();
    bool checkPackageAppIsPresent(std::string package);
    // The feedback mail link of RateLater.
    static std::string feedbackLink();

    // "{0:00}:{1:00}" of whole minutes and seconds.
    static std::string countdownLabel(float seconds);

    void awake() override;
    void update() override;
    static void describe(engine::TypeBuilder<TransitionEffect>& t);

  private:
    // What a rewarded ad grants once it is over: ExtraTimeReward or Reward.
    using RewardHandler = void (TransitionEffect::*)(bool isDone);
    void showRewarded(RewardHandler onDone);
    void showInterstitial();  // within the pacing of full-screen ads
    void loadNextLevel(bool mayShowInterstitial);
    // Closing the rate prompt lets a countdown run on while the level is still played.
    void resumeCountdown();

    // Seconds between looks for a rewarded ad while the skip button waits to be offered.
    static constexpr double kSkipOfferRetry = 5;
    // The pause between the completion panel's last star and the rate prompt.
    static constexpr float kRateAfterStars = 0.6f;
    void designEvent(const std::string& fixedPart);
};

}  // namespace game
