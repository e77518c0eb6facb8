/*
 * Makes a level from a seed, moving to the next seed when generating or proving fails, and holds
 * two pieces of run-wide state: the installed prover and the path of a template waiting to be
 * played. `setProver` has to run before `make` is asked for proof, or each seed is refused.
 * `playTemplate` leaves a path that `takeTemplateToPlay` hands out once.
 */
#include "game/state/GeneratedLevels.h"

#include "game/mechanics/Mechanic.h"

namespace game::generated {

namespace {
Prover& prover() {
    static Prover p;
    return p;
}
std::optional<std::string>& toPlay() {
    static std::optional<std::string> path;
    return path;
}
}  // namespace

void setProver(Prover p) {
    prover() = std::move(p);
}

bool canProve() {
    return bool(prover());
}

bool prove(const std::string& levelText, std::string& why) {
    if (!prover()) {
        why = "no proof is available in this build";
        return false;
    }
    return prover()(levelText, why);
}

std::optional<Proven> make(const Mechanic& mechanic, LevelAsk ask, bool proof, std::string& why) {
    if (!mechanic.generates()) {
        why = std::string(mechanic.name()) + " levels are not generated";
        return std::nullopt;
    }
    if (ask.difficulty < kMinDifficulty || ask.difficulty > kMaxDifficulty) {
        why = "difficulty " + std::to_string(ask.difficulty) + " is outside " +
              std::to_string(kMinDifficulty) + ".." + std::to_string(kMaxDifficulty);
        return std::nullopt;
    }
    std::string last;
    for (int k = 0; k < kSeedTries; ++k) {
        LevelAsk tried = ask;
        // Asked for seed 100, with 100 giving no text and 101 not proven, a good 102 is returned
        // with `tries` 3.
        tried.seed = ask.seed + std::uint64_t(k);
        std::string failed;
        std::string text = mechanic.generate(tried, failed);
        if (text.empty()) {
            last = "seed " + std::to_string(tried.seed) + ": " + failed;
            continue;
        }
        if (proof && !prove(text, failed)) {
            last = "seed " + std::to_string(tried.seed) + " was not proven: " + failed;
            continue;
        }
        return Proven{std::move(text), tried.seed, k + 1};
    }
    why = "no level from " + std::to_string(kSeedTries) + " seeds (last: " + last + ")";
    return std::nullopt;
}

void playTemplate(std::string path) {
    toPlay() = std::move(path);
}

std::optional<std::string> takeTemplateToPlay() {
    auto out = std::move(toPlay());
    // Moving from an optional leaves it engaged, so without the reset a second call would return a
    // leftover string.
    toPlay().reset();
    return out;
}

}  // namespace game::generated
