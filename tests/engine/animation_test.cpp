#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animation/animation.h"
#include "engine/core/codecs.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/render/drawable.h"
#include "support/engine_fixture.h"

using engine::Animation;
using engine::Node;

namespace {

// Where the clips' events land.
class Probe : public engine::Behaviour {
  public:
    // Event arguments in the order the events fired. Tests clear it before a new play, so an event
    // fired twice or out of order shows up in a plain comparison.
    std::vector<std::string> trace;
    void Mark(std::string what) { trace.push_back(what); }
    // Switches off the node that carries the animation, so a clip whose event calls this cuts off
    // its own player in the middle of a pass.
    void HidePanel() { node()->find("Panel")->setActive(false); }
    static void describe(engine::TypeBuilder<Probe>& t) {
        // Clip events give their method as text, so a method has to be registered here before an
        // event can reach it.
        t.method("Mark", &Probe::Mark).method("HidePanel", &Probe::HidePanel);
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
// The inherited and the own alpha are the same number here, since no parent group is taken into
// account; what a clip sets through the interface can be read straight from the field.
class Group : public engine::Component, public engine::AlphaGroup {
  public:
    float alpha = 1;
    float groupAlpha() const override { return alpha; }
    float alphaSetting() const override { return alpha; }
    void setAlphaSetting(float a) override { alpha = a; }
    static void describe(engine::TypeBuilder<Group>& t) { t.field("alpha", &Group::alpha); }
};

class AnimationTest : public test::EngineTest {
  protected:
    // The base set-up comes first because it provides the engine. The three types must be
    // registered before the scene is loaded, since the loader finds component types by name; an
    // empty report means it loaded without errors. A failed ASSERT here keeps the test body from
    // running.
    void SetUp() override {
        test::EngineTest::SetUp();
        engine::registry().add<Probe>("AnimProbe");
        engine::registry().add<Graphic>("AnimGraphic");
        engine::registry().add<Group>("AnimGroup");
        ASSERT_EQ(eng().loadSceneNow("anim_panel"), "");
        panel = eng().findNode("Stage/Panel");
        box = eng().findNode("Stage/Panel/Box");
        badge = eng().findNode("Stage/Panel/Box/Badge");
        shade = eng().findNode("Stage/Panel/Shade");
        anim = panel->getComponent<Animation>();
        probe = eng().findNode("Stage")->getComponent<Probe>();
        ASSERT_TRUE(anim && box && badge && shade && probe);
    }
    engine::Color boxColor() const { return box->getComponent<Graphic>()->color; }
    engine::Color shadeColor() const { return shade->getComponent<Graphic>()->color; }
    float panelAlpha() const { return panel->getComponent<Group>()->alpha; }

    // Looked up afresh for each test, because gtest builds a new fixture object every time. The
    // scene owns what these point to.
    Node* panel = nullptr;
    Node* box = nullptr;
    Node* badge = nullptr;
    Node* shade = nullptr;
    Animation* anim = nullptr;
    Probe* probe = nullptr;
};

void expectColor(engine::Color got, engine::Color want) {
    EXPECT_NEAR(got.r, want.r, 0.01f);
    EXPECT_NEAR(got.g, want.g, 0.01f);
    EXPECT_NEAR(got.b, want.b, 0.01f);
    EXPECT_NEAR(got.a, want.a, 0.01f);
}

// The default tolerance leaves room for a clock that does not land exactly on the asked time; a
// check made after the clip has ended can pass a much tighter one.
void expectVec(glm::vec3 got, glm::vec3 want, float tolerance = 0.05f) {
    EXPECT_NEAR(got.x, want.x, tolerance);
    EXPECT_NEAR(got.y, want.y, tolerance);
    EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST_F(AnimationTest, TracksSetTheirPropertiesBetweenKeys) {
    EXPECT_FALSE(anim->isPlaying());  // held switched off by the scene
    anim->setEnabled(true);           // plays the default clip from its start
    EXPECT_TRUE(anim->isPlaying());
    EXPECT_EQ(anim->currentClip(), "Open");
    // No frame has run since the switch-on, so these values show that enabling applies the clip's
    // state at time 0 at once.
    expectVec(box->localScale(), glm::vec3(0));
    EXPECT_EQ(panelAlpha(), 0);
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_EQ(shade->sizeDelta(), glm::vec2(10, 10));

    seconds(0.5);
    expectVec(box->localScale(), {0.5f, 1, 0.5f});  // [1, 2] scales z as 1
    // Linear between keys: the position goes from 0 to (100, -50) in 2 s, so a quarter of the way
    // gives (25, -12.5). The turn is 45 degrees a second, hence 22.5 here and 67.5 at 1.5 s.
    EXPECT_NEAR(box->anchoredPosition().x, 25, 0.1f);
    EXPECT_NEAR(box->anchoredPosition().y, -12.5f, 0.1f);
    EXPECT_NEAR(box->localEulerAngles().z, 22.5f, 0.1f);
    // A quarter of the way from opaque white to (0, 0, 0, 0.5): each colour channel is 1 - 0.25 =
    // 0.75, and alpha is 1 - 0.25 * 0.5 = 0.875.
    expectColor(boxColor(), {0.75f, 0.75f, 0.75f, 0.875f});
    EXPECT_NEAR(panelAlpha(), 1, 0.01f);
    EXPECT_FALSE(badge->activeSelf());
    EXPECT_EQ(shade->sizeDelta(), glm::vec2(10, 10));  // stepped
    expectVec(shade->localPosition(), {10, 5, 5});     // [x, y] keys leave z alone
    expectColor(shadeColor(), {0.2f, 0.4f, 0.6f, 1});  // held at the first key, colour kept

    seconds(1.0);                             // 1.5 s
    expectVec(box->localScale(), {1, 2, 1});  // held after the last key
    EXPECT_NEAR(box->localEulerAngles().z, 67.5f, 0.1f);
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_EQ(shade->sizeDelta(), glm::vec2(20, 20));
    expectColor(shadeColor(), {0.2f, 0.4f, 0.6f, 0.5f});

    seconds(1.0);  // 2.5 s: over
    EXPECT_FALSE(anim->isPlaying());
    // Compared exactly: the frame that ends the clip passes 2 s, yet the last key's value must be
    // applied as written, neither run past nor left a frame short.
    EXPECT_EQ(box->anchoredPosition(), glm::vec2(100, -50));
    expectColor(boxColor(), {0, 0, 0, 0.5f});
    expectVec(shade->localPosition(), {40, 20, 5}, 1e-4f);
}

TEST_F(AnimationTest, EventsFireOncePerPassInTimeOrderEvenAcrossALongFrame) {
    anim->setEnabled(true);
    // Stops just short of the event at 0.5 s, so the next 0.1 s has to be what fires it.
    seconds(0.45);
    EXPECT_TRUE(probe->trace.empty());
    seconds(0.1);
    EXPECT_EQ(probe->trace, (std::vector<std::string>{"half"}));
    seconds(3);
    const std::vector<std::string> once{"half", "one", "end"};
    EXPECT_EQ(probe->trace, once);  // the event at the very end fires too, and only once

    // One frame that jumps over the whole clip still fires every event once, in order.
    probe->trace.clear();
    anim->play("Open");
    eng().frame(5.f);
    EXPECT_EQ(probe->trace, once);

    // A looping clip: the event at 0 opens each pass.
    probe->trace.clear();
    anim->play("Idle");
    // Idle lasts 1 s, so 2.6 s starts passes at 0, 1 and 2. The third "tock" has fired by then,
    // which is why the next stretch begins with "tick" again.
    seconds(2.6);
    const std::vector<std::string> three{"tick", "tock", "tick", "tock", "tick", "tock"};
    EXPECT_EQ(probe->trace, three);
    probe->trace.clear();
    eng().frame(3.2f);  // 2.6 s → 5.8 s: passes 3, 4 and the start of 5
    EXPECT_EQ(probe->trace, three);
    // 5.8 s is 0.8 into the sixth pass, and a pass is one full turn, so the angle is 0.8 * 360 =
    // 288 degrees.
    EXPECT_NEAR(box->localEulerAngles().z, 0.8f * 360, 0.5f);
}

// The whole part of a looping clip's normalized time counts finished passes. A clip that does not
// loop stays at exactly 1 once over, so 1 can be tested for equality as "finished".
TEST_F(AnimationTest, NormalizedTimeGrowsPastOneWhenLoopingAndStopsAtOneOtherwise) {
    EXPECT_EQ(anim->normalizedTime(), 0);
    anim->setEnabled(true);
    seconds(1);
    EXPECT_NEAR(anim->normalizedTime(), 0.5, 0.01);
    // 1.9 s of a 2 s clip is 0.95, still below 1; the next 0.2 s passes the end.
    seconds(0.9);
    EXPECT_LT(anim->normalizedTime(), 1);
    seconds(0.2);
    EXPECT_EQ(anim->normalizedTime(), 1);
    seconds(2);
    EXPECT_EQ(anim->normalizedTime(), 1);

    anim->play("Idle");
    seconds(2.5);
    EXPECT_NEAR(anim->normalizedTime(), 2.5, 0.01);
    EXPECT_TRUE(anim->isPlaying());

    // Read through the registry, as the driver and the game's scene data do.
    const engine::TypeInfo* type = engine::registry().find("Animation");
    ASSERT_NE(type, nullptr);
    EXPECT_NEAR(type->field("normalizedTime")->get(*anim, engine::WriteContext{}).get<double>(),
                2.5, 0.01);
    // Reading call arguments needs a context that can resolve node references. "Open" is a plain
    // string, so one that finds no node is enough.
    struct NoRefs : engine::ReadContext {
        Node* findNode(std::string_view) override { return nullptr; }
    } ctx;
    // The call hands back play's own result as JSON, and the restart shows as a normalized time of
    // 0.
    EXPECT_EQ(engine::registry().call(*anim, "play", engine::Json::array({"Open"}), ctx), true);
    EXPECT_EQ(anim->normalizedTime(), 0);
}

TEST_F(AnimationTest, SwitchingOnReplaysFromTheStartAndSwitchingOffHolds) {
    anim->setEnabled(true);
    seconds(0.5);
    double held = anim->normalizedTime();
    EXPECT_NEAR(held, 0.25, 0.01);

    anim->setEnabled(false);
    seconds(1);
    // Exact equality, because no time at all may be added while the animation is off. The box also
    // keeps its half-open scale instead of going back to where it was.
    EXPECT_EQ(anim->normalizedTime(), held);
    EXPECT_NEAR(box->localScale().x, 0.5f, 0.02f);

    anim->setEnabled(true);
    EXPECT_EQ(anim->normalizedTime(), 0);
    EXPECT_EQ(box->localScale(), glm::vec3(0));
    seconds(0.5);

    // Deactivating the node is switching off too.
    panel->setActive(false);
    seconds(0.5);
    EXPECT_NEAR(anim->normalizedTime(), 0.25, 0.01);
    panel->setActive(true);
    EXPECT_EQ(anim->normalizedTime(), 0);

    // Without playOnEnable, switching on goes on from where it stood.
    seconds(0.5);
    anim->playOnEnable = false;
    anim->setEnabled(false);
    anim->setEnabled(true);
    // Off and on again without a frame between, so the 0.25 reached before must still stand; 0.5 s
    // more of the 2 s clip brings it to 0.5.
    EXPECT_NEAR(anim->normalizedTime(), 0.25, 0.01);
    seconds(0.5);
    EXPECT_NEAR(anim->normalizedTime(), 0.5, 0.01);

    // An event may stop or switch off its own animation; the events after it do not fire, even
    // those the same frame passes over.
    for (const char* clip : {"Interrupted", "Hiding"}) {
        SCOPED_TRACE(clip);
        probe->trace.clear();
        panel->setActive(true);
        anim->play(clip);
        // A single 1 s frame passes over the later events together with "a", so the player must
        // notice after each event whether it was stopped. The further second shows that the
        // dropped events do not come late either.
        eng().frame(1.f);
        EXPECT_EQ(probe->trace, (std::vector<std::string>{"a"}));
        seconds(1);
        EXPECT_EQ(probe->trace, (std::vector<std::string>{"a"}));
    }
    EXPECT_FALSE(panel->activeSelf());
    probe->trace.clear();
    panel->setActive(true);  // plays the default clip afresh
    anim->play("Interrupted");
    seconds(1);
    EXPECT_EQ(probe->trace, (std::vector<std::string>{"a"}));
    EXPECT_FALSE(anim->isPlaying());
    // A clip stopped by its event reads 0, unlike one that ran out, which stays at 1.
    EXPECT_EQ(anim->normalizedTime(), 0);
}

TEST_F(AnimationTest, AdvancesOnGameTimeOrRealTimeAtItsSpeed) {
    struct Case {
        float timeScale;
        bool unscaled;
        float speed;
        double expected;  // normalized time of the 2 s clip after 1 real second
    };
    // The clip lasts 2 s, so one second at half time scale gives 0.5 / 2 = 0.25. Time scale 0
    // freezes it unless it runs on unscaled time. Speed 3 would reach 1.5 and is held at 1; speed
    // -1 from the start cannot go below 0.
    const Case cases[] = {
        {1, false, 1, 0.5}, {0.5f, false, 1, 0.25}, {0, false, 1, 0},
        {0, true, 1, 0.5},  {1, false, 3, 1},       {1, false, -1, 0},
    };
    anim->setEnabled(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " unscaled " << c.unscaled
                                        << " speed " << c.speed);
        eng().time().timeScale = c.timeScale;
        anim->unscaledTime = c.unscaled;
        anim->speed = c.speed;
        // Restarts the clip, so no case begins from the time the case before it reached.
        anim->play("Open");
        seconds(1);
        EXPECT_NEAR(anim->normalizedTime(), c.expected, 0.01);
    }
}

TEST_F(AnimationTest, MissingTargetsAndMethodsAreSaidOnceAndSkipped) {
    engine::log::Capture log;
    anim->setEnabled(true);
    anim->play("Broken");
    seconds(2);  // six passes
    // Counts the log lines that hold a fragment. Several passes meet the same fault again, so a
    // count of 1 proves it is remembered and not logged on each frame or pass.
    auto count = [&](const std::string& fragment) {
        int n = 0;
        for (auto& l : log.lines()) n += l.text.find(fragment) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("'Nowhere'"), 1);
    EXPECT_EQ(count("\"color\" field on 'Badge'"), 1);
    EXPECT_EQ(count("NoSuchMethod"), 1);
    EXPECT_TRUE(anim->isPlaying());

    // A refused play leaves the current clip as it was, so a mistyped name does not stop what is
    // running.
    EXPECT_FALSE(anim->play("Missing"));
    EXPECT_TRUE(log.contains("no clip named 'Missing'"));
    EXPECT_EQ(anim->currentClip(), "Broken");
}

TEST_F(AnimationTest, ABadClipIsReportedWithItsFileAndPlace) {
    engine::log::Capture log;
    std::string report = eng().loadSceneNow("anim_bad");
    // The report has to lead to the spot from the outside in: the file, the component's path
    // within it, then the clip, track and property.
    EXPECT_NE(report.find("anim_bad.json"), std::string::npos) << report;
    EXPECT_NE(report.find("/roots/0/components/0"), std::string::npos) << report;
    EXPECT_NE(report.find("clip 'Open': track 0: unknown property 'scal'"), std::string::npos)
        << report;
    EXPECT_NE(eng().findNode("After"), nullptr) << "loading goes on";
}

TEST(AnimationClipFormat, ReadsWhatItWritesAndSaysWhatIsWrong) {
    struct NoRefs : engine::ReadContext {
        Node* findNode(std::string_view) override { return nullptr; }
    } ctx;
    // Throws engine::ValueError when the clip is refused, which the table of bad clips further
    // down relies on.
    auto read = [&](const engine::Json& j) {
        engine::AnimationClip c;
        engine::Codec<engine::AnimationClip>::read(j, c, ctx);
        return c;
    };
    auto write = [](const engine::AnimationClip& c) {
        return engine::Codec<engine::AnimationClip>::write(c, engine::WriteContext{});
    };

    // Mixes the accepted shorthands: a single number or a pair for scale, keys as arrays or as
    // objects, and keys out of time order. The latest time is the event's 0.75, so that becomes
    // the length.
    auto clip = read(engine::Json::parse(R"({"name": "Pop", "tracks": [
        {"target": "A", "property": "scale", "keys": [[0.5, 2], [0, [1, 1]]]},
        {"property": "position", "keys": [{"time": 0, "value": [1, 2]}]},
        {"property": "active", "interpolation": "step", "keys": [[0.25, true]]}],
        "events": [{"time": 0.75, "method": "Go", "arg": {"x": 1}}]})"));
    EXPECT_EQ(clip.length, 0.75f) << "the latest key or event when no length is given";
    ASSERT_EQ(clip.tracks.size(), 3u);
    EXPECT_EQ(clip.tracks[0].keys[0].time, 0) << "keys are put in time order";
    // Once sorted, the keys are 1 at time 0 and 2 at time 0.5, so 0.25 lies halfway and gives 1.5.
    // The pair [1, 1] counts as 1 for z, so z blends to 1.5 as well.
    EXPECT_EQ(clip.tracks[0].sample(0.25f), glm::vec4(1.5f, 1.5f, 1.5f, 0));
    EXPECT_TRUE(clip.tracks[1].keepZ);
    // Compared as written JSON, since the shorthands read in need not come out in the same form;
    // what was written once must read and write back unchanged.
    EXPECT_EQ(write(read(write(clip))), write(clip));

    struct Bad {
        const char* json;
        const char* says;
    };
    // Each entry has one mistake and a fragment of the message it must cause. Where a track, key
    // or event is at fault, several fragments include its index, so the place is checked along
    // with the reason.
    const Bad bad[] = {
        {R"({"length": 1})", "expected \"name\""},
        {R"({"name": "X", "lenght": 1})", "unknown key 'lenght'"},
        {R"({"name": "X", "loop": true})", "a looping clip needs a length above 0"},
        {R"({"name": "X", "length": 1, "events": [{"time": 2, "method": "M"}]})",
         "lies past the clip's length"},
        {R"({"name": "X", "events": [{"time": 0}]})", "event 0: expected \"method\""},
        {R"({"name": "X", "tracks": [{"property": "scale", "keys": []}]})",
         "track 0: expected \"keys\""},
        {R"({"name": "X", "tracks": [{"property": "rotation", "keys": [[0, [1, 2]]]}]})",
         "track 0: key 0: expected an angle in degrees"},
        {R"({"name": "X", "tracks": [{"property": "scale", "keys": [[-1, 1]]}]})",
         "expected a key time (seconds, 0 or more)"},
        {R"({"name": "X", "tracks": [{"property": "color", "keys": [[0, "red"]]}]})",
         "track 0: key 0: expected a colour"},
        {R"({"name": "X", "tracks": [{"property": "alpha", "interpolation": "smooth", "keys": [[0, 1]]}]})",
         "expected \"linear\" or \"step\""},
    };
    for (const auto& b : bad) {
        SCOPED_TRACE(b.json);
        try {
            read(engine::Json::parse(b.json));
            // Reached only when the read did not throw. Only ValueError is caught, so another kind
            // of exception fails the test as well.
            ADD_FAILURE() << "read without complaint";
        } catch (const engine::ValueError& e) {
            EXPECT_NE(std::string(e.what()).find(b.says), std::string::npos) << e.what();
        }
    }
}

}  // namespace
