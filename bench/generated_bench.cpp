// What a generated level costs before a player sees it, each kind on its own:
//
//   Generate/K   the generator alone: the level file's text for one seed (difficulty cycling
//                1..10 with the seed), in kind order K (placing, sequence, buttons, sorting,
//                containers, shelves, side zones, stains, click rotation)
//   Proven/K     generating, checking and proving it: the level checker, then the bot playing it
//                through real pointer events in a headless engine of its own (the proof engine is
//                made once, as the game makes it on its first proof)
//   FirstProof   the first proof of a run, the proof engine made as well (cold_ms)
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/level_proof.h"
#include "bench/busy_screen.h"
#include "engine/core/engine.h"
#include "engine/core/engine_config.h"
#include "game/game_types.h"
#include "game/mechanics/LevelMaker.h"
#include "game/mechanics/Mechanic.h"
#include "game/state/GeneratedLevels.h"

namespace {

using Clock = std::chrono::steady_clock;

const game::Mechanic* kindAt(int k) {
    int i = 0;
    for (const game::Mechanic* m : game::mechanics())
        if (m->generates() && i++ == k) return m;
    return nullptr;
}

game::LevelAsk askFor(std::uint64_t seed) {
    return {seed, game::kMinDifficulty + int(seed % game::kMaxDifficulty),
            game::LevelShape::Landscape};
}

// The engine a running game would have, for the proofs to sit beside.
struct Running {
    engine::EngineConfig config = bench::benchConfig("bench-generated");
    std::unique_ptr<engine::Engine> eng;
    Running() {
        bench::freshStart(config);
        eng = std::make_unique<engine::Engine>(config, nullptr);
        game::registerGameTypes();
    }
};

void Generate(benchmark::State& state) {
    Running running;
    const game::Mechanic* m = kindAt(int(state.range(0)));
    if (!m) return state.SkipWithError("no such kind");
    state.SetLabel(game::kindKey(*m));
    std::uint64_t seed = 0;
    for (auto _ : state) {
        std::string why;
        benchmark::DoNotOptimize(m->generate(askFor(seed++), why));
    }
}
BENCHMARK(Generate)->DenseRange(0, 8)->Unit(benchmark::kMicrosecond);

void Proven(benchmark::State& state) {
    Running running;
    const game::Mechanic* m = kindAt(int(state.range(0)));
    if (!m) return state.SkipWithError("no such kind");
    state.SetLabel(game::kindKey(*m));
    app::LevelProver prover(running.config.assetRoots, running.config.dataDir / "proof");
    game::generated::setProver(
        [&](const std::string& text, std::string& why) { return prover.prove(text, why); });
    std::uint64_t seed = 0;
    for (auto _ : state) {
        std::string why;
        auto made = game::generated::make(*m, askFor(seed++), true, why);
        if (!made) state.SkipWithError(why.c_str());
    }
    game::generated::setProver({});
}
BENCHMARK(Proven)->DenseRange(0, 8)->Unit(benchmark::kMillisecond);

void FirstProof(benchmark::State& state) {
    double coldMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Running running;
        const game::Mechanic* m = kindAt(0);
        state.ResumeTiming();
        auto start = Clock::now();
        app::LevelProver prover(running.config.assetRoots, running.config.dataDir / "proof");
        std::string why;
        std::string text = m->generate(askFor(3), why);
        bool ok = prover.prove(text, why);
        coldMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!ok) state.SkipWithError(why.c_str());
    }
    state.counters["cold_ms"] = coldMs;
}
BENCHMARK(FirstProof)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
