/*
 * Checks the pacer's arithmetic for turning a refresh rate into a frame period and for choosing
 * when the next frame begins, with made-up time points so that nothing sleeps.
 */
#include "engine/backend/sdl/frame_pacer.h"

#include <gtest/gtest.h>

using engine::FramePacer;
using namespace std::chrono_literals;

TEST(FramePacerTest, APeriodPerRefreshAndSixtyWhenTheDisplayDoesNotSay) {
    struct Case {
        int rate;
        std::chrono::microseconds period;
    };
    // Zero, negative and absurdly high rates fall back to 60. The cast cuts off fractions, so
    // 16666.67 becomes 16666, hence the tolerance of 1.
    const Case cases[] = {{60, 16667us}, {144, 6944us}, {30, 33333us},
                          {0, 16667us},  {-5, 16667us}, {100000, 16667us}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        auto period =
            std::chrono::duration_cast<std::chrono::microseconds>(FramePacer(c.rate).period());
        EXPECT_NEAR(period.count(), c.period.count(), 1);
    }
}

TEST(FramePacerTest, TheNextFrameWaitsForTheRestOfThePeriodButNeverToCatchUp) {
    FramePacer pacer(50);  // 20 ms
    const auto start = FramePacer::Clock::time_point{} + 1s;
    struct Case {
        const char* name;
        std::chrono::milliseconds spent;  // the frame's own time
        std::chrono::milliseconds next;   // the next frame begins this long after `start`
    };
    // The next start is the later of `start` plus 20 ms and the frame's end: 2 ms gives 20, 35
    // gives 35.
    const Case cases[] = {{"an idle frame sleeps out its period", 2ms, 20ms},
                          {"a frame that took the whole period", 20ms, 20ms},
                          {"an overrun starts the next at once", 35ms, 35ms},
                          {"a long stall is not made up for", 900ms, 900ms}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pacer.nextFrame(start, start + c.spent), start + c.next);
    }
}
