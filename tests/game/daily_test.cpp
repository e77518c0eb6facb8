// The daily puzzle's days, streak and stored stars, and the generated levels past the authored
// ones: their plans, their progress keys and where play goes on.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/store/preference_store.h"
#include "game/mechanics/Mechanic.h"
#include "game/menus/DailyPanel.h"
#include "game/menus/LevelSelection.h"
#include "game/state/DailyPuzzle.h"
#include "game/state/GeneratedLevels.h"
#include "game/state/GeneratedRoad.h"
#include "game/state/GlobalValues.h"
#include "game/state/LevelProgress.h"
#include "support/game_fixture.h"

namespace {

using game::DailyDate;
using game::DailyPuzzle;
using game::GeneratedNumber;
using game::GlobalValues;
namespace LP = game::LevelProgress;

// Checks the daily puzzle and the generated levels through what they store and what they plan.
// Each test sets the state that stands for the situation, which is the date in DailyPuzzle::today,
// the prover, the preference store and the static picks, then plays or skips and reads the results
// back. Tables of cases clear the store before each row, but statics are not in the store and must
// be set again by hand. Generated levels are offered only once a prover accepts them, so tests
// that play them install one first.
class DailyTest : public test::GameTest {
  protected:
    void TearDown() override {
        // The prover is set for the whole program, and one test installs a lambda that refers to
        // its own local counter. Clearing it here keeps it from being called after that local is
        // gone, or from proving levels for the next test.
        game::generated::setProver({});
        test::GameTest::TearDown();
    }
    engine::PreferenceStore& store() { return eng().prefs(); }
    // Every level proven at once: what the road needs to go on, without the bot.
    void proveEverything() {
        // The prover leaves both strings as they are; its true result is the whole proof.
        game::generated::setProver([](const std::string&, std::string&) { return true; });
    }
    // Plays a day's puzzle on that same day. The clock date stays set afterwards, so a test that
    // reads on another day must set today again.
    void playOn(int yyyymmdd, int stars) {
        DailyPuzzle::today = yyyymmdd;
        DailyPuzzle::record({yyyymmdd}, stars);
    }
};

// --- days -------------------------------------------------------------------------------------

TEST_F(DailyTest, DaysAreRealDatesCountedAcrossMonthsAndYears) {
    struct Case {
        int date;
        bool valid;
    };
    // 2028 is a leap year and 2027 is not, so 29 February is valid only in the first. The other
    // rows are month 13, day 0, zero, a negative number, and the dates just outside the years 2000
    // to 2999.
    for (const Case c : {Case{20270104, true}, Case{20280229, true}, Case{20270229, false},
                         Case{20271301, false}, Case{20270100, false}, Case{0, false},
                         Case{19991231, false}, Case{30000101, false}, Case{-20270104, false}})
        EXPECT_EQ(DailyPuzzle::valid({c.date}), c.valid) << c.date;

    struct Step {
        int from, days, to;
    };
    // The steps cross a year's end both ways and the end of February in a common and in a leap
    // year; zero days must give the same date back.
    for (const Step s :
         {Step{20261231, 1, 20270101}, Step{20270301, -1, 20270228}, Step{20280301, -1, 20280229},
          Step{20270104, -7, 20261228}, Step{20270104, 0, 20270104}})
        EXPECT_EQ(DailyPuzzle::plusDays({s.from}, s.days), DailyDate{s.to}) << s.from;

    // Weekdays count from Monday as 0, so 10 January, six days after Monday the 4th, is 6, a
    // Sunday.
    EXPECT_EQ(DailyPuzzle::weekday({20270104}), 0);  // a Monday
    EXPECT_EQ(DailyPuzzle::weekday({20270110}), 6);
    EXPECT_EQ(DailyPuzzle::longLabel({20270104}), "Monday 4 January 2027");
    EXPECT_EQ(DailyPuzzle::weekdayName({20261231}), "Thu");
}

TEST_F(DailyTest, TheDateComesFromTheStaticElseTheClock) {
    DailyPuzzle::today = 20270105;
    EXPECT_EQ(DailyPuzzle::current(), DailyDate{20270105});
    // Zero means that no date is set, so the clock is used.
    DailyPuzzle::today = 0;
    EXPECT_TRUE(DailyPuzzle::valid(DailyPuzzle::current())) << "the local clock's date";
    // Month 13, day 45: a date that is set but not real must fall back to the clock too, and be
    // logged.
    DailyPuzzle::today = 20271345;
    // Opened only now, so that the lines it holds come from the bad date and not from the two
    // calls before.
    engine::log::Capture log;
    EXPECT_TRUE(DailyPuzzle::valid(DailyPuzzle::current()));
    EXPECT_FALSE(log.lines().empty()) << "a date that is none is said";
}

TEST_F(DailyTest, EachDayHasOneLevelForEveryoneEasierOnMondayThanOnSunday) {
    const auto monday = DailyPuzzle::planFor({20270104});
    const auto again = DailyPuzzle::planFor({20270104});
    const auto sunday = DailyPuzzle::planFor({20270110});
    ASSERT_TRUE(monday && again && sunday);
    EXPECT_EQ(monday->ask.seed, 20270104u) << "the date is the seed";
    EXPECT_EQ(monday->mechanic, again->mechanic);
    EXPECT_LT(monday->ask.difficulty, sunday->ask.difficulty);
    // Two full weeks, each day compared with the one after it, so the step from Sunday to Monday
    // is checked as well.
    for (int d = 0; d < 14; ++d) {
        DailyDate day = DailyPuzzle::plusDays({20270104}, d);
        EXPECT_NE(DailyPuzzle::planFor(day)->mechanic,
                  DailyPuzzle::planFor(DailyPuzzle::plusDays(day, 1))->mechanic)
            << "kinds take turns, day " << day.yyyymmdd;
    }
    // 30 February gets no plan at all, not that of a neighbouring day.
    EXPECT_FALSE(DailyPuzzle::planFor({20270230}));
}

// --- what was played --------------------------------------------------------------------------

TEST_F(DailyTest, TheStreakCountsDaysPlayedInARowAndNoClockGrantsOrLosesOne) {
    struct Play {
        int today, stars;  // the clock's date when the day's puzzle was played
    };
    struct Case {
        const char* name;
        std::vector<Play> plays;
        int today;  // the clock when the streak is read
        int streak;
    };
    // The row is counted back from the latest day played and holds while the clock is at most one
    // day past it. A day first played after a later one is late and does not count. Played in the
    // order 4, 6, 5 January, the 5th is late, so the streak on the 6th is 1 and not 3. With the
    // clock set back to the 2nd, the row of the 4th and 5th still reads 2.
    const Case cases[] = {
        {"nothing played", {}, 20270104, 0},
        {"today", {{20270104, 2}}, 20270104, 1},
        {"yesterday: today's may still come", {{20270103, 1}}, 20270104, 1},
        {"two days ago: the row is broken", {{20270102, 3}}, 20270104, 0},
        {"three in a row", {{20270102, 1}, {20270103, 3}, {20270104, 2}}, 20270104, 3},
        {"a gap ends the row", {{20270101, 3}, {20270103, 3}, {20270104, 3}}, 20270104, 2},
        {"across a year", {{20261231, 3}, {20270101, 3}}, 20270101, 2},
        {"the clock set back keeps the row", {{20270104, 3}, {20270105, 3}}, 20270102, 2},
        {"a gap filled with the clock set back stays a gap",
         {{20270104, 3}, {20270106, 3}, {20270105, 3}},
         20270106,
         1},
        {"the clock set forward breaks the row it leaves",
         {{20270104, 3}, {20270105, 3}},
         20270110,
         0},
        {"played far ahead, then back on the real day: late, no streak",
         {{20270104, 3}, {20270120, 3}, {20270105, 3}},
         20270105,
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().deleteAll();
        // The order of the plays matters, because it decides which days are late.
        for (const Play& p : c.plays) playOn(p.today, p.stars);
        DailyPuzzle::today = c.today;
        EXPECT_EQ(DailyPuzzle::streak(), c.streak);
        // A broken row or a late day costs the streak only; the stars of each day played must
        // still be there.
        for (const Play& p : c.plays) EXPECT_GT(DailyPuzzle::stars({p.today}), 0) << "kept";
    }
}

TEST_F(DailyTest, ADayKeepsItsBestStarsUnderItsOwnKeysAndNothingElse) {
    playOn(20270104, 2);
    // A worse result after a better one must change nothing: 2 then 1 stays 2, and only the 3 that
    // follows raises it.
    playOn(20270104, 1);
    EXPECT_EQ(DailyPuzzle::stars({20270104}), 2);
    playOn(20270104, 3);
    EXPECT_EQ(store().getInt("DailyStars20270104", 0), 3);
    EXPECT_EQ(store().getInt("DailyLatest", 0), 20270104);
    EXPECT_FALSE(DailyPuzzle::late({20270104}));
    // The 3rd is played after the 4th, so it gets its stars and a late mark while DailyLatest
    // stays on the 4th.
    playOn(20270103, 3);
    EXPECT_EQ(store().getInt("DailyLate20270103", 0), 1) << "first played after a later day";
    EXPECT_EQ(store().getInt("DailyLatest", 0), 20270104);
    // These keys belong to the authored levels' progress, which a daily puzzle must not touch.
    for (const char* key : {"LevelCompleted1000000", "LevelStars1000000", "RuduviZivur"})
        EXPECT_FALSE(store().hasKey(key)) << key;

    DailyPuzzle::today = 20270104;
    const auto days = DailyPuzzle::lastDays();
    // Seven days, oldest first, ending today: 29 December is index 0, 2 January index 4 and 4
    // January index 6. The late 3rd still shows its stars, and the unplayed 2nd shows 0.
    EXPECT_EQ(days.front().first, DailyDate{20261229});
    EXPECT_EQ(days.back(), (std::pair{DailyDate{20270104}, 3}));
    EXPECT_EQ(days[5], (std::pair{DailyDate{20270103}, 3}));
    EXPECT_EQ(days[4].second, 0);
}

TEST_F(DailyTest, TamperedDailyValuesReadBackInRangeWithAWarning) {
    struct Case {
        const char* key;
        int stored;
        int stars;  // of 20270104
        int streak;
    };
    // Stored stars are brought into 1 to 3, so 7 reads as 3 and -4 as 1, not 0, since the key
    // marks the day as played. Those two rows store no DailyLatest, yet today's stars alone give a
    // streak of 1. In the last two rows the latest day is one without stars, or no date at all, so
    // there is no row to count.
    const Case cases[] = {
        {"DailyStars20270104", 7, 3, 1},
        {"DailyStars20270104", -4, 1, 1},
        {"DailyLatest", 29991231, 0, 0},  // a day never played holds no streak
        {"DailyLatest", 12345, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        store().deleteAll();
        store().setInt(c.key, c.stored);
        DailyPuzzle::today = 20270104;
        // Opened before both reads, as the warning may come from either the stars or the streak.
        engine::log::Capture log;
        EXPECT_EQ(DailyPuzzle::stars({20270104}), c.stars);
        EXPECT_EQ(DailyPuzzle::streak(), c.streak);
        EXPECT_FALSE(log.lines().empty());
    }
}

TEST(DailyPanelText, StreakLabels) {
    EXPECT_EQ(game::streakLabel(0), "No streak yet: play today's puzzle");
    // One day takes the singular; the other counts shown take the plural.
    EXPECT_EQ(game::streakLabel(1), "Streak: 1 day");
    EXPECT_EQ(game::streakLabel(12), "Streak: 12 days");
}

// --- generated levels past the authored ones --------------------------------------------------

TEST_F(DailyTest, GeneratedLevelsMixKindsAndRiseSlowlyInDifficulty) {
    struct Case {
        int n, difficulty;
    };
    // The rows fit 3 + n / 8 in whole numbers, capped at 10: level 7 gives 3, level 8 gives 4,
    // level 55 gives 3 + 6 = 9, and from level 56 on it stays 10.
    for (const Case c :
         {Case{0, 3}, Case{7, 3}, Case{8, 4}, Case{55, 9}, Case{56, 10}, Case{5000, 10}}) {
        const auto plan = game::GeneratedRoad::planFor({c.n});
        ASSERT_TRUE(plan);
        EXPECT_EQ(plan->ask.difficulty, c.difficulty) << c.n;
    }
    const auto a = game::GeneratedRoad::planFor({4}), b = game::GeneratedRoad::planFor({5});
    EXPECT_GE(b->ask.seed - a->ask.seed, std::uint64_t(game::generated::kSeedTries))
        << "the seeds one level may move on to are never the next one's";
    EXPECT_NE(a->mechanic, b->mechanic);
    // Asking again must give the same seed, or a level would change between two plays.
    EXPECT_EQ(game::GeneratedRoad::planFor({4})->ask.seed, a->ask.seed);
}

TEST_F(DailyTest, AGeneratedLevelIsMadeOnceProvenAndRegisteredAsATemplate) {
    std::string why;
    // No prover is set yet. The refusal must not be remembered, because the same number has to
    // succeed once there is one.
    EXPECT_FALSE(game::GeneratedRoad::prepare(GeneratedNumber{2}, why)) << "no proof, no level";
    EXPECT_NE(why.find("proof"), std::string::npos) << why;
    int proofs = 0;
    game::generated::setProver([&](const std::string&, std::string&) {
        ++proofs;
        return true;
    });
    auto path = game::GeneratedRoad::prepare(GeneratedNumber{2}, why);
    ASSERT_TRUE(path) << why;
    EXPECT_EQ(*path, "Generated/level-2");
    EXPECT_TRUE(eng().resources().templ(*path));
    EXPECT_TRUE(game::GeneratedRoad::prepare(GeneratedNumber{2}, why));
    // Read before the daily puzzle is prepared, so the count is that of level 2 alone: two calls
    // to prepare, one proof.
    EXPECT_EQ(proofs, 1) << "made once a run";
    ASSERT_TRUE(DailyPuzzle::prepare({20270104}, why)) << why;
    EXPECT_TRUE(eng().resources().templ("Generated/daily-20270104"));
    // The prover still accepts everything here, so it is the date, 31 February, that makes this
    // fail.
    EXPECT_FALSE(DailyPuzzle::prepare({20270231}, why));
}

TEST_F(DailyTest, PlayGoesOnPastTheLastAuthoredLevelWithGeneratedOnes) {
    // Positions count from 0, so the last authored level is one less than the count.
    const int last = LP::count() - 1;
    // Without a proof nothing is offered: past the last comes the first, as before.
    GlobalValues::isLevelSelected = false;
    LP::setCurrent({last});
    LP::afterCompletion();
    EXPECT_EQ(LP::current().value, 0);
    EXPECT_FALSE(LP::currentGenerated());

    proveEverything();
    struct Case {
        const char* name;
        bool picked, skip;
        int position;               // the authored level finished (CurLevelSelected or current)
        int pickedAfter;            // LevelProgress::pickedGenerated
        int currentGeneratedAfter;  // -1: none
    };
    // Playing in order leaves pickedGenerated at -1 and only starts the generated road at 0; a
    // picked last level also makes generated level 0 the pick. The row for last - 1 shows that
    // neither happens while authored levels remain.
    const Case cases[] = {
        {"in order past the last", false, false, last, -1, 0},
        {"skipped in order past the last", false, true, last, -1, 0},
        {"picked: the last leads to the first generated", true, false, last, 0, 0},
        {"picked and skipped: the same", true, true, last, 0, 0},
        {"not the last: authored play as before", false, false, last - 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().deleteAll();
        // A static that deleteAll does not reach; without this a pick made by one row would carry
        // over into the next.
        LP::pickedGenerated = -1;
        GlobalValues::isLevelSelected = c.picked;
        // Both positions get the same value, so a row works whether play reads the picked level or
        // the current one.
        GlobalValues::CurLevelSelected = c.position;
        LP::setCurrent({c.position});
        c.skip ? LP::afterSkip() : LP::afterCompletion();
        EXPECT_EQ(LP::pickedGenerated, c.pickedAfter);
        const auto current = LP::currentGenerated();
        EXPECT_EQ(current ? current->value : -1, c.currentGeneratedAfter);
        // A picked level leaves the stored position alone. In order it moves on and wraps: after
        // last it is 0, after last - 1 it is last.
        EXPECT_EQ(store().getInt("RuduviZivur", -1),
                  c.picked ? c.position : (c.position + 1) % (last + 1))
            << "the authored current level keeps its meaning";
    }
}

TEST_F(DailyTest, GeneratedProgressIsKeptPerNumberAndNeverGoesBack) {
    proveEverything();
    struct Case {
        const char* name;
        bool picked, skip;
        int n, currentBefore;  // currentBefore -1: still on the authored levels
        int pickedAfter, currentAfter;
    };
    // Finishing a picked level n picks n + 1 and can only raise the current level: from 2,
    // finishing 5 gives 6, while from 4, finishing 1 leaves 4. A road that has not started is not
    // started by a pick.
    const Case cases[] = {
        {"in order: the next", false, false, 0, 0, -1, 1},
        {"picked ahead: the current level follows", true, false, 5, 2, 6, 6},
        {"picked behind: the current level stays", true, false, 1, 4, 2, 4},
        {"picked before the road started: no current level made", true, false, 3, -1, 4, -1},
        {"skipped in order: on, nothing stored", false, true, 7, 7, -1, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().deleteAll();
        // For -1 the key is left out, since a missing key is what says the road has not started.
        if (c.currentBefore >= 0) store().setInt("GeneratedCurrent", c.currentBefore);
        GlobalValues::isLevelSelected = c.picked;
        LP::pickedGenerated = c.picked ? c.n : -1;
        // A picked level comes before the current one; with neither there is no generated level to
        // play.
        ASSERT_EQ(LP::generatedToPlay(),
                  (c.picked || c.currentBefore >= 0)
                      ? std::optional(GeneratedNumber{c.picked ? c.n : c.currentBefore})
                      : std::nullopt);
        c.skip ? LP::skipGenerated({c.n}) : LP::completeGenerated({c.n}, 2);
        EXPECT_EQ(LP::pickedGenerated, c.pickedAfter);
        const auto current = LP::currentGenerated();
        EXPECT_EQ(current ? current->value : -1, c.currentAfter);
        // A skip moves play on but leaves the level uncompleted and without stars.
        EXPECT_EQ(LP::isCompleted(GeneratedNumber{c.n}), !c.skip);
        EXPECT_EQ(LP::stars(GeneratedNumber{c.n}), c.skip ? 0 : 2);
        // Generated level n has its own key names; under this one it would mark the authored level
        // with the same number as completed.
        EXPECT_FALSE(store().hasKey("LevelCompleted" + std::to_string(c.n)));
    }
    store().deleteAll();
    LP::completeGenerated({3}, 3);
    LP::completeGenerated({3}, 1);
    EXPECT_EQ(store().getInt("GeneratedStars3", 0), 3) << "the best is kept";
    EXPECT_EQ(store().getInt("GeneratedCompleted3", 0), 1);
}

TEST_F(DailyTest, TamperedGeneratedValuesReadBackInRangeWithAWarning) {
    struct Case {
        const char* key;
        int stored;
        int current, stars;  // currentGenerated (-1 none), stars of level 0
    };
    // A current level out of range goes to the nearest end, 0 or kMaxGenerated - 1, and stars go
    // to 1 or 3. The first two rows store no stars: level 0 is only marked completed, and that
    // reads as 3.
    const Case cases[] = {
        {"GeneratedCurrent", -5, 0, 3},
        {"GeneratedCurrent", 2000000000, LP::kMaxGenerated - 1, 3},
        {"GeneratedStars0", 9, -1, 3},
        {"GeneratedStars0", -1, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        store().deleteAll();
        // Written before the row's own key, so that level 0 counts as completed whichever value is
        // tampered with.
        store().setInt("GeneratedCompleted0", 1);
        store().setInt(c.key, c.stored);
        engine::log::Capture log;
        const auto current = LP::currentGenerated();
        EXPECT_EQ(current ? current->value : -1, c.current);
        EXPECT_EQ(LP::stars(GeneratedNumber{0}), c.stars);
        EXPECT_FALSE(log.lines().empty());
    }
}

TEST(LevelGridCells, GeneratedCellsComeOncePastTheAuthoredOnesAndReachAPageBeyondTheFurthest) {
    const int ahead = game::LevelSelection::kGeneratedAhead;
    struct Case {
        std::optional<GeneratedNumber> current;
        bool available;
        int cells;
    };
    // The count is the current number plus one, plus the cells ahead, so 5 gives 6 + ahead, and it
    // never passes kMaxGenerated. With no current level, or with generated levels unavailable,
    // there are no cells.
    for (const Case& c : {Case{std::nullopt, true, 0}, Case{GeneratedNumber{5}, true, 6 + ahead},
                          Case{GeneratedNumber{LP::kMaxGenerated - 1}, true, LP::kMaxGenerated},
                          Case{GeneratedNumber{5}, false, 0}})
        EXPECT_EQ(game::generatedCellCount(c.current, c.available), c.cells);
}

}  // namespace
