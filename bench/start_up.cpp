/*
 * Times one full start-up per benchmark iteration by reading a steady clock at five points and
 * adding the four gaps to running sums. Resetting the data folder, checking the result and
 * destroying the engine happen while the benchmark's own timer is paused.
 */
#include "bench/start_up.h"

#include <chrono>

#include "bench/busy_screen.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/engine_config.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "game/game_types.h"

namespace bench {

namespace {
using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}
}  // namespace

void timeStartUp(benchmark::State& state, const StartUp& startUp) {
    double engineMs = 0, loadMs = 0, frameMs = 0, drawMs = 0;
    engine::EngineConfig config = benchConfig(startUp.tag);
    for (auto _ : state) {
        state.PauseTiming();
        freshStart(config);
        state.ResumeTiming();

        auto t0 = Clock::now();
        auto owned = std::make_unique<engine::HeadlessBackend>();
        // `owned` is empty after the move below, so the pointer needed for `drawLastFrame` is
        // taken first.
        engine::HeadlessBackend* backend = owned.get();
        auto eng = std::make_unique<engine::Engine>(config, std::move(owned));
        game::registerGameTypes();
        if (startUp.beforeLoad) startUp.beforeLoad(*eng);
        auto t1 = Clock::now();
        std::string errors = eng->loadSceneNow(startUp.scene);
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
        // A `problem` callback replaces the default check. By default, load errors count only when
        // the current scene is not the wanted one.
        std::string problem = startUp.problem                        ? startUp.problem(*eng, errors)
                              : eng->scene().name() != startUp.scene ? errors
                                                                     : std::string();
        if (!problem.empty()) state.SkipWithError(problem.c_str());
        // The engine is destroyed while timing is paused, before the next iteration calls
        // `freshStart`.
        eng.reset();
        state.ResumeTiming();
    }
    // Divides each sum by the iteration count: 50 ms over 10 iterations is reported as 5.
    auto avg = benchmark::Counter::kAvgIterations;
    state.counters["engine_ms"] = benchmark::Counter(engineMs, avg);
    state.counters["load_ms"] = benchmark::Counter(loadMs, avg);
    state.counters["frame_ms"] = benchmark::Counter(frameMs, avg);
    state.counters["draw_ms"] = benchmark::Counter(drawMs, avg);
}

}  // namespace bench
