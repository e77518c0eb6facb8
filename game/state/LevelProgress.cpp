/*
 * Reads and writes a player's progress through stored preferences and decides which level play
 * moves to next. Reads bring positions and numbers into range before they are used, so a damaged
 * or outdated store still yields a usable level. When a level ends, afterCompletion or afterSkip
 * handles an authored one and completeGenerated or skipGenerated a generated one. All four branch
 * on GlobalValues::isLevelSelected: a picked level moves the pick, and the stored current level
 * follows only under certain conditions. The two sequences meet at the last catalogue position,
 * where startGenerated opens the generated one.
 */
#include "game/state/LevelProgress.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "game/game_types.h"
#include "game/state/Catalogue.h"
#include "game/state/GeneratedRoad.h"
#include "game/state/GlobalValues.h"
#include "game/state/ModelsTrackingList.h"

namespace game::LevelProgress {

namespace {

constexpr std::string_view kLevelStars = "LevelStars";                  // + model number
constexpr std::string_view kGeneratedCompleted = "GeneratedCompleted";  // + generated number
constexpr std::string_view kGeneratedStars = "GeneratedStars";          // + generated number
constexpr std::string_view kGeneratedCurrent = "GeneratedCurrent";

std::string starsKey(ModelNumber model) {
    return numberedKey(kLevelStars, model.value);
}

// A stored best of 1..3 stars, brought into range with a warning.
int storedStars(const std::string& key, int stored) {
    int best = std::clamp(stored, 1, kMaxStars);
    if (best != stored)
        engine::log::warning("Stored \"" + key + "\" is " + std::to_string(stored) +
                             ", outside 1.." + std::to_string(kMaxStars) + "; using " +
                             std::to_string(best));
    return best;
}

// Keeps `earned` under `key` when it beats the best stored there; returns whether it did.
bool keepBest(const std::string& key, int earned) {
    earned = std::clamp(earned, 1, kMaxStars);
    // A missing value reads as 0, which lies outside 1..3, so the first result is stored. An
    // out-of-range value such as 7 is replaced too; compared as it stands, it would block every
    // real result. With 2 stored, earning 2 returns false and earning 3 stores 3.
    int stored = Prefs::getInt(key, 0);
    if (stored >= 1 && stored <= kMaxStars && stored >= earned) return false;
    Prefs::setInt(key, earned);
    return true;
}

// Negative means no generated level. A number that is too high is held at the last one, 99999,
// without a warning.
std::optional<GeneratedNumber> heldGenerated(std::int32_t value) {
    if (value < 0) return std::nullopt;
    return GeneratedNumber{std::min(value, kMaxGenerated - 1)};
}

GeneratedNumber nextGenerated(GeneratedNumber n) {
    // The last generated level is its own successor: after 99999 comes 99999, so play stays there
    // and does not start over.
    return {std::min(n.value + 1, kMaxGenerated - 1)};
}

// In order, play goes on with the current generated level from here: the last authored level
// is behind.
void startGenerated() {
    // An existing number is kept, so finishing the last authored level again does not send
    // generated play back to 0.
    if (!currentGenerated()) Prefs::setInt(kGeneratedCurrent, 0);
}

void passGenerated(GeneratedNumber n) {
    const GeneratedNumber next = nextGenerated(n);
    // Only a generated pick moves on; with pickedGenerated at -1 the pick is an authored level and
    // stays untouched.
    if (GlobalValues::isLevelSelected && picked()) pickedGenerated = next.value;
    std::optional<GeneratedNumber> current = currentGenerated();
    // The stored number only grows. With 4 stored, finishing a picked level 2 gives next = 3 and
    // leaves 4, while finishing 4 stores 5. With nothing stored, a picked level leaves the key
    // missing, and only play in order creates it.
    if ((current && *current < next) || (!current && !GlobalValues::isLevelSelected))
        Prefs::setInt(kGeneratedCurrent, next.value);
}

bool isLastPosition(CataloguePosition p) {
    return p.value + 1 >= count();
}

}  // namespace

int count() {
    return std::clamp(GlobalValues::LeftPuzzleModels, 0, Catalogue::kMaxPositions);
}

CataloguePosition wrap(std::int64_t position) {
    const std::int64_t n = count();
    if (n <= 0) return {};
    // The remainder keeps the sign of the dividend, so negatives need n added: with 10 positions,
    // 12 gives 2, and -1 gives -1, then 9. The 64-bit parameter lets callers add 1 to the largest
    // 32-bit position without overflow.
    std::int64_t r = position % n;
    return {static_cast<std::int32_t>(r < 0 ? r + n : r)};
}

ModelNumber modelAt(CataloguePosition position) {
    // The scene's list does its own wrapping and reports positions outside the range; the fallback
    // below wraps silently.
    if (ModelsTrackingList* list = ModelsTrackingList::instance.get())
        return {list->modelNumber(position.value)};
    const auto& models = ModelsTrackingList::defaultModels();
    CataloguePosition p = wrap(position.value);
    return p.value < static_cast<int>(models.size()) ? ModelNumber{models[p.value]} : ModelNumber{};
}

int completionFlag(ModelNumber model) {
    return model.valid() ? Prefs::LevelCompleted(model.value) : 0;
}

bool isCompleted(ModelNumber model) {
    return completionFlag(model) == 1;
}

void markCompleted(ModelNumber model) {
    if (model.valid()) Prefs::setLevelCompleted(model.value);
}

int completedCount() {
    // The levels of the catalogue, each once, whichever numbers its models carry.
    std::set<std::int32_t> done;
    for (int p = 0; p < count(); ++p)
        if (ModelNumber model = modelAt({p}); isCompleted(model)) done.insert(model.value);
    return static_cast<int>(done.size());
}

ModelNumber underPositionNumber(CataloguePosition position) {
    return {position.value};
}

int stars(ModelNumber model) {
    // The completion flag decides first: stars recorded for a model whose flag is not 1 read as 0
    // until markCompleted is called.
    if (!isCompleted(model)) return 0;
    const std::string key = starsKey(model);
    int stored = Prefs::getInt(key, 0);
    if (stored == 0) return kMaxStars;  // completed before stars were kept
    return storedStars(key, stored);
}

bool recordStars(ModelNumber model, int earned) {
    if (!model.valid()) return false;
    return keepBest(starsKey(model), earned);
}

int starsFor(const LevelResult& result) {
    int stars = kMaxStars;
    if (result.wrongDrops >= 3)
        stars -= 2;
    else if (result.wrongDrops >= 1)
        stars -= 1;
    if (result.hintUsed) stars -= 1;
    // Three wrong drops and a hint give 3 - 2 - 1 = 0, which is raised to 1.
    return std::max(stars, 1);
}

CataloguePosition current() {
    return {Prefs::RuduviZivur()};
}

void setCurrent(CataloguePosition position) {
    Prefs::setRuduviZivur(wrap(position.value).value);
}

std::optional<CataloguePosition> nextUncompleted(CataloguePosition from) {
    const int n = count();
    if (n <= 0) return std::nullopt;
    CataloguePosition start = wrap(from.value);
    if (completionFlag(underPositionNumber(start)) != 1) return start;
    // The search runs to the end and then from the first position up to the start. With 5
    // positions and a completed start at 3, it checks 4, 0, 1, 2 in that order.
    for (int c = start.value + 1; c < n; ++c)
        if (completionFlag(underPositionNumber({c})) == 0) return CataloguePosition{c};
    for (int c = 0; c < start.value; ++c)
        if (completionFlag(underPositionNumber({c})) == 0) return CataloguePosition{c};
    return std::nullopt;
}

std::int32_t pickedGenerated = -1;
std::int32_t playingGenerated = -1;

std::optional<GeneratedNumber> picked() {
    return heldGenerated(pickedGenerated);
}

std::optional<GeneratedNumber> playing() {
    return heldGenerated(playingGenerated);
}

bool isCompleted(GeneratedNumber n) {
    return Prefs::getInt(numberedKey(kGeneratedCompleted, n.value), 0) == 1;
}

int stars(GeneratedNumber n) {
    if (!isCompleted(n)) return 0;
    const std::string key = numberedKey(kGeneratedStars, n.value);
    // Missing stars on a completed level read as three without a warning, whereas a stored 0 is
    // out of range and reads as 1 with one.
    return storedStars(key, Prefs::getInt(key, kMaxStars));
}

std::optional<GeneratedNumber> currentGenerated() {
    const int stored = Prefs::getInt(kGeneratedCurrent, -1);
    if (stored == -1) return std::nullopt;
    const int held = std::clamp(stored, 0, kMaxGenerated - 1);
    if (held != stored)
        engine::log::warning("Stored \"GeneratedCurrent\" is " + std::to_string(stored) +
                             ", outside 0.." + std::to_string(kMaxGenerated - 1) + "; using " +
                             std::to_string(held));
    return GeneratedNumber{held};
}

std::optional<GeneratedNumber> generatedToPlay() {
    return GlobalValues::isLevelSelected ? picked() : currentGenerated();
}

void completeGenerated(GeneratedNumber n, int earned) {
    Prefs::setInt(numberedKey(kGeneratedCompleted, n.value), 1);
    keepBest(numberedKey(kGeneratedStars, n.value), earned);
    passGenerated(n);
}

void skipGenerated(GeneratedNumber n) {
    passGenerated(n);
}

void afterCompletion() {
    if (!GlobalValues::isLevelSelected) {
        // Read before setCurrent, which changes the answer. With 10 positions and 9 current, last
        // is true, 10 wraps to 0, and generated play opens if it is available.
        const bool last = isLastPosition(current());
        setCurrent({current().value + 1});
        if (last && GeneratedRoad::available()) startGenerated();
        return;
    }
    if (isLastPosition(wrap(GlobalValues::CurLevelSelected)) && GeneratedRoad::available()) {
        // CurLevelSelected keeps the last position here; from now on the pick is read from
        // pickedGenerated.
        pickedGenerated = 0;
        startGenerated();
        return;
    }
    CataloguePosition n = wrap(std::int64_t(GlobalValues::CurLevelSelected) + 1);
    GlobalValues::CurLevelSelected = n.value;
    // With 3 current and 5 picked, n is 6 and becomes current if its flag is 0. A pick that
    // wrapped round to 0 never pulls the current level back.
    if (current() < n && completionFlag(underPositionNumber(n)) == 0) setCurrent(n);
}

void afterSkip() {
    const bool road = GeneratedRoad::available();
    if (!GlobalValues::isLevelSelected) {
        const bool last = isLastPosition(current());
        // The search can return to the level just skipped: with 5 positions, 2 skipped and the
        // others completed, it checks 3, 4, 0, 1 and settles on 2.
        moveToUncompleted({current().value + 1});
        if (road && last) startGenerated();
        return;
    }
    CataloguePosition old = wrap(GlobalValues::CurLevelSelected);
    if (road && isLastPosition(old)) {
        pickedGenerated = 0;
        startGenerated();
        return;
    }
    GlobalValues::CurLevelSelected = wrap(std::int64_t(old.value) + 1).value;
    // The new pick must be stored before this line, as the search starts from it. With 3 current
    // and 5 skipped, the search starts at 6; skipping a pick at or before the current level leaves
    // the current one alone.
    if (old > current()) moveToUncompleted({GlobalValues::CurLevelSelected});
}

void moveToUncompleted(CataloguePosition from) {
    if (std::optional<CataloguePosition> next = nextUncompleted(from)) setCurrent(*next);
}

void registerStatics() {
    registerStatic("LevelProgress.pickedGenerated", &pickedGenerated, -1);
    registerStatic("LevelProgress.playingGenerated", &playingGenerated, -1);
}

}  // namespace game::LevelProgress
