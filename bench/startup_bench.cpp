// Start-up: from creating the engine (headless backend, the game's types registered) to the
// first drawn frame of the "Home" scene, each time on a fresh data folder and with the game's
// statics back at their first values, as in a new process. The counters split the time:
//   engine_ms  the engine and its subsystems (the preference store opens here)
//   load_ms    reading the scene and its templates, decoding their pictures
//   frame_ms   the first frame's update and draw list
//   draw_ms    drawing it: sprite uploads, the font, glyph runs, the software fill
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench/busy_screen.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/engine_config.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "game/game_types.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void startUp(benchmark::State& state, const char* sceneName) {
    double engineMs = 0, loadMs = 0, frameMs = 0, drawMs = 0;
    engine::EngineConfig config = bench::benchConfig("bench-startup");
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ec;
        fs::remove_all(config.dataDir, ec);
        engine::registry().resetStatics();
        state.ResumeTiming();

        auto t0 = Clock::now();
        auto owned = std::make_unique<engine::HeadlessBackend>();
        engine::HeadlessBackend* backend = owned.get();
        auto eng = std::make_unique<engine::Engine>(config, std::move(owned));
        game::registerGameTypes();
        auto t1 = Clock::now();
        std::string errors = eng->loadSceneNow(sceneName);
        auto t2 = Clock::now();
        eng->frame(1.f / 60);
        auto t3 = Clock::now();
        backend->drawLastFrame();
        auto t4 = Clock::now();

        engineMs += ms(t1 - t0);
        loadMs += ms(t2 - t1);
        frameMs += ms(t3 - t2);
        drawMs += ms(t4 - t3);
        state.PauseTiming();
        if (eng->scene().name() != sceneName) state.SkipWithError(errors.c_str());
        eng.reset();
        state.ResumeTiming();
    }
    auto avg = benchmark::Counter::kAvgIterations;
    state.counters["engine_ms"] = benchmark::Counter(engineMs, avg);
    state.counters["load_ms"] = benchmark::Counter(loadMs, avg);
    state.counters["frame_ms"] = benchmark::Counter(frameMs, avg);
    state.counters["draw_ms"] = benchmark::Counter(drawMs, avg);
}

void BM_StartUpHome(benchmark::State& state) {
    startUp(state, "Home");
}
BENCHMARK(BM_StartUpHome)->Unit(benchmark::kMillisecond);

// The game scene, for comparison: what opening a level costs the first time.
void BM_StartUpDiveriZevo(benchmark::State& state) {
    startUp(state, "DiveriZevo");
}
BENCHMARK(BM_StartUpDiveriZevo)->Unit(benchmark::kMillisecond);

}  // namespace
