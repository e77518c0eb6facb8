/*
 * Defines the values the scenes share during a run and gives typed access to the stored
 * preferences. Nothing stored is cached: each getter and setter goes through `store` to the
 * running engine, so the engine has to exist before they are called. Index, switch and scroll
 * reads repair a bad value on the way out but do not write it back, so the same warning returns on
 * the next read. Setters store what they are given. LeftPuzzleModels stays 0 until
 * `registerStatics` fills it from the catalogue.
 */
#include "game/state/GlobalValues.h"

#include <climits>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/store/preference_store.h"
#include "game/game_types.h"
#include "game/state/Catalogue.h"
#include "game/state/LevelProgress.h"

namespace game {

namespace {

// Used both to define the statics and to register them, so the starting value and the registered
// initial value cannot drift apart.
constexpr bool kIsRunObjectsCreated = false;
constexpr bool kIsLevelSelected = false;
constexpr int kCurLevelSelected = 0;
constexpr bool kShowRatePnl = true;

engine::PreferenceStore& store() {
    return engine::app().prefs();
}

// n modulo count, always in 0..count-1; 0 when there is nothing to index.
int wrapIndex(int n, int count) {
    // Also keeps the remainder below from dividing by zero.
    if (count <= 0) return 0;
    // C++ remainders take the sign of n: with count 5, 12 gives 2, while -1 gives -1 and is lifted
    // to 4.
    int r = n % count;
    return r < 0 ? r + count : r;
}

// Reads an index key and brings it into 0..count-1, saying so when the store held more.
int readIndex(std::string_view key, int count) {
    int stored = store().getInt(key, 0);
    int index = wrapIndex(stored, count);
    // Tested first because the other message would name a range of 0..-1. A stored 0 passes
    // without a warning even when there is nothing to index.
    if (index != stored && count <= 0)
        engine::log::warning("Stored \"" + std::string(key) +
                             "\" read with nothing to index; using 0");
    else if (index != stored)
        engine::log::warning("Stored \"" + std::string(key) + "\" is " + std::to_string(stored) +
                             ", outside 0.." + std::to_string(count - 1) + "; using " +
                             std::to_string(index));
    return index;
}

int readSwitch(std::string_view key) {
    int stored = store().getInt(key, 1);
    if (stored == 0 || stored == 1) return stored;
    engine::log::warning("Stored \"" + std::string(key) + "\" is " + std::to_string(stored) +
                         ", expected 0 or 1; reading it as 1 (on)");
    return 1;
}

}  // namespace

bool GlobalValues::isRunObjectsCreated = kIsRunObjectsCreated;
std::vector<std::string> GlobalValues::appUrls;
bool GlobalValues::isLevelSelected = kIsLevelSelected;
int GlobalValues::CurLevelSelected = kCurLevelSelected;
bool GlobalValues::ShowRatePnl = kShowRatePnl;
int GlobalValues::LeftPuzzleModels = 0;  // the catalogue's size, set when registered

float GlobalValues::scrollPos() {
    float stored = store().getFloat(PrefKey::ScrollPosition, 0.f);
    // Has to come before the clamp, which would hide the bad value: fmax drops a NaN and gives 0,
    // and infinity would end up as 1.
    if (!std::isfinite(stored)) {
        engine::log::warning("Stored \"ScrollPosition\" is not a number; using 0");
        return 0.f;
    }
    // An elastic scroll view may stop a little past its ends; that is no fault worth a warning.
    return std::fmin(std::fmax(stored, 0.f), 1.f);
}

void GlobalValues::scrollPos(float value) {
    store().setFloat(PrefKey::ScrollPosition, value);
}

int GlobalValues::IsSound() {
    return readSwitch(PrefKey::IsSoundOn);
}
void GlobalValues::IsSound(int value) {
    store().setInt(PrefKey::IsSoundOn, value);
}
int GlobalValues::IsMusic() {
    return readSwitch(PrefKey::IsMusicOn);
}
void GlobalValues::IsMusic(int value) {
    store().setInt(PrefKey::IsMusicOn, value);
}

void GlobalValues::registerStatics() {
    registerStatic("GlobalValues.isRunObjectsCreated", &isRunObjectsCreated, kIsRunObjectsCreated);
    registerStatic("GlobalValues.appUrls", &appUrls, std::vector<std::string>{});
    registerStatic("GlobalValues.isLevelSelected", &isLevelSelected, kIsLevelSelected);
    registerStatic("GlobalValues.CurLevelSelected", &CurLevelSelected, kCurLevelSelected);
    registerStatic("GlobalValues.ShowRatePnl", &ShowRatePnl, kShowRatePnl);
    // Set before it is registered, because the same value is passed on as the initial one. This
    // call may be the one that first reads the catalogue file.
    LeftPuzzleModels = Catalogue::authoredLevels();
    registerStatic("GlobalValues.LeftPuzzleModels", &LeftPuzzleModels, LeftPuzzleModels,
                   engine::StaticRange{1, kMostPuzzleModels});
}

// DailyPuzzle builds its keys with this too: "DailyStars" and 20270104 give "DailyStars20270104".
// A change of format would lose touch with every numbered entry already stored.
std::string numberedKey(std::string_view key, int number) {
    return std::string(key) + std::to_string(number);
}

namespace Prefs {

int getInt(std::string_view key, int fallback) {
    return store().getInt(key, fallback);
}
void setInt(std::string_view key, int value) {
    store().setInt(key, value);
}
float getFloat(std::string_view key, float fallback) {
    return store().getFloat(key, fallback);
}
void setFloat(std::string_view key, float value) {
    store().setFloat(key, value);
}

int RuduviZivur() {
    // The bound is asked for at each read, so one stored position can read differently when the
    // count changes: 12 stays 12 with 20 levels and becomes 2 with 10.
    return readIndex(PrefKey::RuduviZivur, LevelProgress::count());
}
void setRuduviZivur(int position) {
    setInt(PrefKey::RuduviZivur, position);
}

int LevelCompleted(int number) {
    return getInt(numberedKey(PrefKey::LevelCompleted, number), 0);
}
void setLevelCompleted(int number) {
    setInt(numberedKey(PrefKey::LevelCompleted, number), 1);
}

bool LittleTutorial() {
    return getInt(PrefKey::LittleTutorial, 0) != 0;
}
void setLittleTutorial(bool done) {
    setInt(PrefKey::LittleTutorial, done ? 1 : 0);
}

int GameStartLevel() {
    return getInt(PrefKey::GameStartLevel, 0);
}
void setGameStartLevel(int count) {
    setInt(PrefKey::GameStartLevel, count);
}
void incrementGameStartLevel() {
    int count = GameStartLevel();
    // Adding one to INT_MAX would be undefined for a signed int, so the count stays there and
    // nothing is written.
    if (count < INT_MAX) setGameStartLevel(count + 1);
}

bool IsRated() {
    return getInt(PrefKey::IsRated, 0) != 0;
}
void setIsRated(bool rated) {
    setInt(PrefKey::IsRated, rated ? 1 : 0);
}

int RotationLevel(int levelCount) {
    return readIndex(PrefKey::RotationLevel, levelCount);
}
void setRotationLevel(int level) {
    setInt(PrefKey::RotationLevel, level);
}

bool RotationTutorial() {
    return getInt(PrefKey::RotationTutorial, 0) != 0;
}
void setRotationTutorial(bool shown) {
    setInt(PrefKey::RotationTutorial, shown ? 1 : 0);
}

// With no links this returns 0, which indexes nothing, so the caller has to check for an empty
// list first.
int Ads(int linkCount) {
    return readIndex(PrefKey::Ads, linkCount);
}
void setAds(int index) {
    setInt(PrefKey::Ads, index);
}

}  // namespace Prefs
}  // namespace game
