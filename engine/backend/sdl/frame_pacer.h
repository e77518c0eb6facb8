// Frame pacing for the window's loop: at most one frame per refresh of the display.
//
// With vsync the present already waits for the display and the pacer has nothing left to do.
// Without it (software rendering, a virtual display) a loop that never waits draws as fast as
// the machine allows and keeps a core or two busy on a screen where nothing moves. `FramePacer`
// holds each frame to the display's period: after a frame it sleeps until the period since the
// frame began is over. A frame that took longer starts the next one at once, and a stall (a
// breakpoint, a dragged window) does not make later frames hurry to catch up.
#pragma once

#include <chrono>

namespace engine {

class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kDefaultRate = 60;  // when the display does not say

    // `refreshRate` frames a second; 0 or less (unknown), or absurd, means kDefaultRate.
    explicit FramePacer(int refreshRate = kDefaultRate) { setRefreshRate(refreshRate); }
    void setRefreshRate(int refreshRate);
    Clock::duration period() const { return period_; }

    // When the frame that began at `frameStart` should be followed by the next one: the
    // period after it, or `now` when the frame overran.
    Clock::time_point nextFrame(Clock::time_point frameStart, Clock::time_point now) const;

    // Marks the start of a frame (the loop calls it first thing), then sleeps at its end.
    void beginFrame() { frameStart_ = Clock::now(); }
    void endFrame();

  private:
    Clock::duration period_{};
    Clock::time_point frameStart_ = Clock::now();
};

}  // namespace engine
