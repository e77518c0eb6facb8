// Time of the main loop: game time (scaled by `timeScale`), real time, and the frame's duration.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    double time = 0;               // game seconds since start (scaled)
    double unscaledTime = 0;       // real seconds since start
    float deltaTime = 0;           // game seconds of this frame
    float unscaledDeltaTime = 0;   // real seconds of this frame
    float timeScale = 1;           // 0 pauses game time; real-time waits go on
    float fixedDeltaTime = 0.02f;  // physics step (50 Hz)
    std::uint64_t frameCount = 0;
};

}  // namespace engine
