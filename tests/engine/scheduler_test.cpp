/*
 * Runs timed calls and coroutines against one component and advances simulated time with seconds()
 * and frames() to see when they fire. Timed calls show up as hits, while coroutines push words to
 * trace, so the order in which they resume can be read off directly. Work is started on behalf of
 * the target, and the routines are stopped or queried by target and name. The tests also pin how a
 * zero time scale holds such work back and how destroying or deactivating the node drops it.
 */
#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/core/routine.h"
#include "engine/core/scheduler.h"
#include "support/engine_fixture.h"

using engine::Node;
using engine::Routine;

namespace {

class Target : public engine::Behaviour {
  public:
    int hits = 0;
    std::vector<std::string> trace;
    void Hit() { ++hits; }
    static void describe(engine::TypeBuilder<Target>& t) { t.method("Hit", &Target::Hit); }
};

class SchedulerTest : public test::EngineTest {
  protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        engine::registry().add<Target>("SchedTarget");
        // A new component for each test, so hits and trace start empty. Hit had to be registered,
        // because invoke() receives the method's name as text.
        target = root("T")->addComponent<Target>();
    }
    engine::Scheduler& sched() { return eng().scheduler(); }
    Target* target = nullptr;
};

TEST_F(SchedulerTest, TimedCallsRunNamedMethodsWhenDue) {
    sched().invoke(*target, "Hit", 0.5);
    // 0.45 s stays just short of the 0.5 s delay, and the next 0.1 s takes the total to 0.55 s,
    // just past it.
    seconds(0.45);
    EXPECT_EQ(target->hits, 0);
    seconds(0.1);
    EXPECT_EQ(target->hits, 1);
    seconds(1);
    EXPECT_EQ(target->hits, 1);

    sched().invoke(*target, "Hit", 0.1, 0.1);  // repeating
    seconds(0.55);
    // Due at 0.1, 0.2, 0.3, 0.4 and 0.5 s, so five calls fit into 0.55 s. Stopping halfway between
    // two calls keeps rounding from changing the count.
    EXPECT_EQ(target->hits, 1 + 5);
    sched().cancelInvoke(*target, "Hit");
    seconds(0.5);
    EXPECT_EQ(target->hits, 6);
}

TEST_F(SchedulerTest, TimedCallsFollowGameTimeAndDieWithTheirTarget) {
    eng().time().timeScale = 0;
    sched().invoke(*target, "Hit", 0.1);
    // No game time passes at scale 0, so the call stays pending through a whole second and fires
    // once the scale is back at 1.
    seconds(1);
    EXPECT_EQ(target->hits, 0);
    eng().time().timeScale = 1;
    seconds(0.2);
    EXPECT_EQ(target->hits, 1);

    int lambdaRuns = 0;
    sched().invoke(
        *target, [&] { ++lambdaRuns; }, 0.1);
    sched().invoke(*target, "Hit", 0.1);
    // Both pending calls belong to this node's component. The lambda never touches the component,
    // yet it must be dropped as well.
    target->node()->destroy();
    seconds(0.5);
    EXPECT_EQ(lambdaRuns, 0);
    EXPECT_EQ(sched().timedCallCount(), 0u);
}

Routine counting(Target* t, double wait, bool realTime) {
    t->trace.push_back("begin");
    // Two loops rather than one with a choice of wait inside: clang 14 crashes splitting a
    // coroutine whose loop awaits either of two awaiter types.
    if (realTime) {
        // With the "begin" above, a full run leaves four entries, the last one after three times
        // the wait.
        for (int i = 0; i < 3; ++i) {
            co_await engine::WaitForSecondsRealtime(wait);
            t->trace.push_back("tick");
        }
    } else {
        for (int i = 0; i < 3; ++i) {
            co_await engine::WaitForSeconds(wait);
            t->trace.push_back("tick");
        }
    }
}

TEST_F(SchedulerTest, RoutinesRunToTheirFirstWaitAtOnce) {
    sched().start(*target, "count", counting(target, 0.25, false));
    EXPECT_EQ(target->trace, (std::vector<std::string>{"begin"}));
    EXPECT_TRUE(sched().isRunning(*target, "count"));
    seconds(0.8);
    // Three waits of 0.25 s end at 0.75 s, inside the 0.8 s that have passed: one "begin" and
    // three ticks.
    EXPECT_EQ(target->trace.size(), 4u);
    frames(1);
    EXPECT_FALSE(sched().isRunning(*target, "count"));
}

TEST_F(SchedulerTest, RealTimeRoutinesRunWhileTheTimeScaleIsZero) {
    eng().time().timeScale = 0;
    sched().start(*target, "game", counting(target, 0.1, false));
    sched().start(*target, "real", counting(target, 0.1, true));
    // Either routine needs 3 x 0.1 s. The real-time one has finished by 0.5 s, while the other
    // still sits in its first wait.
    seconds(0.5);
    EXPECT_FALSE(sched().isRunning(*target, "real"));
    EXPECT_TRUE(sched().isRunning(*target, "game"));
}

Routine frameSteps(Target* t) {
    t->trace.push_back("a");
    co_await engine::NextFrame{};
    t->trace.push_back("b");
    co_await engine::WaitForEndOfFrame{};
    t->trace.push_back("c");
}

Routine outer(Target* t) {
    co_await frameSteps(t);
    t->trace.push_back("after child");
}

TEST_F(SchedulerTest, FrameWaitsAndChildRoutines) {
    sched().start(*target, "outer", outer(target));
    // Starting the parent runs straight into the child, which pushes "a" and stops at its first
    // wait.
    EXPECT_EQ(target->trace, (std::vector<std::string>{"a"}));
    // One frame covers both waits: NextFrame resumes with "b", and the end of that same frame
    // brings "c".
    frames(1);
    // The parent goes on as soon as its child has finished, in the same step.
    EXPECT_EQ(target->trace, (std::vector<std::string>{"a", "b", "c", "after child"}));
    EXPECT_EQ(sched().routineCount(), 0u);
}

Routine stopsItself(Target* t, engine::Scheduler* s) {
    co_await engine::NextFrame{};
    t->trace.push_back("stopping");
    // Stops the routine while its own body is executing, so the scheduler must not free the
    // coroutine's state under it. The body runs on to the next wait and is not resumed from there.
    s->stop(*t, "self");
    co_await engine::NextFrame{};
    t->trace.push_back("never");
}

TEST_F(SchedulerTest, RoutinesStopByNameOrWithTheirNode) {
    sched().start(*target, "a", counting(target, 0.1, false));
    sched().start(*target, "b", counting(target, 0.1, false));
    sched().stop(*target, "a");
    seconds(0.5);
    // The stopped routine had not ticked yet, so the three ticks are those of "b", done after 0.3
    // s.
    EXPECT_EQ(std::count(target->trace.begin(), target->trace.end(), "tick"), 3);

    sched().start(*target, "self", stopsItself(target, &sched()));
    frames(3);
    EXPECT_EQ(target->trace.back(), "stopping");

    sched().start(*target, "c", counting(target, 0.1, false));
    target->node()->setActive(false);  // deactivation drops routines
    frames(1);
    EXPECT_EQ(sched().routineCount(), 0u);
}

}  // namespace
