// Gestures: their shapes (where each event lands, how far apart) and how they play (each event
// queued before its frames, through the real event system, on the fixed clock).
#include "engine/input/gestures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/input/pointer_events.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "support/engine_fixture.h"

namespace {

using engine::Gesture;
using engine::PointerEventData;
using Kind = engine::PointerInput::Kind;
namespace gestures = engine::gestures;
using Log = std::vector<std::string>;

float distance(glm::vec2 a, glm::vec2 b) {
    return glm::length(a - b);
}

// Down first and up last, only moves between, every event a frame apart.
void expectOnePress(const Gesture& g, const std::string& what) {
    // A failed ASSERT returns from this helper alone, so the calling test runs on after it. The
    // check keeps front() and back() off an empty list and makes sure the press and the release
    // are two separate events.
    ASSERT_GE(g.events.size(), 2u) << what;
    EXPECT_EQ(g.events.front().kind, Kind::Down) << what;
    EXPECT_EQ(g.events.back().kind, Kind::Up) << what;
    // The bounds leave out the first and last events, so a gesture of just a press and a release
    // passes with no moves to check.
    for (std::size_t i = 1; i + 1 < g.events.size(); ++i)
        EXPECT_EQ(g.events[i].kind, Kind::Move) << what << " event " << i;
    // This holds only for gestures built with one frame per event; a slower drag has its length
    // checked through frames() instead.
    for (const auto& e : g.events) EXPECT_EQ(e.frames, 1) << what;
}

TEST(GesturesTest, DragsStartAndEndWhereAskedAndPaceTheirMoves) {
    const glm::vec2 from{100, 100}, to{500, 300};
    struct Case {
        const char* what;
        int moves;
        gestures::Pace pace;
        std::size_t expectedMoves;
    } cases[] = {
        {"even", 10, gestures::Pace::Even, 10},
        {"eased", 12, gestures::Pace::EaseOut, 12},
        {"no moves asked: one, straight to the end", 0, gestures::Pace::Even, 1},
    };
    for (const Case& c : cases) {
        Gesture g = gestures::drag(from, to, c.moves, 1, c.pace);
        expectOnePress(g, c.what);
        // The two extra events are the press and the release. The exact size also makes the index
        // of the last move below valid: ten moves give twelve events, and the last move is at
        // index 10.
        ASSERT_EQ(g.events.size(), c.expectedMoves + 2) << c.what;
        EXPECT_EQ(g.events.front().at, from) << c.what;
        EXPECT_EQ(g.events[g.events.size() - 2].at, to) << c.what << ": the last move reaches it";
        EXPECT_EQ(g.events.back().at, to) << c.what;
        // Steps along the line: even ones alike, eased ones shrinking towards the end.
        for (std::size_t i = 2; i + 1 < g.events.size(); ++i) {
            // Two earlier events are needed to compare steps, hence the start at 2. The release is
            // left out because it repeats the last move's position, and its zero step would fail
            // the even case. The even drag covers about 447.2 units in ten steps of 44.7; the
            // single-move case has only one step, so nothing is compared.
            float before = distance(g.events[i - 1].at, g.events[i - 2].at);
            float step = distance(g.events[i].at, g.events[i - 1].at);
            if (c.pace == gestures::Pace::Even)
                EXPECT_NEAR(step, before, 1e-3f) << c.what << " move " << i;
            else
                EXPECT_LT(step, before) << c.what << " move " << i;
        }
    }
    Gesture slow = gestures::drag(from, to, 10, 2);
    EXPECT_EQ(slow.frames(), 1 + 10 * 2 + 1) << "down, ten moves two frames apart, up";
}

TEST(GesturesTest, AWipePassesThroughEveryPointInStepsNoLongerThanAsked) {
    // The legs are 100, 5 and 100 long, then zero: one shorter than the step limit, one diagonal
    // (60 across, 80 up) and one repeated point. A leg of 100 needs at least nine steps to keep
    // within 12.
    const std::vector<glm::vec2> points = {{0, 0}, {100, 0}, {100, 5}, {40, 85}, {40, 85}};
    Gesture g = gestures::wipe(points, 12);
    expectOnePress(g, "wipe");
    EXPECT_EQ(g.events.front().at, points.front());
    EXPECT_EQ(g.events.back().at, points.back());
    for (std::size_t i = 1; i < g.events.size(); ++i)
        EXPECT_LE(distance(g.events[i].at, g.events[i - 1].at), 12.001f) << "event " << i;
    for (glm::vec2 p : points) {
        bool visited = false;
        // The tolerance allows for rounding in interpolated positions. This proves that each point
        // is reached, not the order in which they are.
        for (const auto& e : g.events) visited |= distance(e.at, p) < 1e-3f;
        EXPECT_TRUE(visited) << p.x << ", " << p.y;
    }

    Gesture still = gestures::wipe(std::vector<glm::vec2>{{7, 7}}, 12);
    ASSERT_EQ(still.events.size(), 2u) << "one point: a press and a release there";
    EXPECT_EQ(still.events.back().at, glm::vec2(7, 7));
    // With no points there is nowhere to press, so the result has no events at all, not even a
    // press and release.
    EXPECT_TRUE(gestures::wipe({}, 12).events.empty());
}

TEST(GesturesTest, AnArcStaysOnItsCircleFromItsFirstAngleToItsLast) {
    const glm::vec2 centre{960, 540};
    struct Case {
        float from, to, each;
        std::size_t expectedMoves;
    } cases[] = {
        {0, 90, 4, 23},     // 22.5 steps of 4 degrees, rounded up
        {30, -330, 4, 90},  // clockwise, a whole turn
        {45, 45, 4, 2},     // no turn still moves: two steps in place
    };
    for (const Case& c : cases) {
        std::string what = std::to_string(c.from) + " to " + std::to_string(c.to);
        Gesture g = gestures::arc(centre, 50, c.from, c.to, c.each);
        expectOnePress(g, what);
        ASSERT_EQ(g.events.size(), c.expectedMoves + 2) << what;
        for (const auto& e : g.events) EXPECT_NEAR(distance(e.at, centre), 50, 1e-3f) << what;
        // Angles are compared by cosine and sine because atan2 returns a wrapped value: for an arc
        // ending at -330 degrees it gives 30, which is the same place. Both are needed, since
        // cosine alone can't tell 30 from -30.
        auto angleOf = [&](glm::vec2 p) { return std::atan2(p.y - centre.y, p.x - centre.x); };
        auto expectAngle = [&](glm::vec2 p, float degrees) {
            float want = degrees * 3.14159265f / 180.f;
            EXPECT_NEAR(std::cos(angleOf(p)), std::cos(want), 1e-4f) << what;
            EXPECT_NEAR(std::sin(angleOf(p)), std::sin(want), 1e-4f) << what;
        };
        expectAngle(g.events.front().at, c.from);
        expectAngle(g.events.back().at, c.to);
        for (std::size_t i = 1; i < g.events.size(); ++i) {
            float chord = distance(g.events[i].at, g.events[i - 1].at);
            // A chord is twice the radius times the sine of half the angle, and dividing by 360
            // rather than 180 does the halving. For 4 degrees the limit is about 3.49; the quarter
            // turn's 23 steps come to about 3.41.
            EXPECT_LE(chord, 2 * 50 * std::sin(c.each * 3.14159265f / 360.f) + 1e-3f) << what;
        }
    }
}

// Records the pointer events of the node it is on, as the event system hands them out.
class Probe : public engine::Behaviour,
              public engine::PointerDownHandler,
              public engine::PointerClickHandler,
              public engine::BeginDragHandler,
              public engine::DragHandler,
              public engine::EndDragHandler,
              public engine::DropHandler {
  public:
    // Borrowed from the fixture and set by box(). Every handler that notes something dereferences
    // it unchecked, so it must be set before any event arrives.
    Log* log = nullptr;
    void note(const char* what) { log->push_back(name() + ":" + what); }
    // Only nodes with a CanvasGroup are changed, and nothing here restores the flag. It lets a
    // release over the item's own box pass through instead of counting as a drop on the item.
    void onPointerDown(PointerEventData&) override {
        note("down");
        // A held item lets rays through to what lies under it.
        if (auto* g = node()->getComponent<engine::CanvasGroup>()) g->blocksRaycasts = false;
    }
    void onPointerClick(PointerEventData&) override { note("click"); }
    void onBeginDrag(PointerEventData&) override { note("beginDrag"); }
    void onDrag(PointerEventData&) override {
        // Consecutive drags of one node collapse into a single entry, so expected logs don't
        // depend on how many moves a gesture has.
        if (log->empty() || log->back() != name() + ":drag") note("drag");
    }
    void onEndDrag(PointerEventData&) override { note("endDrag"); }
    void onDrop(PointerEventData&) override { note("drop"); }
};

class GesturePlayTest : public test::EngineTest {
  protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        canvas = root("Canvas");
        canvas->addComponent<engine::Canvas>();
    }
    engine::Node* box(const std::string& name, glm::vec2 centre) {
        engine::Node* n = canvas->addChild(name);
        n->setSizeDelta({100, 100});
        // Callers give the centre in the coordinates gestures use, while the anchored position is
        // an offset from (960, 540): {400, 400} becomes {-560, -140}.
        n->setAnchoredPosition(centre - glm::vec2(960, 540));
        n->addComponent<engine::Image>();
        n->addComponent<Probe>()->log = &log;
        return n;
    }
    std::uint64_t frameCount() { return eng().time().frameCount; }

