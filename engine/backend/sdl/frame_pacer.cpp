/*
 * Limits a loop to the display's rate: beginFrame() stamps the start, and endFrame() sleeps until
 * the time nextFrame() works out from it.
 */
#include "engine/backend/sdl/frame_pacer.h"

#include <thread>

namespace engine {

void FramePacer::setRefreshRate(int refreshRate) {
    // Displays report 0 when they do not know; nothing real refreshes past 1000 Hz.
    if (refreshRate <= 0 || refreshRate > 1000) refreshRate = kDefaultRate;
    // Dividing as double keeps the fraction: 60 Hz gives about 16.67 ms.
    period_ = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0) /
                                                          refreshRate);
}

FramePacer::Clock::time_point FramePacer::nextFrame(Clock::time_point frameStart,
                                                    Clock::time_point now) const {
    Clock::time_point due = frameStart + period_;
    // At 60 Hz, a 10 ms frame waits about 6.67 ms more.
    return due > now ? due : now;
}

void FramePacer::endFrame() {
    Clock::time_point now = Clock::now();
    Clock::time_point due = nextFrame(frameStart_, now);
    if (due > now) std::this_thread::sleep_until(due);
}

}  // namespace engine
