// Start-up of the home screen and of the game scene (see start_up.h for what is timed).
#include <benchmark/benchmark.h>

#include "bench/start_up.h"

namespace {

void BM_StartUpHome(benchmark::State& state) {
    bench::timeStartUp(state, {"bench-startup", "Home", {}, {}});
}
BENCHMARK(BM_StartUpHome)->Unit(benchmark::kMillisecond);

// The game scene, for comparison: what opening a level costs the first time.
void BM_StartUpDiveriZevo(benchmark::State& state) {
    bench::timeStartUp(state, {"bench-startup", "DiveriZevo", {}, {}});
}
BENCHMARK(BM_StartUpDiveriZevo)->Unit(benchmark::kMillisecond);

}  // namespace