    engine::Node* canvas = nullptr;
    // Shared by all probes, so the order of events across different nodes shows too.
    Log log;
};

TEST_F(GesturePlayTest, PlayedGesturesReachHandlersAsAPersonsWould) {
    engine::Node* item = box("Item", {400, 400});
    item->addComponent<engine::CanvasGroup>();
    box("Place", {1200, 600});
    struct Case {
        const char* what;
        Gesture gesture;
        Log expected;
    };
    // The drop comes before the end of the drag. The arc's radius of 30 stays inside the item's
    // half-width of 50, so it is released over the item yet logs neither a drop nor a click.
    const Case cases[] = {
        {"tap", gestures::tap({1200, 600}), {"Place:down", "Place:click"}},
        {"drag onto the place",
         gestures::drag({400, 400}, {1200, 600}, 8),
         {"Item:down", "Item:beginDrag", "Item:drag", "Place:drop", "Item:endDrag"}},
        {"arc round the item: a drag, no click",
         gestures::arc({400, 400}, 30, 0, 270, 10),
         {"Item:down", "Item:beginDrag", "Item:drag", "Item:endDrag"}},
    };
    for (const Case& c : cases) {
        log.clear();
        // A press on the item in an earlier case leaves this false, and the next press there would
        // pass through it.
        item->getComponent<engine::CanvasGroup>()->blocksRaycasts = true;
        std::uint64_t before = frameCount();
        play(eng(), c.gesture);
        EXPECT_EQ(log, c.expected) << c.what;
        EXPECT_EQ(frameCount() - before, std::uint64_t(c.gesture.frames())) << c.what;
    }
}

