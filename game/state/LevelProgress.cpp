#include "game/state/LevelProgress.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/core/log.h"
#include "game/state/Catalogue.h"
#include "game/state/GlobalValues.h"
#include "game/state/ModelsTrackingList.h"

namespace game::LevelProgress {

namespace {

constexpr std::string_view kLevelStars = "LevelStars";  // + model number

std::string starsKey(ModelNumber model) {
    return numberedKey(kLevelStars, model.value);
}

}  // namespace

int count() {
    return std::clamp(GlobalValues::LeftPuzzleModels, 0, Catalogue::kMaxPositions);
}

CataloguePosition wrap(std::int64_t position) {
    const std::int64_t n = count();
    if (n <= 0) return {};
    std::int64_t r = position % n;
    return {static_cast<std::int32_t>(r < 0 ? r + n : r)};
}

ModelNumber modelAt(CataloguePosition position) {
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
    if (!isCompleted(model)) return 0;
    const std::string key = starsKey(model);
    int stored = Prefs::getInt(key, 0);
    if (stored == 0) return kMaxStars;  // completed before stars were kept
    int best = std::clamp(stored, 1, kMaxStars);
    if (best != stored)
        engine::log::warning("Stored \"" + key + "\" is " + std::to_string(stored) +
                             ", outside 1.." + std::to_string(kMaxStars) + "; using " +
                             std::to_string(best));
    return best;
}

bool recordStars(ModelNumber model, int earned) {
    if (!model.valid()) return false;
    earned = std::clamp(earned, 1, kMaxStars);
    const std::string key = starsKey(model);
    int stored = Prefs::getInt(key, 0);
    if (stored >= 1 && stored <= kMaxStars && stored >= earned) return false;
    Prefs::setInt(key, earned);
    return true;
}

int starsFor(const LevelResult& result) {
    int stars = kMaxStars;
    if (result.wrongDrops >= 3)
        stars -= 2;
    else if (result.wrongDrops >= 1)
        stars -= 1;
    if (result.hintUsed) stars -= 1;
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
    for (int c = start.value + 1; c < n; ++c)
        if (completionFlag(underPositionNumber({c})) == 0) return CataloguePosition{c};
    for (int c = 0; c < start.value; ++c)
        if (completionFlag(underPositionNumber({c})) == 0) return CataloguePosition{c};
    return std::nullopt;
}

void afterCompletion() {
    if (!GlobalValues::isLevelSelected) {
        setCurrent({current().value + 1});
        return;
    }
    CataloguePosition n = wrap(std::int64_t(GlobalValues::CurLevelSelected) + 1);
    GlobalValues::CurLevelSelected = n.value;
    if (current() < n && completionFlag(underPositionNumber(n)) == 0) setCurrent(n);
}

void afterSkip() {
    if (!GlobalValues::isLevelSelected) {
        moveToUncompleted({current().value + 1});
        return;
    }
    CataloguePosition old = wrap(GlobalValues::CurLevelSelected);
    GlobalValues::CurLevelSelected = wrap(std::int64_t(old.value) + 1).value;
    if (old > current()) moveToUncompleted({GlobalValues::CurLevelSelected});
}

void moveToUncompleted(CataloguePosition from) {
    if (std::optional<CataloguePosition> next = nextUncompleted(from)) setCurrent(*next);
}

}  // namespace game::LevelProgress
