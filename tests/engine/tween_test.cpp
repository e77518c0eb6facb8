/*
 * Drives the tween service inside a test engine and checks what it does to nodes, component values
 * and callbacks over time. The fixture registers three small component types and prepares a target
 * node and a probe. The tests start tweens through tweens(), let time pass with seconds() or
 * frames(), then read the node, the probe or local counters captured by lambdas. Calls to
 * seconds() add up within a test, so an expected value depends on the sum of the steps before it.
 * Callbacks given by name reach the probe through the method names it registers.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/render/drawable.h"
#include "engine/tween/tween_service.h"
#include "support/engine_fixture.h"

using engine::Ease;
using engine::Node;

namespace {

// Receives completions and values by name, as the game's behaviours do.
class Probe : public engine::Behaviour {
  public:
    int done = 0;
    std::vector<float> values;
    std::vector<Node*> nodes;
    std::function<void()> onDone;
    void Done() {
        ++done;
        if (onDone) onDone();
    }
    // Takes the numbers of a value tween's updates as well as the fixed argument of a completion,
    // so a test reads both from the same list.
    void Take(float v) { values.push_back(v); }
    // The handle is resolved at the moment of the call, and the tests compare the stored pointer
    // by address.
    void Hide(engine::Handle<Node> n) { nodes.push_back(n.get()); }
    // These strings are what setOnComplete and setOnUpdate are given in the tests, so a method
    // renamed here has to be renamed there too.
    static void describe(engine::TypeBuilder<Probe>& t) {
        t.method("Done", &Probe::Done);
        t.method("Take", &Probe::Take);
        t.method("Hide", &Probe::Hide);
    }
};

// Stand-ins for a picture and a canvas group, seen only through the registry.
// Stand-ins for a picture and a canvas group: fades and tints go through their interfaces.
class Graphic : public engine::Component, public engine::Tinted {
  public:
    engine::Color color;
    engine::Color tint() const override { return color; }
    void setTint(engine::Color c) override { color = c; }
    static void describe(engine::TypeBuilder<Graphic>& t) { t.field("color", &Graphic::color); }
};
// One field backs both the setting and the effective alpha, so the number a fade writes can be
// read back directly.
class Group : public engine::Component, public engine::AlphaGroup {
  public:
    float alpha = 1;
    float groupAlpha() const override { return alpha; }
    float alphaSetting() const override { return alpha; }
    void setAlphaSetting(float a) override { alpha = a; }
    static void describe(engine::TypeBuilder<Group>& t) { t.field("alpha", &Group::alpha); }
};

class TweenTest : public test::EngineTest {
  protected:
    // The component types are registered before a Probe is attached, so its named methods are
    // known by the time a tween calls one.
    void SetUp() override {
        test::EngineTest::SetUp();
        engine::registry().add<Probe>("TweenProbe");
        engine::registry().add<Graphic>("TweenGraphic");
        engine::registry().add<Group>("TweenGroup");
        node = root("Item");
        probe = root("Controller")->addComponent<Probe>();
    }
    engine::TweenService& tweens() { return eng().tweens(); }
    // Neither pointer owns anything: the engine holds the objects. The test that destroys targets
    // assigns both anew for each of its cases.
    Node* node = nullptr;
    Probe* probe = nullptr;
};

TEST_F(TweenTest, EachKindSetsItsValueAlongTheEaseAndEndsExactlyOnItsEnd) {
    struct Case {
        const char* name;
        // Returns the tween so that the shared loop can add the ease and the completion to
        // whichever kind the case starts.
        std::function<engine::Tween(engine::TweenService&, Node&)> start;
        std::function<glm::vec3(const Node&)> read;
        glm::vec3 begin, middle, end;  // middle: at half time, linear ease
    };
    const Case cases[] = {
        {"moveTo",
         [](auto& s, Node& n) {
             // Half way from (10, 20) to (100, -40) is 10 + 90 / 2 = 55 and 20 - 60 / 2 = -10.
             return s.moveTo(n, {100, -40, 0}, 1);
         },
         [](const Node& n) { return n.position(); },
         {10, 20, 0},
         {55, -10, 0},
         {100, -40, 0}},
        {"moveBy",
         [](auto& s, Node& n) {
             // The offset counts from where the node stands: 10 - 15 = -5 at half time and 10 - 30
             // = -20 at the end.
             return s.moveBy(n, {-30, 0, 0}, 1);
         },
         [](const Node& n) { return n.position(); },
         {10, 20, 0},
         {-5, 20, 0},
         {-20, 20, 0}},
        {"moveLocalBy",
         [](auto& s, Node& n) {
             return s.moveLocalBy(n, {0, 8, 0}, 1);
         },
         [](const Node& n) { return n.localPosition(); },
         {10, 20, 0},
         {10, 24, 0},
         {10, 28, 0}},
        {"moveAnchoredTo",
         [](auto& s, Node& n) {
             return s.moveAnchoredTo(n, {0, 0}, 1);
         },
         [](const Node& n) { return glm::vec3(n.anchoredPosition(), 0); },
         {10, 20, 0},
         {5, 10, 0},
         {0, 0, 0}},
        // 0.7 + (0.1 − 0.7)·1 rounds to 0.100000024 in floats: the end must be set as given.
        {"scaleTo",
         [](auto& s, Node& n) { return s.scaleTo(n, glm::vec3(0.1f, 3, 1), 1); },
         [](const Node& n) { return n.localScale(); },
         {0.7f, 1, 1},
         {0.4f, 2, 1},
         {0.1f, 3, 1}},
        // From 350° to 10° the short way, through 0°.
        {"rotateTo",
         [](auto& s, Node& n) { return s.rotateTo(n, 10, 1); },
         [](const Node& n) { return n.localEulerAngles(); },
         {0, 0, 350},
         {0, 0, 0},
         {0, 0, 10}},
        {"rotateBy",
         [](auto& s, Node& n) { return s.rotateBy(n, 720, 1); },
         [](const Node& n) { return n.localEulerAngles(); },
         {0, 0, 350},
         {0, 0, 350},
         {0, 0, 350}},
    };
    // The cases share one node, so the pose is set again before each start; otherwise the end of
    // one case would shift the numbers of the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        node->setAnchoredPosition({10, 20});
        node->setLocalScale({0.7f, 1, 1});
        node->setLocalEulerAngles({0, 0, 350});
        int completions = 0;
        // This value and the flag below start out wrong on purpose: no case ends at -1 on all
        // axes, and a completion that did not run would leave the flag true and fail the check.
        glm::vec3 atCompletion{-1};
        bool runningInCompletion = true;
        // The lambda holds references to locals of this loop pass. That works because the
        // one-second tween is over after 0.5 + 0.6 seconds, before they go out of scope.
        c.start(tweens(), *node).setEase(Ease::Linear).setOnComplete([&] {
            ++completions;
            atCompletion = c.read(*node);
            runningInCompletion = tweens().isTweening(*node);
        });
        EXPECT_TRUE(tweens().isTweening(*node));
        seconds(0.5);
        glm::vec3 mid = c.read(*node);
        // The rotateBy case has made one full turn of 360 degrees by half time, which is why its
        // middle equals its start.
        for (int i = 0; i < 3; ++i) {
            float want = c.middle[i], got = mid[i];
            // Angles that differ by a full turn are the same, so the difference is brought into
            // -180..180 first: a reading of 359.8 against 0 becomes -0.2 and passes.
            if (std::string(c.name).starts_with("rotate"))
                got = std::remainder(got - want, 360.f) + want;
            EXPECT_NEAR(got, want, 0.6f) << "axis " << i;
        }
        seconds(0.6);
        EXPECT_EQ(completions, 1);
        glm::vec3 end = c.read(*node);
        // The end angle is compared without unwrapping, so 350 turned by 720 must read back as 350
        // and not 1070.
        if (std::string(c.name).starts_with("rotate")) {
            EXPECT_NEAR(end.z, c.end.z, 1e-3f);
        } else {
            EXPECT_EQ(end, c.end);  // exactly, not within rounding
        }
        EXPECT_EQ(atCompletion, end) << "the completion runs after the final value is set";
        EXPECT_FALSE(runningInCompletion) << "a tween is over once its completion runs";
        EXPECT_FALSE(tweens().isTweening(*node));
        // Runs on well past the end to show that the completion does not repeat.
        seconds(1);
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(TweenTest, TheEaseShapesTheMotionAndOutExpoIsTheDefault) {
    tweens().moveTo(*node, {100, 0, 0}, 1).setEase(Ease::Spring);
    seconds(0.5);
    // The expected value comes from the engine's own spring function, so this checks that the
    // tween applies the ease, not the shape of the curve.
    EXPECT_NEAR(node->position().x, 100 * engine::spring(0.5f), 1.f);  // overshoots past 100
    seconds(0.6);
    EXPECT_EQ(node->position().x, 100);

    // Puts the node back at the origin, so that the next move again covers exactly 100 and the
    // curve value can be multiplied by it.
    node->setPosition({0, 0, 0});
    tweens().moveTo(*node, {100, 0, 0}, 1);
    // No ease is set on this move. A tenth of the way in, a linear one would stand at 10, which
    // makes the default curve easy to tell apart.
    seconds(0.1);
    EXPECT_NEAR(node->position().x, 100 * engine::evaluate(Ease::OutExpo, 0.1f), 1.f);
}

TEST_F(TweenTest, DelayWaitsAndTheStartValueIsReadWhenTheTweenStarts) {
    // The second move waits behind the first and starts where the first left the node.
    tweens().moveTo(*node, {100, 0, 0}, 0.5f).setEase(Ease::Linear);
    int started = 0;
    // Both moves are created while the node is still at its first place. If the start were read
    // here instead of after the delay, the second move would not set out from 100.
    tweens().moveTo(*node, {200, 0, 0}, 0.5f).setDelay(0.6f).setEase(Ease::Linear).setOnStart([&] {
        ++started;
        EXPECT_EQ(node->position().x, 100);  // before the first value of its own
    });
    // 0.55 s falls in the gap between the first move's end at 0.5 s and the second's start at 0.6
    // s.
    seconds(0.55);
    EXPECT_EQ(node->position().x, 100);
    EXPECT_EQ(started, 0);
    seconds(0.1);
    EXPECT_EQ(started, 1);
    seconds(0.2);  // 0.85 s: a quarter second into the second move, from 100
    EXPECT_NEAR(node->position().x, 150, 2.f);
    // Now at 1.25 s in total, past the second move's end at 0.6 + 0.5 = 1.1 s.
    seconds(0.4);
    EXPECT_EQ(node->position().x, 200);
    EXPECT_EQ(started, 1);
}

// A window resized or a phone turned while an item glides to its place rescales the canvas
// under both: the item still ends on the place, wherever the place now is on the screen.
TEST_F(TweenTest, AMoveEndsOnItsGoalWhenTheParentIsRescaledMidWay) {
    // One case shrinks the canvas and the other enlarges it, so a goal held in fixed world
    // coordinates would miss in both directions.
    for (glm::vec3 scale : {glm::vec3(0.5f, 0.5f, 1), glm::vec3(2, 2, 1)}) {
        SCOPED_TRACE(scale.x);
        Node* canvas = root("Canvas");
        Node* place = canvas->addChild("Place");
        Node* item = canvas->addChild("Item");
        place->setLocalPosition({300, 100, 0});
        // The goal is handed over as a world position taken before the rescale. At scale 0.5 the
        // place's offset from the canvas drops from 300 to 150, and the item has to end there.
        tweens().moveTo(*item, place->position(), 0.5f).setEase(Ease::Spring);
        tweens().moveBy(*place, {0, 0, 0}, 0.5f);  // a world move of nothing stays nothing
        seconds(0.2);
        // Rescales at 0.2 s of 0.5 s, while both moves are under way.
        canvas->setLocalScale(scale);
        seconds(0.5);
        EXPECT_NEAR(item->position().x, place->position().x, 1e-3f);
        EXPECT_NEAR(item->position().y, place->position().y, 1e-3f);
        // Had the zero move held on to its old world position, the halved canvas would have pushed
        // the local x from 300 to 600.
        EXPECT_NEAR(place->localPosition().x, 300, 1e-3f);
        // Destruction takes effect at the end of a frame, so one is run before the next case
        // builds another canvas.
        canvas->destroy();
        frames(1);
    }
}

TEST_F(TweenTest, PingPongGoesThereAndBackWithoutEnd) {
    node->setLocalScale(glm::vec3(1));
    int completions = 0;
    auto t = tweens()
                 .scaleTo(*node, glm::vec3(2), 1)
                 .setEase(Ease::Linear)
                 .setLoopPingPong()
                 .setOnComplete([&] { ++completions; });
    // The argument is a step, not a point in time: the samples fall at 0.5, 1.25, 1.35, 2.35 and
    // 2.45 s. A period lasts 2 s, so 1.25 s reads 2 - 0.25 = 1.75 and 2.35 s reads 1 + 0.35 =
    // 1.35.
    auto sampleAt = [&](double s) {
        seconds(s);
        return node->localScale().x;
    };
    EXPECT_NEAR(sampleAt(0.5), 1.5f, 0.02f);
    float a = sampleAt(0.75);  // 1.25 s: on the way back
    float b = sampleAt(0.1);
    EXPECT_NEAR(a, 1.75f, 0.02f);
    EXPECT_LT(b, a);
    float c = sampleAt(1.0);  // 2.35 s: second period, going out again
    float d = sampleAt(0.1);
    EXPECT_NEAR(c, 1.35f, 0.02f);
    EXPECT_GT(d, c);
    seconds(10);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(t.running());
    // The endless loop has to be stopped by hand, or it would go on writing the scale that the
    // counted one below is checked on.
    EXPECT_TRUE(tweens().cancel(t.id()));
    EXPECT_FALSE(tweens().isTweening(*node));

    // A counted ping-pong ends exactly where it began, then completes.
    node->setLocalScale(glm::vec3(1));
    tweens().scaleTo(*node, glm::vec3(2), 0.5f).setLoopPingPong(2).setOnComplete([&] {
        ++completions;
    });
    // The count means round trips: 2 trips of two 0.5 s legs take 2 s, so nothing has completed at
    // 1.9 s and the completion has run by 2.1 s.
    seconds(1.9);
    EXPECT_EQ(completions, 0);
    seconds(0.2);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(node->localScale(), glm::vec3(1));
}

TEST_F(TweenTest, PunchFollowsItsOwnCurveAndReturnsExactlyToItsStart) {
    const glm::vec3 start{1, 2, 1};
    node->setLocalScale(start);
    // The tutorial passes the spring ease to a punch; the punch keeps its own shape.
    tweens().punchScale(*node, glm::vec3(0.2f, 0.2f, -0.2f), 0.5f).setEase(Ease::Spring);
    double elapsed = 0;
    bool moved = false;
    // The loop adds up the same frame time the engine steps by, so the curve can be checked on
    // every frame with a tight tolerance.
    for (int i = 0; i < 29; ++i) {
        frames(1);
        elapsed += kFrame;
        float t = static_cast<float>(elapsed / 0.5);
        glm::vec3 s = node->localScale();
        EXPECT_NEAR(s.x, 1 + engine::punch(0.2f, t), 1e-3f) << "frame " << i;
        EXPECT_NEAR(s.y, 2 + engine::punch(0.2f, t), 1e-3f);
        // The z amount is negative, so the same curve is subtracted from the start instead of
        // added.
        EXPECT_NEAR(s.z, 1 - engine::punch(0.2f, t), 1e-3f);
        // Guards against an empty pass: if the curve were zero throughout, the comparisons above
        // would hold without the node moving.
        moved = moved || s != start;
    }
    EXPECT_TRUE(moved);
    seconds(0.1);
    EXPECT_EQ(node->localScale(), start);
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, ShakesStayWithinADecayingStrengthAndEndAtTheStart) {
    node->setLocalPosition({50, 60, 0});
    tweens().shakePosition(*node, {25, 0, 0}, 0.25f);  // the refused container's shake
    bool displaced = false;
    double elapsed = 0;
    for (int i = 0; i < 14; ++i) {
        frames(1);
        elapsed += kFrame;
        glm::vec3 p = node->localPosition();
        // The allowed distance shrinks in a straight line, for example to 12.5 at 0.125 s. The
        // loop has to stop before 0.25 s, where the bound would turn negative.
        float bound = 25 * (1 - static_cast<float>(elapsed / 0.25)) + 1e-3f;
        EXPECT_LE(std::abs(p.x - 50), bound) << "frame " << i;
        // The shake has no strength on y and z, so these must stay exactly where they were.
        EXPECT_EQ(p.y, 60);
        EXPECT_EQ(p.z, 0);
        displaced = displaced || p.x != 50;
    }
    EXPECT_TRUE(displaced);
    seconds(0.1);
    EXPECT_EQ(node->localPosition(), glm::vec3(50, 60, 0));

    node->setLocalEulerAngles({0, 0, 30});
    // The rest pose is read back from the node and not written out as 30, because the last check
    // compares exactly and angles may be rounded when stored.
    const glm::vec3 rest = node->localEulerAngles();
    tweens().shakeRotation(*node, {0, 0, 10}, 0.25f);
    frames(3);
    EXPECT_NE(node->localEulerAngles(), rest);
    EXPECT_LE(std::abs(std::remainder(node->localEulerAngles().z - 30, 360.f)), 10.f);
    seconds(0.3);
    EXPECT_EQ(node->localEulerAngles(), rest);
}

TEST_F(TweenTest, CompletionCallsANamedMethodOnceWithOrWithoutAnArgument) {
    // Two tweens of the same kind run on one node here; the second does not replace the first, and
    // both completions are expected.
    tweens().scaleTo(*node, glm::vec3(0), 0.3f).setOnComplete(*probe, "Done");
    // The JSON number arrives in Take as a float.
    tweens().scaleTo(*node, glm::vec3(0), 0.3f).setOnComplete(*probe, "Take", engine::Json(2.5));
    // Two panels of one name: the node itself is handed over, not the first of that path.
    Node* backdrop = root("Backdrop");
    backdrop->addChild("Panel");
    Node* second = backdrop->addChild("Panel");
    tweens().scaleTo(*second, glm::vec3(0), 0.3f).setOnComplete(*probe, "Hide", *second);
    seconds(0.2);
    EXPECT_EQ(probe->done, 0);
    seconds(0.2);
    EXPECT_EQ(probe->done, 1);
    EXPECT_EQ(probe->values, std::vector<float>{2.5f});
    ASSERT_EQ(probe->nodes.size(), 1u);
    EXPECT_EQ(probe->nodes[0], second);
    seconds(1);
    EXPECT_EQ(probe->done, 1);
}

TEST_F(TweenTest, AMissingMethodIsLoggedAndTheOtherTweensGoOn) {
    // The capture is in place before the tween is created, so the message is caught whenever it is
    // logged.
    engine::log::Capture log;
    tweens().moveTo(*node, {5, 0, 0}, 0.1f).setOnComplete(*probe, "NoSuchMethod");
    Node* other = root("Other");
    // Ends at 0.2 s, after the faulty one at 0.1 s, so it is still running when the other finishes
    // and shows that the service carries on.
    tweens().moveTo(*other, {7, 0, 0}, 0.2f).setOnComplete(*probe, "Done");
    seconds(0.3);
    EXPECT_TRUE(log.contains("NoSuchMethod")) << "the failure names the method";
    EXPECT_EQ(probe->done, 1);
    EXPECT_EQ(other->position().x, 7);
}

TEST_F(TweenTest, ValueTweensPassEachValueToAFunctionOrANamedMethod) {
    std::vector<float> seen;
    tweens().value(0, 0.75f, 1, [&](float v) { seen.push_back(v); }).setEase(Ease::Linear);
    // No function is passed here, so the values reach the probe through setOnUpdate. It counts
    // down: 0.75 to 0 over 0.5 s gives 0.375 after 0.25 s.
    tweens().value(*probe, 0.75f, 0, 0.5f).setEase(Ease::Linear).setOnUpdate(*probe, "Take");
    seconds(0.25);
    // A fatal check, because back() on an empty vector is undefined.
    ASSERT_FALSE(seen.empty());
    EXPECT_NEAR(seen.back(), 0.1875f, 0.01f);
    ASSERT_FALSE(probe->values.empty());
    EXPECT_NEAR(probe->values.back(), 0.375f, 0.02f);
    seconds(1);
    // The last value passed is the exact end, not one a rounding error away.
    EXPECT_EQ(seen.back(), 0.75f);
    EXPECT_EQ(probe->values.back(), 0.f);
    // A value tween belongs to its owner's node.
    tweens().value(*probe, 0, 1, 1);
    EXPECT_TRUE(tweens().isTweening(*probe->node()));
    // Cancelling by node returns how many tweens were dropped. Both earlier ones have ended, which
    // leaves one.
    EXPECT_EQ(tweens().cancel(*probe->node()), 1);
    EXPECT_EQ(tweens().count(), 0u);
}

TEST_F(TweenTest, TweensDieSilentlyWithTheirTargetOrTheirCallbacksComponent) {
    struct Case {
        const char* name;
        // The callbacks count into a local of the loop below, passed by reference, so it has to
        // outlive the tweens of its case.
        std::function<void(int& calls)> start;
        std::function<void()> kill;
    };
    const Case cases[] = {
        {"node destroyed",
         [this](int& calls) {
             tweens()
                 .moveTo(*node, {100, 0, 0}, 0.5f)
                 .setDelay(0.1f)
                 .setOnStart([&] { ++calls; })
                 .setOnComplete([&] { ++calls; });
             tweens().scaleTo(*node, glm::vec3(2), 0.5f).setOnComplete(*probe, "Done");
         },
         [this] { node->destroy(); }},
        {"completion's component destroyed",
         [this](int&) {
             tweens().moveTo(*node, {100, 0, 0}, 0.5f).setOnComplete(*probe, "Done");
         },
         [this] { probe->node()->destroy(); }},
        {"value tween's owner destroyed",
         [this](int& calls) { tweens().value(*probe, 0, 1, 0.5f, [&](float) { ++calls; }); },
         [this] { probe->destroy(); }},
        {"argument node destroyed",
         [this](int&) {
             tweens().moveTo(*node, {100, 0, 0}, 0.5f).setOnComplete(*probe, "Hide", *root("Arg"));
         },
         [this] { eng().findNode("Arg")->destroy(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, since an earlier one may have destroyed the node, the
        // controller or the probe component.
        node = root("Item");
        probe = root("Controller")->addComponent<Probe>();
        // Some cases destroy the probe. The handle turns empty then, whereas the raw pointer would
        // dangle, so the check further down goes through the handle.
        engine::Handle<Probe> survivor(probe);
        int calls = 0;
        c.start(calls);
        c.kill();  // goes at the end of this frame
        frames(1);
        // The baseline is taken after the frame and not assumed to be zero, because a value tween
        // may still pass a value in the frame at whose end its owner goes.
        int before = calls;
        EXPECT_EQ(tweens().count(), 0u);
        seconds(1);
        EXPECT_EQ(calls, before) << "nothing of a dropped tween is called";
        if (survivor) {
            EXPECT_EQ(survivor->done, 0);
        }
        EXPECT_EQ(tweens().count(), 0u);
    }
}

TEST_F(TweenTest, ACompletionMayStartAndCancelTweens) {
    Node* other = root("Other");
    auto doomed = tweens().moveTo(*other, {500, 0, 0}, 2).setEase(Ease::Linear);
    bool completed = false;
    // Four changes are made from inside a running completion, and their order matters: the cancel
    // by node removes the move started just before it, while the scale started after it survives.
    tweens().moveTo(*node, {100, 0, 0}, 0.5f).setEase(Ease::Linear).setOnComplete([&] {
        completed = true;
        tweens().cancel(doomed.id());
        tweens()
            .moveBy(*node, {0, 50, 0}, 0.5f)
            .setEase(Ease::Linear)
            .setOnComplete(*probe, "Done");
        tweens().cancel(*node);  // nothing else of this node is running any more
        tweens().scaleTo(*node, glm::vec3(3), 0.5f).setEase(Ease::Linear);
    });
    while (!completed) frames(1);
    EXPECT_EQ(node->localScale(), glm::vec3(1))
        << "a tween started in a completion moves from the next frame";
    seconds(0.05);
    float otherX = other->position().x;
    EXPECT_FALSE(doomed.running());
    EXPECT_EQ(tweens().count(), 1u) << "only the scale, started after the cancel";
    seconds(0.6);
    EXPECT_EQ(other->position().x, otherX);
    // The y of 0 shows that the cancelled move by 50 was not applied at all, and the probe's count
    // below shows that its completion did not run either.
    EXPECT_EQ(node->position(), glm::vec3(100, 0, 0));
    EXPECT_EQ(node->localScale(), glm::vec3(3));
    EXPECT_EQ(probe->done, 0);

    // A start callback that cancels its own tween: nothing of it is applied.
    node->setLocalScale(glm::vec3(1));
    // Declared on its own so that the start callback can capture it. The callback reads the id on
    // a later frame, when the assignment is done.
    engine::Tween self;
    self =
        tweens().scaleTo(*node, glm::vec3(5), 0.5f).setOnStart([&] { tweens().cancel(self.id()); });
    frames(2);
    EXPECT_EQ(node->localScale(), glm::vec3(1));
    EXPECT_FALSE(tweens().isTweening(*node));
}

TEST_F(TweenTest, RealTimeTweensRunWhileGameTimeIsPaused) {
    Node* other = root("Other");
    eng().time().timeScale = 0;
    tweens().moveTo(*node, {100, 0, 0}, 0.5f).setOnComplete(*probe, "Done");
    // The delay has to run on real time as well: 0.2 + 0.5 = 0.7 s fits into the second below,
    // although game time stands still.
    tweens().moveTo(*other, {100, 0, 0}, 0.5f).setIgnoreTimeScale().setDelay(0.2f);
    seconds(1);
    EXPECT_EQ(node->position().x, 0);
    EXPECT_EQ(other->position().x, 100);
    EXPECT_EQ(probe->done, 0);
    eng().time().timeScale = 1;
    // None of the paused second counted for the first move, so it needs its full 0.5 s from here.
    seconds(0.6);
    EXPECT_EQ(node->position().x, 100);
    EXPECT_EQ(probe->done, 1);
}

TEST_F(TweenTest, CancellingByIdAndByNodeAndCounting) {
    Node* other = root("Other");
    auto a = tweens().moveTo(*node, {1, 0, 0}, 1);
    tweens().scaleTo(*node, glm::vec3(2), 1);
    tweens().scaleTo(*other, glm::vec3(2), 1);
    EXPECT_EQ(tweens().count(), 3u);
    EXPECT_TRUE(tweens().cancel(a.id()));
    // The id was used up by the first cancel, so a second one reports that nothing was found.
    EXPECT_FALSE(tweens().cancel(a.id()));
    a.setDelay(3).setOnComplete(*probe, "Done");  // a stale handle does nothing
    EXPECT_EQ(tweens().count(), 2u);
    // The move of this node is already gone, so the scale is the one tween left to count.
    EXPECT_EQ(tweens().cancel(*node), 1);
    EXPECT_FALSE(tweens().isTweening(*node));
    EXPECT_TRUE(tweens().isTweening(*other));
    tweens().cancelAll();
    EXPECT_EQ(tweens().count(), 0u);
    seconds(1.5);
    EXPECT_EQ(probe->done, 0);
    EXPECT_EQ(node->localScale(), glm::vec3(1));
}

TEST_F(TweenTest, AlphaAndColourGoThroughTheLookInterfaces) {
    Node* group = root("Group");
    auto* g = group->addComponent<Group>();
    group->addComponent<Graphic>();  // the group's alpha is preferred
    Node* picture = root("Picture");
    auto* p = picture->addComponent<Graphic>();
    p->color = engine::Color(1, 0, 0, 1);
    // Has no component that can fade, yet the tween on it must still run its time and complete.
    Node* bare = root("Bare");

    tweens().alphaTo(*group, 0.25f, 0.5f).setEase(Ease::Linear);
    tweens().alphaTo(*picture, 0, 0.5f).setEase(Ease::Linear);
    tweens().alphaTo(*bare, 0, 0.5f).setOnComplete(*probe, "Done");  // nothing to fade
    seconds(0.25);
    // The group fades from its initial 1, so half way to 0.25 is 0.625.
    EXPECT_NEAR(g->alpha, 0.625f, 0.02f);
    EXPECT_NEAR(p->color.a, 0.5f, 0.02f);
    EXPECT_EQ(p->color.r, 1);
    seconds(0.3);
    EXPECT_EQ(g->alpha, 0.25f);
    EXPECT_EQ(p->color, engine::Color(1, 0, 0, 0));
    EXPECT_EQ(probe->done, 1);

    // The fade above left this colour's alpha at 0. The tween must bring it back to 1 along with
    // the red, green and blue parts.
    tweens().colorTo(*picture, engine::Color(0, 0, 1, 1), 0.5f);
    seconds(0.6);
    EXPECT_EQ(p->color, engine::Color(0, 0, 1, 1));
}

}  // namespace
