// Generated levels: made by a mechanic's generator from a seed (game/mechanics/LevelMaker.h)
// and offered only once proven: the level checker accepts it and the autoplay bot wins it
// through real pointer events, headless, in an engine of its own beside the running one. The
// bot lives in the executable, which hands the proof in with `setProver`; without a prover
// nothing is proven and no generated level is offered.
//
// A seed that fails to generate or to prove moves on to the next seed, so one ask always ends on
// the same level.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "game/mechanics/LevelMaker.h"

namespace game {

class Mechanic;

namespace generated {

// The model number a generated level plays under: no authored level has it, so nothing of a
// generated level is stored under an authored level's keys.
inline constexpr int kGeneratedModel = 1000000;

// Proves the text of a level file; false with `why` set when the level cannot be offered.
using Prover = std::function<bool(const std::string& levelText, std::string& why)>;
void setProver(Prover prover);
bool canProve();
bool prove(const std::string& levelText, std::string& why);

// Seeds tried from the asked one on before giving up.
inline constexpr int kSeedTries = 16;

struct Proven {
    std::string text;
    std::uint64_t seed = 0;  // the seed that gave it
    int tries = 1;
};

// The first level of `mechanic` from `ask.seed` on that generates and (when `proof` is set)
// is proven; empty with `why` set when none of kSeedTries seeds gives one.
std::optional<Proven> make(const Mechanic& mechanic, LevelAsk ask, bool proof, std::string& why);

// The game scene builds this template instead of the catalogue's next level, once; a generated
// level is registered under it in the resources ("Generated/" + tag).
void playTemplate(std::string path);
std::optional<std::string> takeTemplateToPlay();

}  // namespace generated
}  // namespace game
