// One start-up, timed: from creating the engine (headless backend, the game's types registered)
// to the first drawn frame of a scene, each time on a fresh data folder and with the game's
// statics back at their first values, as in a new process. The counters split the time:
//   engine_ms  the engine and its subsystems (the preference store opens here)
//   load_ms    reading the scene and its templates, decoding their pictures
//   frame_ms   the first frame's update and draw list
//   draw_ms    drawing it: sprite uploads, the font, glyph runs, the software fill
#pragma once

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

namespace engine {
class Engine;
}

namespace bench {

struct StartUp {
    std::string tag;    // names the data folder
    std::string scene;  // the scene loaded
    // Run after the engine is made and before the scene loads (stored progress, say).
    std::function<void(engine::Engine&)> beforeLoad;
    // Why the start-up did not build what it should, or empty; by default, whether the scene
    // loaded at all.
    std::function<std::string(engine::Engine&, const std::string& loadErrors)> problem;
};

void timeStartUp(benchmark::State& state, const StartUp& startUp);

}  // namespace bench
