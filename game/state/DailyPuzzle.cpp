/*
 * Turns a calendar date into a level plan and keeps the record of the days played. Dates travel as
 * yyyymmdd integers and pass through std::chrono's calendar types for checks, weekdays and day
 * arithmetic. `prepare` takes the plan from `planFor` and hands it to GeneratedRoad, which makes
 * the level. `record` is the one writer of the stored days; `stars`, `late` and `latestPlayed`
 * read them back, and `streak` and `lastDays` are worked out from those reads on each call.
 */
#include "game/state/DailyPuzzle.h"

#include <algorithm>
#include <chrono>
#include <ctime>

#include "engine/core/log.h"
#include "game/game_types.h"
#include "game/state/GlobalValues.h"

namespace game {

namespace {

namespace chr = std::chrono;

constexpr std::string_view kDailyStars = "DailyStars";  // + yyyymmdd
constexpr std::string_view kDailyLate = "DailyLate";    // + yyyymmdd
// One key whose value is a date, while the two above carry the date in the key and hold one entry
// a day.
constexpr std::string_view kDailyLatest = "DailyLatest";

// Indexed by `weekday`, so Monday has to stay first, as in kWeekdayDifficulty.
constexpr std::array<const char*, 7> kWeekdays = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                  "Friday", "Saturday", "Sunday"};
constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};

// Monday's level is the easiest of the week, Sunday's the hardest.
constexpr std::array<int, 7> kWeekdayDifficulty = {2, 3, 4, 5, 6, 7, 8};

// 20270104 splits into 2027, 202701 % 100 = 1 and 4. Nothing is checked here: 20270230 gives a
// date whose ok() is false, which is what `valid` tests.
chr::year_month_day ymd(DailyDate day) {
    const int v = day.yyyymmdd;
    return chr::year{v / 10000} / chr::month{unsigned(v / 100 % 100)} / chr::day{unsigned(v % 100)};
}

DailyDate fromYmd(chr::year_month_day d) {
    return {int(d.year()) * 10000 + int(unsigned(d.month())) * 100 + int(unsigned(d.day()))};
}

// Days since 1970-01-01. Neighbouring dates differ by exactly one here, also across a month's end,
// where yyyymmdd jumps from 20270131 to 20270201; the turn of kinds relies on that.
std::int64_t dayNumber(DailyDate day) {
    return chr::sys_days(ymd(day)).time_since_epoch().count();
}

std::string key(std::string_view name, DailyDate day) {
    return numberedKey(name, day.yyyymmdd);
}

DailyDate clockDate() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    // The Windows call takes the destination first, the reverse of localtime_r.
    localtime_s(&local, &now);
#else
    localtime_r(&now, &local);
#endif
    // tm_year counts from 1900 and tm_mon from 0, so 127, 0 and 4 give 20270104.
    return {(local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday};
}

}  // namespace

std::int32_t DailyPuzzle::today = 0;
std::int32_t DailyPuzzle::playing = 0;
bool DailyPuzzle::reopenPanel = false;

bool DailyPuzzle::valid(DailyDate day) {
    if (day.yyyymmdd < 20000101 || day.yyyymmdd > 29991231) return false;
    return ymd(day).ok();
}

DailyDate DailyPuzzle::current() {
    if (today != 0) {
        if (valid({today})) return {today};
        engine::log::warning("DailyPuzzle.today " + std::to_string(today) +
                             " is no date (yyyymmdd); using the clock's");
    }
    return clockDate();
}

DailyDate DailyPuzzle::plusDays(DailyDate day, int days) {
    // Going through sys_days carries over month and year ends: 20270101 less one day is 20261231.
    // The result may leave the range `valid` accepts.
    return fromYmd(chr::year_month_day(chr::sys_days(ymd(day)) + chr::days(days)));
}

int DailyPuzzle::weekday(DailyDate day) {
    // ISO numbers Monday 1 to Sunday 7; less one, that indexes the weekday tables.
    return int(chr::weekday(chr::sys_days(ymd(day))).iso_encoding()) - 1;
}

std::string DailyPuzzle::weekdayName(DailyDate day) {
    return std::string(kWeekdays[std::size_t(weekday(day))]).substr(0, 3);
}

std::string DailyPuzzle::longLabel(DailyDate day) {
    const auto d = ymd(day);
    return std::string(kWeekdays[std::size_t(weekday(day))]) + " " +
           std::to_string(unsigned(d.day())) + " " + kMonths[unsigned(d.month()) - 1] + " " +
           std::to_string(int(d.year()));
}

