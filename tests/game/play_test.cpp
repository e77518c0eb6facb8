// The level play flow on the real game scene: completion bookkeeping, skips, leaving rules,
// the countdown, hints, levels that cannot be played, the rate prompt and the back key.
#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/log.h"
#include "engine/core/recorder.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/services/fake_services.h"
#include "engine/services/services.h"
#include "engine/services/url_opener.h"
#include "engine/store/preference_store.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/game_types.h"
#include "game/play/Celebration.h"
#include "game/play/GameController.h"
#include "game/play/TransitionEffect.h"
#include "game/services/Toast.h"
#include "game/services/appAds.h"
#include "game/state/GlobalValues.h"
#include "game/state/LevelProgress.h"
#include "game/state/ModelsTrackingList.h"
#include "game/state/SoundsManager.h"
#include "support/game_fixture.h"

using engine::Json;
using game::GameController;
using game::GlobalValues;
using game::TransitionEffect;
namespace Prefs = game::Prefs;

namespace {

// kTestModel (tests/assets/Resources/Diveri Zevo/9001.json) has 6 items.

class PlayTest : public test::GameTest {
  protected:
    // Looked up again on each call and not kept, because these tests move between scenes and start
    // the game several times over; a pointer held across a load could name a controller that has
    // gone.
    GameController* gc() { return GameController::find(); }
    // Null when there is no controller, so a test may call it outside the game scene; inside it
    // the tests use the result directly.
    TransitionEffect* te() { return gc() ? gc()->TransEffect.get() : nullptr; }
    engine::Node* node(const std::string& path) { return eng().findNode(path); }

