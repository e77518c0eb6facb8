// The proof a generated level passes before the game offers it (game/state/GeneratedLevels.h):
// an engine of its own, headless and without drawing, beside the running one, builds the game
// scene with the level; the level's mechanic checks it; and the autoplay bot plays it to its
// completion panel through real pointer events, exactly as `neatly --autoplay` plays the
// authored levels. The running game's engine, its statics and its stored progress are as they
// were afterwards.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

struct LaunchOptions;

class LevelProver {
  public:
    LevelProver(std::vector<std::filesystem::path> assetRoots, std::filesystem::path dataDir);
    ~LevelProver();
    LevelProver(const LevelProver&) = delete;
    LevelProver& operator=(const LevelProver&) = delete;

    bool prove(const std::string& levelText, std::string& why);

  private:
    std::unique_ptr<engine::Engine> eng_;
};

// `neatly --level FILE`: the game scene plays the level file FILE (made in memory, as a
// generated level is) in place of the catalogue's level; false with `error` set when it cannot
// be read. Upright screens get upright canvases (`shapeCanvases`).
bool openLevelFile(engine::Engine& eng, const std::string& file, std::string& error);
void shapeCanvases(engine::Engine& eng);

// Hands the game a prover working in `dataDir`/proof (made on the first proof).
void installProver(const LaunchOptions& opts);

// The daily puzzle and the levels past the authored ones are proven before they are shown: the
// prover is installed for the object's life, or until `release`, which a caller whose game
// engine goes first calls before it (the proof's engine goes before the game's).
class ProverInstalled {
  public:
    explicit ProverInstalled(const LaunchOptions& opts) { installProver(opts); }
    ~ProverInstalled() { release(); }
    void release();
    ProverInstalled(const ProverInstalled&) = delete;
    ProverInstalled& operator=(const ProverInstalled&) = delete;
};

// `neatly --generate KIND --seed N [--difficulty D] [--shape portrait] --out FILE`.
int generateCommand(const LaunchOptions& opts);
// `neatly --prove FILE`: checks and plays one level file as a generated level is proven.
int proveCommand(const LaunchOptions& opts);
// `neatly --autoplay --generated N [--kind KIND]`: proves seeds 0..N-1 of every kind that
// generates.
int autoplayGenerated(const LaunchOptions& opts);

}  // namespace app
