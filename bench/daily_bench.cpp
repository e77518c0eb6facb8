// What the daily panel costs to open: from the tap's handler (Home::OpenDailyPnl) to today's
// level made, checked, proven by the bot and registered, the panel filled in. Each iteration is
// a day not seen before in the run, so nothing is found made already.
//
//   DailyPanelOpen        the proof engine already made (every opening after the run's first)
//   DailyPanelOpenFirst   the first opening of a run, the proof engine made as well (cold_ms)
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/level_proof.h"
#include "bench/busy_screen.h"
#include "engine/core/engine.h"
#include "engine/core/engine_config.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "game/game_types.h"
#include "game/menus/DailyPanel.h"
#include "game/menus/Home.h"
#include "game/state/DailyPuzzle.h"
#include "game/state/GeneratedLevels.h"

namespace {

using Clock = std::chrono::steady_clock;

// Home as the game shows it, with the prover the window installs.
struct HomeWithProver {
    engine::EngineConfig config = bench::benchConfig("bench-daily");
    std::unique_ptr<engine::Engine> eng;
    std::unique_ptr<app::LevelProver> prover;
    game::Home* home = nullptr;
    game::DailyPanel* panel = nullptr;

    HomeWithProver() {
        bench::freshStart(config);
        eng = std::make_unique<engine::Engine>(config, nullptr);
        game::registerGameTypes();
        eng->loadSceneNow("Home");
        eng->forEachNode([&](engine::Node& n) {
            if (!home) home = n.getComponent<game::Home>();
            if (!panel) panel = n.getComponent<game::DailyPanel>();
        });
        game::generated::setProver([this](const std::string& text, std::string& why) {
            if (!prover)
                prover =
                    std::make_unique<app::LevelProver>(config.assetRoots, config.dataDir / "proof");
            return prover->prove(text, why);
        });
    }
    ~HomeWithProver() { game::generated::setProver({}); }

    bool open(int dayOffset) {
        game::DailyPuzzle::today = game::DailyPuzzle::plusDays({20270104}, dayOffset).yyyymmdd;
        home->OpenDailyPnl();
        return panel->ready;
    }
};

void BM_DailyPanelOpen(benchmark::State& state) {
    HomeWithProver h;
    if (!h.home || !h.panel) return state.SkipWithError("Home has no daily panel");
    int day = 0;
    if (!h.open(day++)) return state.SkipWithError("no daily level");  // the proof engine made
    for (auto _ : state)
        if (!h.open(day++)) state.SkipWithError("no daily level");
    state.counters["days"] = day;
    game::DailyPuzzle::today = 0;
}
BENCHMARK(BM_DailyPanelOpen)->Unit(benchmark::kMillisecond);

void BM_DailyPanelOpenFirst(benchmark::State& state) {
    double coldMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto h = std::make_unique<HomeWithProver>();
        state.ResumeTiming();
        auto start = Clock::now();
        bool ok = h->open(0);
        coldMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        if (!ok) state.SkipWithError("no daily level");
        state.PauseTiming();
        h.reset();
        state.ResumeTiming();
    }
    state.counters["cold_ms"] = coldMs;
    game::DailyPuzzle::today = 0;
}
BENCHMARK(BM_DailyPanelOpenFirst)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
