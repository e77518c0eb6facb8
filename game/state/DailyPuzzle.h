// The daily puzzle: one generated level a calendar day, the same for every player that day.
//
// A day is its local date written yyyymmdd (20270104), which is also the level's seed; its kind
// comes from the date (the kinds in turn, a day each) and its difficulty from the weekday
// (Monday the easiest, Sunday the hardest). The level is made and proven when the daily panel
// opens (`prepare`), kept as an in-memory template and played in the game scene like any level;
// its stars are stored under the daily keys only, never under an authored level's.
//
// Stored (docs/daily.md): "DailyStars" + yyyymmdd, the best stars of a day played (1..3);
// "DailyLate" + yyyymmdd, 1 for a day first played while the clock read a date before a day
// already played; "DailyLatest", the latest day played. The streak is counted from the played
// days, never kept as a counter: days in a row, ending today or yesterday, or at the latest day
// played when the clock has been set back before it. A late day keeps its stars but earns no
// streak, so setting the clock back cannot fill a gap, and setting it forward only breaks the
// row it leaves behind.
//
// `DailyPuzzle::today` sets the date (yyyymmdd) in place of the clock's, for tests and the driver
// ("DailyPuzzle.today"); 0 reads the local clock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "game/state/GeneratedRoad.h"

namespace game {

// A calendar day as yyyymmdd.
struct DailyDate {
    std::int32_t yyyymmdd = 0;
    auto operator<=>(const DailyDate&) const = default;
};

class DailyPuzzle {
  public:
    DailyPuzzle() = delete;

    static std::int32_t today;    // yyyymmdd in place of the clock's; 0: the local clock
    static std::int32_t playing;  // the day the game scene plays (yyyymmdd); 0: no daily level
    static bool reopenPanel;      // Home opens the daily panel when it starts (back from the level)

    static constexpr int kDaysShown = 7;
    // How far back a streak is counted: ten years of days in a row is past any player's.
    static constexpr int kLongestStreak = 3660;

    // --- days -------------------------------------------------------------------------------
    static bool valid(DailyDate day);  // a real date from 2000-01-01 to 2999-12-31
    static DailyDate current();        // `today` when it is a valid date, else the local clock's
    static DailyDate plusDays(DailyDate day, int days);
    static int weekday(DailyDate day);  // 0 Monday .. 6 Sunday
    // "Mon" for the row of days; "Monday 4 January 2027" for the panel's title.
    static std::string weekdayName(DailyDate day);
    static std::string longLabel(DailyDate day);

    // --- the level of a day -----------------------------------------------------------------
    // The kind, seed and difficulty of a day's level; empty when no kind is generated.
    static std::optional<LevelPlan> planFor(DailyDate day);
    static std::string templatePath(DailyDate day);  // "Generated/daily-20270104"
    // Makes and proves the day's level and registers it as a template (once a run for a day);
    // its path, or empty with `why` set.
    static std::optional<std::string> prepare(DailyDate day, std::string& why);

    // --- what was played --------------------------------------------------------------------
    static int stars(DailyDate day);  // 0 when not played; a stored value outside 1..3 in range
    static bool late(DailyDate day);
    // A finished daily level: keeps the best stars; a day first played before the latest day
    // already played is late.
    static void record(DailyDate day, int earned);
    static std::optional<DailyDate> latestPlayed();
    // Days in a row played on time, ending today (or yesterday: today's may still come), or at
    // the latest day played when that lies after today.
    static int streak();
    // The seven days ending today, oldest first, with their stars.
    static std::array<std::pair<DailyDate, int>, kDaysShown> lastDays();

    static void registerStatics();
};

}  // namespace game