    // The ids of the "design" events alone, in the order they were recorded. Progression events
    // are left out, so a test can compare the whole list even when a level start or completion was
    // recorded too.
    std::vector<std::string> designIds() {
        std::vector<std::string> out;
        for (auto& a : recorded("analytics"))
            if (a["type"] == "design") out.push_back(a["id"]);
        return out;
    }
    // Takes the same road as play does: the count of set items is made equal to the total, the one
    // value that completes a level. It needs a running level; with none loaded, a matching total
    // of 0 completes nothing.
    void completeLevel() { gc()->setSetObjs(gc()->TotalObj); }
    // A catalogue of 34 levels, the test level first: for rules that count completed levels.
    static std::vector<std::int32_t> fullCatalogue() {
        // The test level takes position 0 and models 1 to 33 follow, 1 + 33 = 34 in all. Each
        // position has a model of its own, so each has its own completion flag, which a list
        // repeating the test level would not give.
        std::vector<std::int32_t> models{kTestModel};
        for (int m = 1; m < 34; ++m) models.push_back(m);
        return models;
    }
};

// --- the scene itself -------------------------------------------------------------------------

TEST_F(PlayTest, TheGameSceneLoadsCleanlyWithEverySettingInPlace) {
    // Made before the game starts, so that lines logged while the scene loads are caught as well.
    engine::log::Capture log;
    startGame();
    for (auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    GameController* g = gc();
    ASSERT_TRUE(g);
    // The handles are gone through by address, so each is tested where it lives in the controller;
    // one left unset by the scene fails here and not later, in the middle of play.
    for (auto* h :
         {&g->Background, &g->HintBtn, &g->HintPnl, &g->Hint, &g->TutorialObj, &g->soundBtnOn,
          &g->soundBtnOff, &g->MusicBtnOn, &g->MusicBtnOff, &g->menuIcons, &g->loadingPnl})
        EXPECT_TRUE(*h);
    EXPECT_TRUE(g->HintCounterText);
    ASSERT_EQ(g->hintPnlPos.size(), 2u);
    TransitionEffect* t = te();
    ASSERT_TRUE(t);
    for (auto* h :
         {&t->Panel, &t->SkipBtn, &t->GameOverPnl, &t->Stars, &t->CompletionPnl, &t->LevelObj,
          &t->HomeBtn, &t->NextBtn, &t->RateUSPnl, &t->rateStars, &t->settingPanel, &t->exitPanel})
        EXPECT_TRUE(*h);
    EXPECT_EQ(t->SkinBt_InOut.size(), 2u);
    EXPECT_EQ(t->Stars->childCount(), 3);
    EXPECT_TRUE(t->GrayStar && t->GoldStar && t->greetingText && t->Timetxt && t->BaseCanvas);
    EXPECT_FALSE(t->appreciationText.empty());

    // The level came in under the background, the loading panel goes after a second.
    ASSERT_TRUE(g->levelNode);
    EXPECT_EQ(g->levelNode->parent(), g->Background.get());
    EXPECT_EQ(g->TotalObj, 6);
    EXPECT_TRUE(g->loadingPnl->activeSelf());
    seconds(1.05);
    EXPECT_FALSE(g->loadingPnl->activeSelf());
    EXPECT_FALSE(eng().input().multiTouchEnabled());
}

// --- completion -------------------------------------------------------------------------------

TEST_F(PlayTest, OnlyACountEqualToTheTotalCompletes) {
    startGame();
    GameController* g = gc();
    // With a total of 6, the 7 shows that going past the total is not completion, and the 0 and
    // second 5 that the count may fall and rise again while the level goes on.
    for (int v : {1, 5, 7, 0, 5}) {
        g->setSetObjs(v);
        EXPECT_TRUE(g->islvlPlaying) << v;
        EXPECT_EQ(g->getSetObjs(), v);
    }
    g->setSetObjs(6);
    EXPECT_FALSE(g->islvlPlaying);
    EXPECT_EQ(eng().prefs().getInt("LevelCompleted9001"), 1) << "stored under the model number";
}

// Runs one completion per row and checks two numbers: the stored current level and, in picked
// play, the picked position. The two move by different rules, so a row can change one and leave
// the other.
TEST_F(PlayTest, CompletionAdvancesTheCurrentLevelAsEachModeSays) {
    // Positions run from 0 to n - 1, so n - 1 is the row value that reaches the wrap.
    const int n = game::LevelProgress::count();
    struct Case {
        const char* what;
        bool picked;
        int position;           // CurLevelSelected when picked
        int stored;             // "RuduviZivur" before
        std::vector<int> done;  // completion flags set beforehand (catalogue positions)
        int expectStored;
        int expectPicked;
    };
    // With 9 picked and 5 stored, the next position is 10: the pick goes there either way, but the
    // stored level follows only if 10 is not done. With 3 picked the next is 4, behind the stored
    // 5, which stays. The 0 in the last column of the normal rows is a filler that is not checked.
    const Case cases[] = {
        {"normal play moves on by one", false, 0, 3, {}, 4, 0},
        {"normal play moves on even past a finished level", false, 0, 3, {3, 4}, 4, 0},
        {"normal play wraps after the last position", false, 0, n - 1, {}, 0, 0},
        {"picked: the next position, when ahead and not done", true, 9, 5, {}, 10, 10},
        {"picked: a done next position leaves it", true, 9, 5, {10}, 5, 10},
        {"picked: a position behind leaves it", true, 3, 5, {}, 5, 4},
        {"picked: completing the current one moves it", true, 5, 5, {}, 6, 6},
        {"picked: the last wraps to 0 and never moves it", true, n - 1, 5, {}, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The preferences outlive a row, so all position flags are cleared before this row's own
        // are set; otherwise a done position of one row would block the move in the next.
        for (int p = 0; p < n; ++p) eng().prefs().setInt("LevelCompleted" + std::to_string(p), 0);
        for (int p : c.done) eng().prefs().setInt("LevelCompleted" + std::to_string(p), 1);
        eng().prefs().setInt("RuduviZivur", c.stored);
        // These two are static and keep their values from one row to the next, so each row sets
        // both, and does so before the game starts.
        GlobalValues::isLevelSelected = c.picked;
        GlobalValues::CurLevelSelected = c.position;
        // Every position plays the test level, so the flags above stay apart from its own.
        startGame(std::vector<std::int32_t>(n, kTestModel));
        ASSERT_TRUE(gc()->levelNode);
        completeLevel();
        EXPECT_EQ(eng().prefs().getInt("RuduviZivur"), c.expectStored);
        if (c.picked) {
            EXPECT_EQ(GlobalValues::CurLevelSelected, c.expectPicked);
        }
        EXPECT_EQ(eng().prefs().getInt("LevelCompleted9001"), 1);
        // Cleared for the next row, whose check of the same flag would otherwise pass on this
        // row's completion.
        eng().prefs().setInt("LevelCompleted9001", 0);
    }
}

TEST_F(PlayTest, CompletionSendsItsEventsAndOpensThePanelWithStarsInTurn) {
    makeSounds();
    startGame();
    // Drops what starting the level recorded, the start event among it, so that exactly the two
    // completion events are left to count.
    eng().recorder().clear();
    completeLevel();
    auto analytics = recorded("analytics");
    ASSERT_EQ(analytics.size(), 2u);
    EXPECT_EQ(analytics[0]["status"], "complete");
    EXPECT_EQ(analytics[0]["progression"], "RuduviZivur9001");
    EXPECT_EQ(analytics[0]["score"], 1);
    EXPECT_EQ(analytics[1]["id"], "Neatly:1.0:RuduviZivur:Level Complete:9001");

    seconds(1.05);  // the finished level is held in view for a second first
    TransitionEffect* t = te();
    EXPECT_TRUE(t->CompletionPnl->activeSelf());
    EXPECT_FALSE(t->SkipBtn->activeSelf());
    EXPECT_TRUE(t->Panel->child(0)->getComponent<engine::Image>()->raycastTarget);
    const auto& greetings = t->appreciationText;
    // Which greeting is shown is not fixed, so the test asks only that it is one of the scene's
    // own.
    EXPECT_NE(std::find(greetings.begin(), greetings.end(), t->greetingText->text),
              greetings.end());

    // The scene's animation calls _LevelScaleAnim; the stars' sounds follow 0.2, 0.7 and 1.2 s
    // after starAnim.
    std::vector<double> starTimes;
    // The moment watching begins, not the moment starAnim runs, so the times collected are offset
    // by an unknown amount. Only the gaps between them are checked below.
    double t0 = eng().time().time;
    for (int f = 0; f < 60 * 5; ++f) {
        // Emptied before each frame, so a sound found afterwards belongs to that frame and can be
        // given its time.
        eng().recorder().clear();
        frames(1);
        for (auto& s : recorded("sound"))
            if (s["clip"] == "star") starTimes.push_back(eng().time().time - t0);
    }
    ASSERT_EQ(starTimes.size(), 3u);
    // Sounds due at 0.2, 0.7 and 1.2 s are 0.5 s apart. Each can start only on a frame, and the
    // tolerance leaves room for that.
    EXPECT_NEAR(starTimes[1] - starTimes[0], 0.5, 0.04);
    EXPECT_NEAR(starTimes[2] - starTimes[1], 0.5, 0.04);
    // By now the animations have run out: stars and buttons must have ended at full size, not part
    // of the way there.
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(t->Stars->child(i)->localScale().x, 1.f);
    EXPECT_FLOAT_EQ(t->HomeBtn->localScale().x, 1.f);
    EXPECT_FLOAT_EQ(t->NextBtn->localScale().x, 1.f);
    EXPECT_TRUE(t->CompletionPnl->child(1)->activeSelf());
    EXPECT_NEAR(t->CompletionPnl->child(1)->localPosition().y, 0.f, 1e-3);
    EXPECT_FLOAT_EQ(t->CompletionPnl->child(0)->localScale().x, 0.88f);
}

// --- skip, leaving and interstitials ----------------------------------------------------------

TEST_F(PlayTest, TheSkipSearchFindsTheNextUncompletedPosition) {
    const int last = game::LevelProgress::count() - 1;
    startGame();
    TransitionEffect* t = te();
    // Sets the flags of positions from..to with both ends included, so flags(0, last, v) covers
    // the whole catalogue.
    auto flags = [&](int from, int to, int value) {
        for (int p = from; p <= to; ++p)
            eng().prefs().setInt("LevelCompleted" + std::to_string(p), value);
    };
    flags(0, last, 0);
    // Positions 5 to the last are done and 0 to 4 open. A search from 5 finds nothing up to the
    // end, goes on from the start and stops at 0.
    flags(5, last, 1);
    // A value that none of the searches should give, so a search that stored nothing would show as
    // 9 and not pass for the expected 0.
    eng().prefs().setInt("RuduviZivur", 9);
    t->setLvl(5);
    EXPECT_EQ(eng().prefs().getInt("RuduviZivur"), 0) << "the first gap from the start";
    // With 0 and 1 done as well, the first gap after going round is 2.
    flags(0, 1, 1);
    t->setLvl(5);
    EXPECT_EQ(eng().prefs().getInt("RuduviZivur"), 2);
    flags(0, last, 1);
    t->setLvl(5);
    EXPECT_EQ(eng().prefs().getInt("RuduviZivur"), 2) << "nothing left: kept";
    // With every position open, the search takes the very one it was given: 7 stays 7, not 8.
    flags(0, last, 0);
    t->setLvl(7);
    EXPECT_EQ(eng().prefs().getInt("RuduviZivur"), 7);
    // One past the last position is the first: never a number outside the catalogue.
    flags(0, 0, 1);
    // The search starts one past the end, which counts as 0; that position has just been marked
    // done, so it goes on to 1.
    t->setLvl(last + 1);
    EXPECT_EQ(eng().prefs().getInt("RuduviZivur"), 1);
}

TEST_F(PlayTest, ARewardedSkipMovesOnWithoutMarkingTheLevel) {
    const int n = game::LevelProgress::count();
    struct Case {
        bool picked;
        int position, stored;
        int expectStored, expectPicked;
    };
    // The columns are picked, position, stored, then the expected stored and picked values. Normal
    // play goes from 4 to 5 and wraps from n - 1 to 0. With 8 picked and 5 stored both become 9.
    // With 5 picked and 5 stored only the pick moves, to 6, whereas completing that same level
    // moves the stored one too.
    for (Case c : {Case{false, 0, n - 1, 0, 0}, Case{false, 0, 4, 5, 0}, Case{true, 5, 5, 5, 6},
                   Case{true, 8, 5, 9, 9}}) {
        SCOPED_TRACE(std::to_string(c.picked) + " " + std::to_string(c.position));
        for (int p = 0; p < n; ++p) eng().prefs().setInt("LevelCompleted" + std::to_string(p), 0);
        eng().prefs().setInt("RuduviZivur", c.stored);
        GlobalValues::isLevelSelected = c.picked;
        GlobalValues::CurLevelSelected = c.position;
        startGame(std::vector<std::int32_t>(n, kTestModel));
        // Read after the game has started, so the difference checked below is what the reward
        // alone adds.
        int loads = eng().prefs().getInt("GameStartLevel");
        // The refused reward comes first, in the same scene, so the change seen after the second
        // call can only come from the reward.
        te()->Reward(false);
        EXPECT_EQ(eng().prefs().getInt("RuduviZivur"), c.stored) << "no reward, no change";
        te()->Reward(true);
        EXPECT_EQ(eng().prefs().getInt("RuduviZivur"), c.expectStored);
        if (c.picked) {
            EXPECT_EQ(GlobalValues::CurLevelSelected, c.expectPicked);
        }
        EXPECT_EQ(eng().prefs().getInt("LevelCompleted9001"), 0);
        EXPECT_EQ(eng().prefs().getInt("GameStartLevel"), loads + 1);
        bool progression = false;
        // The recorder still holds the start event of this level, which is allowed. Any other
        // progression status would report a skipped level as finished or failed.
        for (auto& a : recorded("analytics"))
            progression |= a["type"] == "progression" && a["status"] != "start";
        EXPECT_FALSE(progression);
        frames(2);  // the game scene the skip loads, started before the next case sets its state
    }
}

TEST_F(PlayTest, InterstitialsFollowTheStoredCountsOnEveryWayOut) {
    const std::vector<std::int32_t> catalogue = fullCatalogue();
    startGame(catalogue);
    // A player past the first five levels (far down the catalogue), for whom the rules alone
    // decide.
    for (int position = 29; position < 34; ++position)
        game::LevelProgress::markCompleted(game::LevelProgress::modelAt({position}));
    // Cleared before each way out, so every count of shown ads below belongs to one call.
    eng().recorder().clear();
    te()->GoHome();
    EXPECT_EQ(count(adOps(), "showInterstitial"), 0) << "fresh install: no next level yet";
    frames(1);
    EXPECT_EQ(eng().scene().name(), "Home");

    startGame(catalogue);
    // The stored level is 1 here and 2 in the next round. That is the only value changed between
    // them, and it moves the result from no interstitial to one.
    eng().prefs().setInt("RuduviZivur", 1);
    eng().recorder().clear();
    te()->LoadNext();
    EXPECT_EQ(count(adOps(), "showInterstitial"), 0) << "current level below 2";
    // This count is what the way home looks at: it was still 0 at the first GoHome, which showed
    // nothing, and is above 0 by the second, which shows one.
    EXPECT_EQ(eng().prefs().getInt("GameStartLevel"), 1);
    EXPECT_EQ(designIds(), std::vector<std::string>{"Neatly:1.0:GameScene:DiveriZevo"});
    frames(1);
    EXPECT_EQ(eng().scene().name(), "DiveriZevo");

    startGame(catalogue);
    eng().prefs().setInt("RuduviZivur", 2);
    eng().recorder().clear();
    te()->LoadNext();
    EXPECT_EQ(count(adOps(), "showInterstitial"), 1);

    startGame(catalogue);
    eng().recorder().clear();
    game::ads_glue::lastFullScreenAd = -1;  // the rules alone, not the pacing
    te()->GoHome();
    EXPECT_EQ(count(adOps(), "showInterstitial"), 1) << "after a next level, home shows one";

    // Both stored numbers go back to the values at which the other ways out showed nothing, so the
    // ad after replay owes nothing to them.
    eng().prefs().setInt("RuduviZivur", 0);
    eng().prefs().setInt("GameStartLevel", 0);
    startGame(catalogue);
    // Set by hand to a position that is not the current one, so the pick made by replay can be
    // traced to this field.
    te()->levelPosition = 7;
    eng().recorder().clear();
    engine::log::Capture log;
    game::ads_glue::lastFullScreenAd = -1;
    te()->replay();
    EXPECT_EQ(count(adOps(), "showInterstitial"), 1) << "replay always asks for one";
    EXPECT_TRUE(GlobalValues::isLevelSelected);
    EXPECT_EQ(GlobalValues::CurLevelSelected, 7);
    // The replayed position is logged bare: a line that is "7" and nothing else.
    EXPECT_TRUE(std::ranges::any_of(log.lines(), [](const engine::LogLine& l) {
        return l.text == "7";
    })) << "no log line reads exactly \"7\"";
}

TEST_F(PlayTest, TheNextLevelShortcutNeverStoresAPositionPastTheCatalogue) {
    const int last = game::LevelProgress::count() - 1;
    startGame();
    // One short of the end, so two steps cover both cases: last - 1 goes to last, and last goes to
    // 0.
    eng().prefs().setInt("RuduviZivur", last - 1);
    te()->loadnextTest();
    EXPECT_EQ(eng().prefs().getInt("RuduviZivur"), last);
    te()->loadnextTest();
    EXPECT_EQ(eng().prefs().getInt("RuduviZivur"), 0);
}

// --- countdown --------------------------------------------------------------------------------

TEST_F(PlayTest, TheCountdownLabelShowsWholeMinutesAndSeconds) {
    // Fractions are cut off, not rounded: 59.999 is still 00:59 and 9.99 is 00:09. 75.4 is one
    // minute and 15 s. Minutes are never turned into hours, so 6000 s gives 100:00, with a third
    // digit.
    const std::pair<float, const char*> cases[] = {
        {75.4f, "01:15"}, {9.99f, "00:09"}, {0.f, "00:00"},    {59.999f, "00:59"},
        {60.f, "01:00"},  {600.f, "10:00"}, {6000.f, "100:00"}};
    for (auto& [seconds, label] : cases)
        EXPECT_EQ(TransitionEffect::countdownLabel(seconds), label) << seconds;
}

TEST_F(PlayTest, TimeOverOpensItsPanelAndDecliningShowsTheFailedLevel) {
    makeSounds();
    startGame();
    TransitionEffect* t = te();
    // An active timer with time on it must still stand idle for these ten frames, since
    // IsGameStart is not set yet.
    t->IsTimerActive = true;
    t->TimeCount = 0.5f;
    frames(10);
    EXPECT_FLOAT_EQ(t->TimeCount, 0.5f) << "nothing starts the countdown but its flag";
    TransitionEffect::IsGameStart = true;
    frames(1);
    // A single frame has taken a little off 0.5 s, and the label cuts what is left down to whole
    // seconds.
    EXPECT_EQ(t->Timetxt->text, "00:00");
    seconds(0.5);
    EXPECT_FALSE(TransitionEffect::IsGameStart);
    EXPECT_TRUE(t->isGameOver);
    // The text set when time is over has a dot where the running countdown has a colon, so this
    // also tells the two apart.
    EXPECT_EQ(t->Timetxt->text, "00.00");
    EXPECT_TRUE(t->GameOverPnl->activeSelf());

    // No reward: nothing changes. A reward: the time back and the panel closing.
    t->ExtraTimeReward(false);
    EXPECT_TRUE(t->isGameOver);
    t->ExtraTimeReward(true);
    EXPECT_FLOAT_EQ(t->TimeCount, 60.f);
    EXPECT_TRUE(TransitionEffect::IsGameStart);
    EXPECT_FALSE(t->isGameOver);
    seconds(0.4);
    EXPECT_FALSE(t->GameOverPnl->activeSelf());

    // Lets the time run out a second time. The reward above has set IsGameStart again, so the
    // shorter time is all that is needed.
    t->TimeCount = 0.1f;
    seconds(0.2);
    ASSERT_TRUE(t->isGameOver);
    t->GetTimeLater();
    EXPECT_EQ(t->LevelObj->child(0)->getComponent<engine::Text>()->text, "Level Failed");
    EXPECT_EQ(t->greetingText->text, "Time Over");
    EXPECT_TRUE(t->CompletionPnl->activeSelf()) << "the player is never left without a control";
    // Time for the completion animation to pass, so the stars are judged in their final state: all
    // three grey for a failed level.
    seconds(4);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(t->Stars->child(i)->getComponent<engine::Image>()->sprite, t->GrayStar);
    EXPECT_EQ(eng().prefs().getInt("LevelCompleted9001"), 0);
}

// --- hints ------------------------------------------------------------------------------------

TEST_F(PlayTest, HintsSendOneEventALevelAndEachUseHidesItselfLater) {
    startGame();
    GameController* g = gc();
    eng().recorder().clear();
    // Uses come at 0 s and 2 s of this test's clock. Each starts its own 7 s wait and a further
    // 0.5 s before the overlay hides, so the overlay is due to go at 7.5 s and again at 9.5 s.
    g->GetHint();
    seconds(2);
    g->GetHint();
    EXPECT_EQ(designIds(), std::vector<std::string>{"Neatly:1.0:Hint Use For Level:9001"});
    EXPECT_TRUE(g->Hint->activeSelf());
    // The first of the two positions is where the panel stands open, the second where BackHint
    // sends it.
    EXPECT_NEAR(g->HintPnl->position().x, g->hintPnlPos[0]->position().x, 1);

    g->BackHint();
    seconds(1);
    EXPECT_NEAR(g->HintPnl->position().x, g->hintPnlPos[1]->position().x, 1);
    EXPECT_TRUE(g->Hint->activeSelf()) << "the overlay waits for the pending ResetHint";
    // The clock goes from 3 s to 7.6 s, just past the first hiding at 7.5 s.
    seconds(4.6);  // the first use's ResetHint (7 s) and hideHint (0.5 s later)
    EXPECT_FALSE(g->Hint->activeSelf());
    seconds(1);
    // The first use has already hidden the overlay, so it is switched on by hand at 8.6 s;
    // otherwise the second hiding could not be seen. The next wait ends at 9.8 s, after the 9.5 s
    // at which it is due.
    g->Hint->setActive(true);
    seconds(1.2);  // the second use's own ResetHint, 7 s after it
    EXPECT_FALSE(g->Hint->activeSelf());
}

// --- tutorial --------------------------------------------------------------------------------

TEST_F(PlayTest, TheTutorialRunsFirstAndHandsOverToOneLevel) {
    frames(1);
    // Marks the game as rated, which keeps the rate prompt from opening over the tutorial.
    eng().prefs().setInt("IsRated", 1);
    ASSERT_EQ(eng().loadSceneNow("DiveriZevo"), "");
    // The catalogue is replaced between the load and the next frame, so what that frame starts
    // finds a single level, the test one.
    game::ModelsTrackingList::instance->TotalCategories = {game::ModelsTrack{{kTestModel}}};
    frames(1);
    GameController* g = gc();
    EXPECT_FALSE(g->islvlPlaying);
    EXPECT_TRUE(g->TutorialObj->activeSelf());
    EXPECT_EQ(g->TutorialObj->childCount(), 1);
    EXPECT_FALSE(g->HintBtn->activeSelf());
    EXPECT_FALSE(te()->SkipBtn->activeSelf());
    EXPECT_FALSE(te()->Panel->child(0)->activeSelf());
    EXPECT_FALSE(g->levelNode);

    // The skip button and the tutorial's own hand-over may both come: one level only.
    g->skipTutorial();
    g->skipTutorial();
    EXPECT_EQ(g->Background->childCount(), 1);
    EXPECT_TRUE(g->islvlPlaying);
    EXPECT_FALSE(g->TutorialObj->activeSelf());
    EXPECT_TRUE(g->HintBtn->activeSelf());
    EXPECT_EQ(eng().prefs().getInt("LittleTutorial"), 1);
    int starts = 0;
    // Adds 1 for each start event. Two calls of skipTutorial must give one start, or the level
    // would be counted twice.
    for (auto& a : recorded("analytics")) starts += a["status"] == "start";
    EXPECT_EQ(starts, 1);
    // The skip button is due 15 s after the level starts: still hidden at 14.9 s, shown by 15.1 s.
    seconds(14.9);
    EXPECT_FALSE(te()->SkipBtn->activeSelf());
    seconds(0.2);
    EXPECT_TRUE(te()->SkipBtn->activeSelf());
}

// --- levels that cannot be played -------------------------------------------------------------

TEST_F(PlayTest, AnUnauthoredPositionIsReportedAndTheNextLevelPlaysInItsPlace) {
    engine::log::Capture log;
    eng().prefs().setInt("RuduviZivur", 0);
    startGame({777, kTestModel});
    EXPECT_TRUE(log.contains("Resources/Diveri Zevo/777.json"));
    GameController* g = gc();
    ASSERT_TRUE(g->levelNode);
    // Cur_level holds the model number, 9001, while levelPosition holds the place in the
    // catalogue, 1. The two must move together when a position is passed over.
    EXPECT_EQ(g->Cur_level, kTestModel);
    EXPECT_EQ(te()->levelPosition, 1);
    EXPECT_EQ(eng().prefs().getInt("RuduviZivur"), 1) << "counted as the current level";
    completeLevel();
    // Completion counts from the level really played: 1 goes to 2. Counting from the position
    // first asked for, 0, would have given 1.
    EXPECT_EQ(eng().prefs().getInt("RuduviZivur"), 2);

    // A picked position moves the pick, not the stored level.
    GlobalValues::isLevelSelected = true;
    GlobalValues::CurLevelSelected = 0;
    startGame({777, kTestModel});
    EXPECT_EQ(GlobalValues::CurLevelSelected, 1);
    EXPECT_EQ(eng().prefs().getInt("RuduviZivur"), 2);

    // A tampered pick is brought into the catalogue.
    GlobalValues::CurLevelSelected = 35;
    startGame({777, kTestModel});
    EXPECT_EQ(GlobalValues::CurLevelSelected, 1);
}

TEST_F(PlayTest, WithNoPlayableLevelThePlayerIsToldAndNothingCrashes) {
    engine::log::Capture log;
    startGame({777, 778});
    GameController* g = gc();
    EXPECT_FALSE(g->levelNode);
    EXPECT_FALSE(g->islvlPlaying);
    EXPECT_TRUE(log.contains("No level of the catalogue can be played"));
    frames(2);
    EXPECT_EQ(game::Toast::instance->message, "Level Not Available");
    // None of these calls may rely on a level being there: the buttons and animations of the scene
    // can still reach them when nothing was loaded.
    g->GetHint();
    g->itemsAnimation();
    g->setSetObjs(0);  // equals the total of no level: still nothing to complete
    EXPECT_FALSE(te()->CompletionPnl->activeSelf());
    EXPECT_EQ(eng().prefs().getInt("RuduviZivur"), 0);
    // Asks whether the key exists, because reading its value could not tell a flag stored as 0
    // from one never written.
    EXPECT_FALSE(eng().prefs().hasKey("LevelCompleted0"));
    frames(5);
}

// --- a skip paid with a rewarded ad that is not there ------------------------------------

TEST_F(PlayTest, NoRewardedAdGivesTheToastAndChangesNothing) {
    startGame();
    std::string error;
    ASSERT_TRUE(eng().services().fakes().answers->apply(
        {{"rewardedVideo", false}, {"rewardedInterstitial", false}}, error));
    // Any skip let through would turn this 4 into 5, as the second half of the test shows.
    eng().prefs().setInt("RuduviZivur", 4);
    eng().recorder().clear();
    te()->SkipLevelByWatchAd();
    frames(2);
    EXPECT_EQ(game::Toast::instance->message, "AD Not Available");
    EXPECT_EQ(eng().prefs().getInt("RuduviZivur"), 4);
    EXPECT_EQ(eng().scene().name(), "DiveriZevo");

    // With only a rewarded interstitial, that one is shown with the same reward.
    ASSERT_TRUE(eng().services().fakes().answers->apply({{"rewardedInterstitial", true}}, error));
    // The rewarded video still answers no from the first call, so only the interstitial can pay
    // for this skip.
    eng().recorder().clear();
    te()->SkipLevelByWatchAd();
    EXPECT_EQ(count(adOps(), "showRewardedInterstitial"), 1);
    frames(1);
    EXPECT_EQ(eng().prefs().getInt("RuduviZivur"), 5);
}

// --- rate prompt ------------------------------------------------------------------------------

TEST_F(PlayTest, TheFeedbackLinkOpensAndReadsAsTheGameWroteIt) {
    std::string link = TransitionEffect::feedbackLink();
    std::string why;
    EXPECT_TRUE(engine::isOpenableUrl(link, &why)) << why;
    // A search backwards from index 0 can match only at the very start, so this asks whether the
    // link begins with "mailto:".
    EXPECT_EQ(link.rfind("mailto:", 0), 0u);
    std::string decoded;
    // Undoes only the escaped spaces and leaves any other escape as it stands, so one of those
    // inside the expected text would make the search below fail. The extra step of 2, with the
    // loop's own 1, passes over the three characters of "%20".
    for (std::size_t i = 0; i < link.size(); ++i) {
        if (link.compare(i, 3, "%20") == 0) {
            decoded += ' ';
            i += 2;
        } else {
            decoded += link[i];
        }
    }
    EXPECT_NE(decoded.find("?subject= Neatly User Feedback For Google Play Store&body=Share Your "
                           "Feedback or Idea's To Improve Your Experience"),
              std::string::npos)
        << decoded;
}

TEST_F(PlayTest, TheRatePromptIsConsideredOncePerLaunch) {
    // Three different levels have to be completed below, and flags are stored by model, so the
    // catalogue must not repeat one.
    startGame(fullCatalogue());
    eng().prefs().setInt("IsRated", 0);
    auto complete = [](int position) {
        game::LevelProgress::markCompleted(game::LevelProgress::modelAt({position}));
    };
    complete(0);
    complete(1);
    // ChkRate clears this flag whatever it decides, so the test sets it again before each call, as
    // if the game had been launched anew.
    GlobalValues::ShowRatePnl = true;
    te()->ChkRate();
    EXPECT_FALSE(te()->RateUSPnl->activeSelf()) << "two levels done: too early";
    EXPECT_FALSE(GlobalValues::ShowRatePnl) << "and the launch has had its chance";
    complete(2);  // asked only after three levels
    GlobalValues::ShowRatePnl = true;
    te()->ChkRate();
    EXPECT_TRUE(te()->RateUSPnl->activeSelf());
    EXPECT_FALSE(GlobalValues::ShowRatePnl);
    // Stores the rating at once, while the panel takes a moment to close, which is why its state
    // is checked only after the wait.
    te()->RateUS();
    EXPECT_EQ(eng().prefs().getInt("IsRated"), 1);
    seconds(0.5);
    EXPECT_FALSE(te()->RateUSPnl->activeSelf());
    GlobalValues::ShowRatePnl = true;
    te()->ChkRate();
    EXPECT_FALSE(te()->RateUSPnl->activeSelf()) << "rated: never again";
    EXPECT_FALSE(GlobalValues::ShowRatePnl);
}

TEST_F(PlayTest, TheCelebrationSparklesOnceOnEachThingTheFinishedLevelShows) {
    // A small level built by hand, so the number of things in view is known exactly.
    engine::Node* level = eng().scene().createRoot("Level");
    auto picture = [&](engine::Node* parent, const char* name, glm::vec3 at) {
        engine::Node* n = parent->addChild(name);
        n->setSize({100, 100});
        n->setPosition(at);
        n->addComponent<engine::Image>()->sprite = eng().resources().sprite("ui/sparkle");
        return n;
    };
    engine::Node* items = level->addChild("Items");
    engine::Node* table = items->addChild("Table");
    picture(table, "cup", {100, 100, 0});
    picture(table, "put away", {300, 100, 0})->setActive(false);
    engine::Node* places = level->addChild("Places");
    engine::Node* shelf = places->addChild("Shelf");
    picture(shelf, "cup", {105, 100, 0});  // the cup resting on its own place: one thing
    picture(shelf, "plate", {500, 100, 0});
    picture(places, "Left zone", {800, 100, 0});  // a zone with nothing in it sparkles itself
    game::celebrate(*level, *items);
    engine::Node* sparkles = level->findChild("Celebration");
    ASSERT_TRUE(sparkles);
    // Five pictures give three things: the put away item is inactive and does not count, the two
    // cups 5 units apart count once, and the plate and the empty zone count once each. Two
    // sparkles on each make 6.
    EXPECT_EQ(sparkles->childCount(), 2 * 3) << "two sparkles on each of cup, plate and zone";
    seconds(game::kCelebrationSeconds + 0.1f);
    EXPECT_EQ(sparkles->childCount(), 0) << "all gone within the celebration";
}

}  // namespace

// --- the back key of the game scene -----------------------------------------------------------

#include "game/play/GameBackKey.h"

TEST(GameBackKeyRule, TheTopMostOpenThingAnswersAndPlayAsksBeforeLeaving) {
    using game::BackAction;
    using S = game::GameScreenState;
    // Starts from a state with nothing open and lets the caller switch on what the row needs, so a
    // row names only what differs from plain play.
    auto with = [](auto set) {
        S s;
        set(s);
        return s;
    };
    struct Case {
        const char* name;
        S state;
        BackAction action;
    };
    const Case cases[] = {
        {"playing", S{}, BackAction::AskToLeave},
        {"the exit question over everything",
         with([](S& s) { s.exitOpen = s.settingsOpen = s.hintOpen = true; }),
         BackAction::StayInLevel},
        {"the rate prompt over the tutorial", with([](S& s) { s.rateOpen = true; }),
         BackAction::PutOffRating},
        {"settings over the icon menu", with([](S& s) { s.settingsOpen = s.menuOpen = true; }),
         BackAction::CloseSettings},
        {"time over", with([](S& s) { s.timeOverOpen = true; }), BackAction::DeclineTime},
        {"completion panel", with([](S& s) { s.completionOpen = s.levelHeld = true; }),
         BackAction::GoHome},
        {"finished, panel not up yet", with([](S& s) { s.levelHeld = s.hintOpen = true; }),
         BackAction::None},
        {"hint over the icon menu", with([](S& s) { s.hintOpen = s.menuOpen = true; }),
         BackAction::CloseHint},
        {"icon menu", with([](S& s) { s.menuOpen = true; }), BackAction::CloseMenu},
        {"loading screen", with([](S& s) { s.loading = s.exitOpen = true; }), BackAction::None},
    };
    // Most rows open more than one thing at once, so they check which one wins and not just what
    // each does alone: loading comes before the exit question, the exit question before settings
    // and hint, and those two before the icon menu.
    for (const Case& c : cases) EXPECT_EQ(game::backAction(c.state), c.action) << c.name;
}
