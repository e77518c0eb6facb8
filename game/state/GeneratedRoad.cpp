#include "game/state/GeneratedRoad.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/game_types.h"
#include "game/mechanics/Mechanic.h"
#include "game/state/GeneratedLevels.h"

namespace game::GeneratedRoad {

namespace {

// The kinds in turn, as the authored levels mix them from level 6 on: no two alike in a row,
// sequence most often. Fixed here rather than taken from the registration order, so a level's
// kind does not change when a build registers its mechanics in another order; kinds a build
// does not generate are left out of the turns.
constexpr std::array<std::string_view, 12> kTurns = {
    "sorting",    "sequence", "containers", "placing",        "shelves",  "sequence",
    "side-zones", "stains",   "placing",    "click-rotation", "sequence", "buttons"};

// Templates made in this run (the resources are the engine's: a relaunch starts afresh).
std::vector<std::string> madePaths;

}  // namespace

const Mechanic* kindInTurn(std::int64_t turn) {
    // The turns of the kinds this build generates, so that no two turns in a row are alike.
    std::vector<const Mechanic*> kinds;
    for (std::string_view key : kTurns)
        if (const Mechanic* m = mechanicWithKey(key); m && m->generates()) kinds.push_back(m);
    if (kinds.empty()) return nullptr;
    const auto n = std::int64_t(kinds.size());
    return kinds[std::size_t(((turn % n) + n) % n)];
}

bool available() {
    return generated::canProve() && kindInTurn(0) != nullptr;
}

std::optional<LevelPlan> planFor(GeneratedNumber n) {
    const Mechanic* kind = kindInTurn(n.value);
    if (!kind) return std::nullopt;
    LevelAsk ask;
    // Far apart, so the seeds one level may move on to are never another level's own.
    ask.seed = 0x6e65617400000000ull + std::uint64_t(n.value) * 1024u;
    ask.difficulty = std::min(kMaxDifficulty, kFirstDifficulty + n.value / kLevelsPerStep);
    return LevelPlan{kind, ask};
}

std::string templatePath(GeneratedNumber n) {
    return "Generated/level-" + std::to_string(n.value);
}

LevelShape shapeForScreen() {
    const glm::ivec2 screen = engine::app().screenSize();
    return screen.y > screen.x ? LevelShape::Portrait : LevelShape::Landscape;
}

std::optional<std::string> prepare(const LevelPlan& plan, const std::string& asked,
                                   std::string& why) {
    LevelAsk ask = plan.ask;
    ask.shape = shapeForScreen();
    const std::string path = ask.shape == LevelShape::Portrait ? asked + "-upright" : asked;
    if (std::find(madePaths.begin(), madePaths.end(), path) != madePaths.end()) return path;
    if (!plan.mechanic) {
        why = "no kind of level is generated in this build";
        return std::nullopt;
    }
    auto made = generated::make(*plan.mechanic, ask, true, why);
    if (!made) return std::nullopt;
    auto root = nlohmann::json::parse(made->text, nullptr, false);
    if (root.is_discarded()) {
        why = "the generated level is not JSON";
        return std::nullopt;
    }
    engine::app().resources().addTemplate(path, std::move(root));
    madePaths.push_back(path);
    return path;
}

std::optional<std::string> prepare(GeneratedNumber n, std::string& why) {
    auto plan = planFor(n);
    if (!plan) {
        why = "no kind of level is generated in this build";
        return std::nullopt;
    }
    return prepare(*plan, templatePath(n), why);
}

void registerStatics() {
    registerStatic("GeneratedRoad.madePaths", &madePaths, {});
}

}  // namespace game::GeneratedRoad