TEST_F(GesturePlayTest, EachEventIsQueuedBeforeItsFramesRun) {
    box("Item", {400, 400});
    Gesture g = gestures::tap({400, 400}, 3, 2);
    engine::Input& input = eng().input();
    std::uint64_t start = frameCount();
    std::vector<bool> held;
    // This overload leaves advancing the frame to the callback, which lets the test sample the
    // pointer after each one.
    play(g, input, [&] {
        eng().frame(engine::kFixedFrame);
        held.push_back(input.pointerHeld());
    });
    // Held on the very first frame means the press was queued before it ran; released on the
    // fourth means the same for the release.
    EXPECT_EQ(held, (std::vector<bool>{true, true, true, false, false}));
    EXPECT_EQ(frameCount() - start, 5u);
    EXPECT_EQ(log, (Log{"Item:down", "Item:click"}));

    // One event at a time, as a benchmark's loop plays them; another pointer keeps its id.
    log.clear();
    Gesture second = gestures::press({400, 400});
    second.pointer = 3;
    // Only event 0, the press, is played, so the pointer is still down and listed as active below.
    playEvent(eng(), second, 0);
    ASSERT_EQ(input.activePointers().size(), 1u);
    EXPECT_EQ(input.activePointers().front().id, 3);
    EXPECT_EQ(log, (Log{"Item:down"}));
}

}  // namespace
