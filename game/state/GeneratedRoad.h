// The generated levels that follow the authored ones, and what they share with the daily puzzle.
//
// Generated level n (a `GeneratedNumber`, LevelProgress.h) is made from a fixed plan: the kinds
// in turn as the authored levels mix them (sequence most often), a seed of its own and a
// difficulty that rises by one every `kLevelsPerStep` levels from `kFirstDifficulty` to the
// hardest. Kinds this build does not generate are left out of the turns.
// A level is made, proven and registered as an in-memory template ("Generated/level-7") when the
// game scene is about to play it; the same number gives the same level on every run. It is laid
// out for the window's shape when it is made: in a window taller than wide (a phone held
// upright) it is made upright, 9:16, and registered apart ("Generated/level-7-upright").
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "game/mechanics/LevelMaker.h"
#include "game/state/LevelProgress.h"

namespace game {

class Mechanic;

struct LevelPlan {
    const Mechanic* mechanic = nullptr;
    LevelAsk ask;
};

namespace GeneratedRoad {

inline constexpr int kFirstDifficulty = 3;
inline constexpr int kLevelsPerStep = 8;

// The kind of turn `turn` (any integer) in the cycle of kinds; null when no kind is generated.
const Mechanic* kindInTurn(std::int64_t turn);
// Whether generated levels can be offered at all: a kind generates and a proof is installed.
bool available();

std::optional<LevelPlan> planFor(GeneratedNumber n);
std::string templatePath(GeneratedNumber n);  // "Generated/level-7"

// The shape a level made now is laid out for: upright in a window taller than wide.
LevelShape shapeForScreen();

// Makes `plan` (trying seeds from its own on) for the window's shape, proves it and registers it
// under `path` (+ "-upright" when upright), unless a template is already registered there; the
// path, or empty with `why` set.
std::optional<std::string> prepare(const LevelPlan& plan, const std::string& path,
                                   std::string& why);
std::optional<std::string> prepare(GeneratedNumber n, std::string& why);

void registerStatics();

}  // namespace GeneratedRoad
}  // namespace game