std::optional<LevelPlan> DailyPuzzle::planFor(DailyDate day) {
    if (!valid(day)) return std::nullopt;
    const Mechanic* kind = GeneratedRoad::kindInTurn(dayNumber(day));
    if (!kind) return std::nullopt;
    LevelAsk ask;
    ask.seed = std::uint64_t(day.yyyymmdd);
    ask.difficulty = kWeekdayDifficulty[std::size_t(weekday(day))];
    // The shape is not chosen here: GeneratedRoad::prepare sets it from the window.
    return LevelPlan{kind, ask};
}

std::string DailyPuzzle::templatePath(DailyDate day) {
    return "Generated/daily-" + std::to_string(day.yyyymmdd);
}

std::optional<std::string> DailyPuzzle::prepare(DailyDate day, std::string& why) {
    auto plan = planFor(day);
    if (!plan) {
        // `planFor` is empty for two reasons, and `valid` tells them apart.
        why = valid(day) ? "no kind of level is generated in this build"
                         : std::to_string(day.yyyymmdd) + " is no date";
        return std::nullopt;
    }
    // The returned path may end in "-upright", so use it rather than `templatePath`.
    return GeneratedRoad::prepare(*plan, templatePath(day), why);
}

int DailyPuzzle::stars(DailyDate day) {
    const std::string k = key(kDailyStars, day);
    const int stored = Prefs::getInt(k, 0);
    if (stored == 0) return 0;
    // Any stored value but 0 counts as played: -2 reads as 1 star, 7 as 3.
    const int held = std::clamp(stored, 1, 3);
    if (held != stored)
        engine::log::warning("Stored \"" + k + "\" is " + std::to_string(stored) +
                             ", outside 1..3; using " + std::to_string(held));
    return held;
}

bool DailyPuzzle::late(DailyDate day) {
    return Prefs::getInt(key(kDailyLate, day), 0) != 0;
}

std::optional<DailyDate> DailyPuzzle::latestPlayed() {
    const int stored = Prefs::getInt(kDailyLatest, 0);
    if (stored == 0) return std::nullopt;
    // Only a day that was played counts: a tampered or stray value would hold the streak at a
    // day that never was.
    if (!valid({stored}) || stars({stored}) == 0) {
        engine::log::warning("Stored \"DailyLatest\" is " + std::to_string(stored) +
                             ", not a day played; ignored");
        return std::nullopt;
    }
    return DailyDate{stored};
}

void DailyPuzzle::record(DailyDate day, int earned) {
    if (!valid(day)) return;
    earned = std::clamp(earned, 1, 3);
    // Both reads must come before the writes below: once the stars are stored the day no longer
    // looks like a first play, and the late mark would not be set.
    const bool firstPlay = stars(day) == 0;
    const auto latest = latestPlayed();
    // With 20270110 the latest day, a first play of 20270108 is late; replaying a day already
    // played leaves its mark as it was.
    if (firstPlay && latest && day < *latest) Prefs::setInt(key(kDailyLate, day), 1);
    if (earned > stars(day)) Prefs::setInt(key(kDailyStars, day), earned);
    // Moves forward only, and after the stars are stored, since `latestPlayed` ignores a day
    // without stars.
    if (!latest || *latest < day) Prefs::setInt(kDailyLatest, day.yyyymmdd);
}

int DailyPuzzle::streak() {
    DailyDate end = current();
    if (auto latest = latestPlayed(); latest && end < *latest) end = *latest;
    auto counts = [](DailyDate d) { return stars(d) > 0 && !late(d); };
    // Today's puzzle may still be played: the row ending yesterday still stands.
    if (!counts(end)) end = plusDays(end, -1);
    int n = 0;
    // With 4, 5 and 6 January played on time and the 7th still open, `end` has stepped back to the
    // 6th and n reaches 3. A late or unplayed day ends the row.
    for (DailyDate d = end; n < kLongestStreak && valid(d) && counts(d); d = plusDays(d, -1)) ++n;
    return n;
}

std::array<std::pair<DailyDate, int>, DailyPuzzle::kDaysShown> DailyPuzzle::lastDays() {
    std::array<std::pair<DailyDate, int>, kDaysShown> out{};
    const DailyDate end = current();
    for (int i = 0; i < kDaysShown; ++i) {
        // i = 0 is six days before `end`, and i = 6 is `end` itself.
        DailyDate d = plusDays(end, i - (kDaysShown - 1));
        out[std::size_t(i)] = {d, stars(d)};
    }
    return out;
}

void DailyPuzzle::registerStatics() {
    registerStatic("DailyPuzzle.today", &today, 0);
    registerStatic("DailyPuzzle.playing", &playing, 0);
    registerStatic("DailyPuzzle.reopenPanel", &reopenPanel, false);
}

}  // namespace game
