/*
 * Checks the 2D physics of the engine in three groups: trigger events, shape geometry and point
 * queries. Tests build small node trees in the fixture's scene, run frames or single steps, then
 * compare the log g_events, which Recorder components fill during delivery, with the expected
 * sequence. The log is shared by the whole program, so SetUp clears it and tests clear it again
 * before the phase they measure. A step is 0.02 s and a 60 Hz frame about 0.0167 s, so one frame
 * may bring no step while two bring at least one. Geometry checks ask the colliders directly and
 * often need no step at all.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/assets/scene_loader.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/physics/physics2d.h"
#include "engine/render/drawable.h"
#include "support/engine_fixture.h"

using engine::BoxCollider2D;
using engine::CircleCollider2D;
using engine::Collider2D;
using engine::Node;
using engine::PolygonCollider2D;
using glm::vec2;
using glm::vec3;

namespace {

// One delivered event. The defaulted equality compares the step as well, so comparing whole
// vectors checks kinds, receivers, order and timing in one go.
struct Event {
    std::string kind, self, other;
    std::uint64_t step;
    bool operator==(const Event&) const = default;
};
// Kept outside the recorders because the tests destroy nodes and even whole scenes, and the
// entries must outlive them.
std::vector<Event> g_events;

// Writes down every trigger event with the physics step it came in; `action` may act on it.
class Recorder : public engine::Behaviour {
  public:
    // Empty by default. It is called for stays as well, so an action that should run once has to
    // check the kind first.
    std::function<void(const std::string& kind, Collider2D& other)> action;
    void onTriggerEnter2D(Collider2D& o) override { note("enter", o); }
    void onTriggerStay2D(Collider2D& o) override { note("stay", o); }
    void onTriggerExit2D(Collider2D& o) override { note("exit", o); }

  private:
    void note(const std::string& kind, Collider2D& o) {
        // The names are copied into the entry, so it stays readable after both nodes are gone.
        // Logging comes before the action because the action may destroy either side or replace
        // the scene.
        g_events.push_back({kind, node()->name(), o.name(), engine::app().physics().stepCount()});
        if (action) action(kind, o);
    }
};

// Makes its subtree an overlay, which the point query has to rank above world nodes.
class TestCanvas : public engine::Behaviour, public engine::OverlayRoot {
  public:
    // The same value for every canvas, so when two of them compete the winner has to be decided by
    // something other than this order.
    int overlayOrder() const override { return 0; }
};

// Gives a node a sorting order to be ranked by, without drawing anything.
class TestSprite : public engine::Behaviour, public engine::Drawable {
  public:
    int order = 0;
    void draw(engine::DrawContext&) override {}
    int sortingOrder() const override { return order; }
};

// Listed counter-clockwise. Its area is 9 - 2 = 7 while its convex hull has 9, which is how a test
// can tell a filled notch from a proper split.
std::vector<vec2> uOutline() {  // a U: the notch is x 1..2, y 1..3
    return {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};
}

// Same shape with the opposite winding, to show that colliders accept outlines in either
// direction.
std::vector<vec2> reversed(std::vector<vec2> p) {
    return {p.rbegin(), p.rend()};
}

// The corners lie on radius r, so the flats are nearer to the centre: r * cos(180 / n degrees),
// which is about 0.966 for n = 12 and r = 1.
std::vector<vec2> regular(int n, float r, float startDeg = 0) {
    std::vector<vec2> p;
    for (int k = 0; k < n; ++k) {
        // 360.f comes first so that the division is done in floats; whole numbers would round the
        // angle whenever n does not divide 360 * k.
        float a = glm::radians(startDeg + 360.f * k / n);
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

// Even k gives a tip and odd k an inner corner, 36 degrees apart from the top on. k = 0 is the tip
// (0, 2) and k = 5, at 270 degrees, the inner corner (0, -0.8).
std::vector<vec2> star() {  // five tips of radius 2, inner corners of radius 0.8
    std::vector<vec2> p;
    for (int k = 0; k < 10; ++k) {
        float r = k % 2 ? 0.8f : 2.f;
        float a = glm::radians(90.f + 36.f * k);
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

class PhysicsTest : public test::EngineTest {
  protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        g_events.clear();
    }

    engine::Physics2D& physics() { return eng().physics(); }

    // Builds a node with a box and a Recorder, as a root or under the given parent. The name
    // matters: events are told apart by it, so nodes in one test need different names. The
    // position is set after the node has its parent.
    Node* boxNode(const std::string& name, vec2 pos, vec2 size, bool trigger,
                  Node* parent = nullptr) {
        Node* n = parent ? parent->addChild(name) : root(name);
        n->setPosition({pos, 0});
        auto* b = n->addComponent<BoxCollider2D>();
        b->size = size;
        b->isTrigger = trigger;
        n->addComponent<Recorder>();
        return n;
    }

    // Keeps the order of delivery, so neighbouring entries can be compared step by step.
    static std::vector<Event> eventsOf(const std::string& self) {
        std::vector<Event> out;
        for (auto& e : g_events)
            if (e.self == self) out.push_back(e);
        return out;
    }
    static int count(const std::string& self, const std::string& kind) {
        int n = 0;
        // The bool adds 0 or 1. Two recorders on one node share its name and are counted together.
        for (auto& e : g_events) n += e.self == self && e.kind == kind;
        return n;
    }
};

// --- contacts -------------------------------------------------------------------------------

TEST_F(PhysicsTest, EnterStayExitComeOncePerStep) {
    boxNode("Right", {0, 0}, {2, 2}, true);
    Node* item = boxNode("Item", {10, 0}, {1, 1}, false);
    // Five frames last about 0.083 s, enough for four steps, so the empty log means that steps ran
    // and found nothing.
    frames(5);
    EXPECT_TRUE(g_events.empty());

    item->setPosition({1.2f, 0, 0});  // x 0.7..1.7 against -1..1
    std::uint64_t before = physics().stepCount();
    frames(60);  // one second at 60 Hz is 50 steps
    // Fatal on purpose: the per-collider counts below only make sense if exactly 50 steps ran.
    ASSERT_EQ(physics().stepCount() - before, 50u);
    for (const char* self : {"Item", "Right"}) {
        SCOPED_TRACE(self);
        auto ev = eventsOf(self);
        // One enter and 49 stays: the step that reports the enter does not report a stay too.
        ASSERT_EQ(ev.size(), 50u);
        EXPECT_EQ(ev[0].kind, "enter");
        EXPECT_EQ(ev[0].step, before + 1);
        for (std::size_t i = 1; i < ev.size(); ++i) {
            EXPECT_EQ(ev[i].kind, "stay");
            EXPECT_EQ(ev[i].step, ev[i - 1].step + 1);  // one a step, none skipped
        }
    }
    EXPECT_EQ(eventsOf("Item")[0].other, "Right");
    EXPECT_EQ(eventsOf("Right")[0].other, "Item");

    g_events.clear();
    item->setPosition({10, 0, 0});
    // Thirty frames are 25 steps, so an exit that was repeated, or a stay after it, would show up
    // as an extra entry.
    frames(30);
    EXPECT_EQ(g_events, (std::vector<Event>{{"exit", "Right", "Item", g_events[0].step},
                                            {"exit", "Item", "Right", g_events[0].step}}));

    g_events.clear();
    // The item now spans x -1.9..-0.9 and reaches 0.1 into the zone. It must count as a new
    // contact, not as the old one going on.
    item->setPosition({-1.4f, 0, 0});  // back in from the other side
    frames(2);
    EXPECT_EQ(count("Item", "enter"), 1);
}

TEST_F(PhysicsTest, TwoPlainCollidersReportNothingButAreFound) {
    // A covers x -1..1 and B -0.5..1.5, so they clearly overlap. The silence comes from neither
    // being a trigger: contactsOf lists only pairs that report, while overlapCollider looks at the
    // shapes alone.
    Node* a = boxNode("A", {0, 0}, {2, 2}, false);
    Node* b = boxNode("B", {0.5f, 0}, {2, 2}, false);
    frames(10);
    EXPECT_TRUE(g_events.empty());
    auto* ca = a->getComponent<Collider2D>();
    EXPECT_TRUE(physics().contactsOf(*ca).empty());
    EXPECT_EQ(physics().overlapCollider(*ca),
              std::vector<Collider2D*>{b->getComponent<Collider2D>()});

    // Neither node moves here. Changing the flag on a live collider has to be enough to start the
    // contact at the next step.
    b->getComponent<Collider2D>()->isTrigger = true;  // one trigger is enough
    frames(2);
    EXPECT_EQ(count("A", "enter"), 1);
    EXPECT_EQ(count("B", "enter"), 1);
    EXPECT_EQ(physics().contactsOf(*ca), std::vector<Collider2D*>{b->getComponent<Collider2D>()});
}

TEST_F(PhysicsTest, ContactEndsWhenColliderGoesAway) {
    struct Case {
        const char* what;
        std::function<void(Node* item, Node* holder)> end;
        // False where the whole node dies, since its Recorder goes with it. Destroying only the
        // collider leaves the Recorder in place, so that case still hears the exit.
        bool itemHearsExit;
        bool standIn;  // the item's collider is gone: the zone is handed a copy
    };
    const std::vector<Case> cases = {
        {"collider disabled",
         [](Node* i, Node*) { i->getComponent<Collider2D>()->setEnabled(false); }, true, false},
        {"node deactivated", [](Node* i, Node*) { i->setActive(false); }, true, false},
        {"parent deactivated", [](Node*, Node* h) { h->setActive(false); }, true, false},
        {"trigger flag cleared",
         [](Node* i, Node*) { i->getComponent<Collider2D>()->isTrigger = false; }, true, false},
        {"scaled to nothing",
         [](Node* i, Node*) {
             // The node stays active and the collider enabled, but the box has no area left, and
             // that alone ends the contact.
             i->setLocalScale({0, 0, 1});
         },
         true, false},
        {"node destroyed", [](Node* i, Node*) { i->destroy(); }, false, true},
        {"parent destroyed", [](Node*, Node* h) { h->destroy(); }, false, true},
        {"collider destroyed", [](Node* i, Node*) { i->getComponent<Collider2D>()->destroy(); },
         true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene per case drops the nodes and recorders of the previous one, so names can be
        // reused and counts start from nothing.
        eng().setScene(std::make_unique<engine::Scene>("Test"));
        g_events.clear();
        Node* zone = boxNode("Zone", {0, 0}, {2, 2}, false);
        Node* holder = root("Holder");
        // The item is the only trigger of the pair. Clearing its flag therefore ends the contact
        // even though the boxes still overlap.
        Node* item = boxNode("Item", {0.5f, 0}, {1, 1}, true, holder);
        frames(3);
        ASSERT_EQ(count("Zone", "enter"), 1);

        vec2 itemCentre = item->getComponent<Collider2D>()->bounds().center();
        Collider2D* handedOver = nullptr;
        zone->getComponent<Recorder>()->action = [&](const std::string& kind, Collider2D& o) {
            if (kind != "exit") return;
            // Only the address is kept, to be compared with null after the run. The object may be
            // gone by then, so it must not be read outside the handler.
            handedOver = &o;
            if (c.standIn) {
                EXPECT_NEAR(o.bounds().center().x, itemCentre.x, 1e-4f);
            }
        };
        // Cleared before the contact is ended, so that what follows holds nothing but the
        // consequences of that one change.
        g_events.clear();
        c.end(item, holder);
        eng().frame(0);  // the frame's end without a step: what is destroyed is gone
        frames(30);
        EXPECT_EQ(count("Zone", "exit"), 1);
        EXPECT_EQ(count("Zone", "stay"), 0);
        EXPECT_EQ(count("Item", "exit"), c.itemHearsExit ? 1 : 0);
        // The zone's exit, plus the item's own where its Recorder survived; nothing else may be
        // delivered in the 30 frames. The zone was created first and so comes first in the log.
        EXPECT_EQ(g_events.size(), c.itemHearsExit ? 2u : 1u);
        ASSERT_NE(handedOver, nullptr);
        EXPECT_EQ(g_events[0].other, "Item");
        EXPECT_TRUE(physics().contactsOf(*zone->getComponent<Collider2D>()).empty());
    }
}

TEST_F(PhysicsTest, ReenabledColliderEntersAgain) {
    boxNode("Zone", {0, 0}, {2, 2}, true);
    Node* item = boxNode("Item", {0, 0}, {1, 1}, false);
    frames(3);
    item->getComponent<Collider2D>()->setEnabled(false);
    frames(3);
    item->getComponent<Collider2D>()->setEnabled(true);
    frames(3);
    // Stays are left out because their number depends on how the steps fall into three frames; the
    // order of enters and exits does not.
    std::vector<std::string> kinds;
    for (auto& e : eventsOf("Zone"))
        if (e.kind != "stay") kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"enter", "exit", "enter"}));
}

TEST_F(PhysicsTest, EveryComponentOfTheNodeHearsTheContact) {
    Node* zone = boxNode("Zone", {0, 0}, {2, 2}, true);
    auto* second = zone->addComponent<Recorder>();
    second->setEnabled(false);  // disabled behaviours hear contacts too, to react to them
    boxNode("Item", {0, 0}, {1, 1}, false);
    // Steps directly instead of through frames, so exactly one step runs and the counts can be
    // exact.
    physics().step(eng());
    // Both recorders sit on one node and log under its name: one enter from the enabled one, one
    // from the disabled one.
    EXPECT_EQ(count("Zone", "enter"), 2);
    EXPECT_EQ(count("Item", "enter"), 1);
}

TEST_F(PhysicsTest, EventsComeInCreationOrderExitsFirst) {
    // Created in order, placed in the tree the other way round.
    Node* wrong = boxNode("Wrong", {-3, 0}, {2, 2}, true);
    Node* right = boxNode("Right", {3, 0}, {2, 2}, true);
    Node* holder = root("Holder");
    // Starts inside Wrong, so that the measured step has an exit to report as well as enters.
    Node* needle = boxNode("Needle", {-3, 0}, {0.2f, 0.2f}, false, holder);
    // The three items lie on top of each other from the start, but none is a trigger, so no events
    // arise between them.
    Node* i1 = boxNode("I1", {20, 0}, {1, 1}, false, holder);
    Node* i2 = boxNode("I2", {20, 0}, {1, 1}, false, holder);
    Node* i3 = boxNode("I3", {20, 0}, {1, 1}, false, holder);
    // After these four moves the roots run Holder, Right, Wrong and the holder's children I3,
    // Needle, I2, I1. Any result that followed the tree would differ from creation order.
    i3->setAsFirstSibling();
    i1->setAsLastSibling();
    right->setAsLastSibling();
    wrong->setAsLastSibling();
    frames(3);
    g_events.clear();

    needle->setPosition({3, 0, 0});  // from one zone to the other between two steps
    // Moved in a third order, neither creation nor tree, so the expected sequence cannot come from
    // the order of the moves either.
    for (Node* n : {i3, i1, i2}) n->setPosition({3, 0.5f, 0});
    physics().step(eng());
    std::vector<std::string> seen;
    for (auto& e : g_events)
        if (e.kind != "stay") seen.push_back(e.kind + " " + e.self + "/" + e.other);
    // Exits come before enters, pairs follow the creation of their colliders, and within a pair
    // the older collider hears first. Needle is older than I1, so its enter precedes theirs
    // although it changed zones in the same step.
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "exit Wrong/Needle", "exit Needle/Wrong", "enter Right/Needle",
                        "enter Needle/Right", "enter Right/I1", "enter I1/Right", "enter Right/I2",
                        "enter I2/Right", "enter Right/I3", "enter I3/Right"}));
}

TEST_F(PhysicsTest, HandlerMayDestroyTheOtherNode) {
    Node* zone = boxNode("Right", {0, 0}, {2, 2}, true);
    boxNode("A", {10, 0}, {1, 1}, false);
    boxNode("B", {10, 0}, {1, 1}, false);
    // Runs inside the delivery, before A and B have heard their own enter, which makes it the
    // moment to check that a destroyed node stays usable until the frame ends.
    zone->getComponent<Recorder>()->action = [](const std::string& kind, Collider2D& o) {
        if (kind == "enter") o.node()->destroy();
    };
    frames(2);
    for (const char* n : {"A", "B"}) eng().findNode(n)->setPosition({0.5f, 0, 0});
    std::uint64_t s = physics().stepCount();
    physics().step(eng());
    // Both hear the enter in the step that found it: destruction waits for the frame's end.
    EXPECT_EQ(g_events, (std::vector<Event>{{"enter", "Right", "A", s + 1},
                                            {"enter", "A", "Right", s + 1},
                                            {"enter", "Right", "B", s + 1},
                                            {"enter", "B", "Right", s + 1}}));
    g_events.clear();
    eng().frame(0);  // no step, but the frame's end: A and B are gone
    EXPECT_EQ(eng().findNode("A"), nullptr);
    EXPECT_TRUE(g_events.empty());
    // Only Right is left to hear the exits. The recorders of A and B died with their nodes, so the
    // log has two entries and not four.
    frames(30);
    EXPECT_EQ(g_events, (std::vector<Event>{{"exit", "Right", "A", g_events.at(0).step},
                                            {"exit", "Right", "B", g_events.at(0).step}}));
}

TEST_F(PhysicsTest, HandlerMayDestroyItselfOrDeactivateTheOther) {
    Node* zone = boxNode("Right", {0, 0}, {2, 2}, true);
    Node* item = boxNode("Item", {10, 0}, {1, 1}, false);
    // Right, being older, has already logged its enter when this runs. The action then switches
    // off one side of the pair and destroys the other while the delivery is under way.
    item->getComponent<Recorder>()->action = [item](const std::string& kind, Collider2D& o) {
        if (kind != "enter") return;
        o.node()->setActive(false);
        item->destroy();
    };
    frames(2);
    item->setPosition({0, 0, 0});
    frames(30);
    EXPECT_FALSE(zone->activeInHierarchy());
    EXPECT_EQ(count("Right", "enter"), 1);
    EXPECT_EQ(count("Right", "exit"), 1);  // the zone is inactive but still hears it ended
    EXPECT_EQ(count("Item", "enter"), 1);
    // Right's enter, Item's enter and Right's exit. Item has no exit because its Recorder was
    // destroyed with it.
    EXPECT_EQ(g_events.size(), 3u);
}

TEST_F(PhysicsTest, HandlerMayReplaceTheWholeScene) {
    // Everything dies at once in the middle of the delivery; what is left is skipped.
    Node* keeper = eng().keepAliveScene().createRoot("Keeper");
    // Lives in the keep-alive scene, so it survives setScene. It is no trigger itself; its
    // contacts come from A and B, which both are.
    keeper->addComponent<BoxCollider2D>()->size = {4, 4};
    keeper->addComponent<Recorder>();
    Node* a = boxNode("A", {0, 0}, {1, 1}, true);
    boxNode("B", {0, 0}, {1, 1}, true);
    a->getComponent<Recorder>()->action = [this](const std::string& kind, Collider2D&) {
        // Destroys A, the node whose handler is running, and B, which still has events waiting in
        // this step.
        if (kind == "enter") eng().setScene(std::make_unique<engine::Scene>("Empty"));
    };
    physics().step(eng());
    // Keeper hears A, A hears Keeper and replaces the scene: B's events have nobody left.
    std::uint64_t s = physics().stepCount();
    EXPECT_EQ(g_events,
              (std::vector<Event>{{"enter", "Keeper", "A", s}, {"enter", "A", "Keeper", s}}));
    g_events.clear();
    frames(10);
    // Keeper hears A end; B it never heard begin, so it does not hear it end either.
    EXPECT_EQ(g_events, (std::vector<Event>{{"exit", "Keeper", "A", g_events.at(0).step}}));
}

TEST_F(PhysicsTest, StepsFollowGameTimeWithoutPilingUp) {
    boxNode("Zone", {0, 0}, {2, 2}, true);
    boxNode("Item", {0, 0}, {1, 1}, false);
    std::uint64_t s = physics().stepCount();

    // With game time stopped, frames go on but owe no steps, so even the overlapping pair set up
    // above stays unreported.
    eng().time().timeScale = 0;
    frames(30);
    EXPECT_EQ(physics().stepCount(), s);
    EXPECT_TRUE(g_events.empty());
    eng().time().timeScale = 1;

    eng().frame(2.0f);  // a hitch: 100 steps owed, only a few run
    // The limit is read from the physics object rather than written out, so changing the setting
    // does not break the test.
    EXPECT_EQ(physics().stepCount() - s, static_cast<std::uint64_t>(physics().maxStepsPerFrame));
    s = physics().stepCount();
    frames(60);
    EXPECT_EQ(physics().stepCount() - s, 50u);  // and no burst to catch up afterwards

    // Thirty frames are half a second of real time, at double speed one second of game time, hence
    // 50 steps again.
    eng().time().timeScale = 2;
    s = physics().stepCount();
    frames(30);
    EXPECT_EQ(physics().stepCount() - s, 50u);
}

// --- geometry -------------------------------------------------------------------------------

struct PointCase {
    const char* what;
    // Sets up the collider on a node that the loop has placed under a parent, so a case may turn
    // or scale that parent too.
    std::function<void(Node&)> make;
    vec2 point;
    bool inside;
};

TEST_F(PhysicsTest, PointTestsOnTurnedScaledAndConcaveShapes) {
    // The factories return lambdas that capture by value, because the settings are needed only
    // when the loop calls make, long after the factory's parameters have gone.
    auto box = [](vec2 size, float deg, vec2 offset = {0, 0}, vec3 scale = {1, 1, 1}) {
        return [=](Node& n) {
            n.setLocalEulerAngles({0, 0, deg});
            n.setLocalScale(scale);
            auto* b = n.addComponent<BoxCollider2D>();
            b->size = size;
            b->offset = offset;
        };
    };
    auto circle = [](float r, float deg, vec2 offset, vec3 scale) {
        return [=](Node& n) {
            n.setLocalEulerAngles({0, 0, deg});
            n.setLocalScale(scale);
            auto* c = n.addComponent<CircleCollider2D>();
            c->radius = r;
            c->offset = offset;
        };
    };
    auto poly = [](std::vector<vec2> pts, float deg = 0, vec3 pos = {0, 0, 0},
                   vec3 scale = {1, 1, 1}) {
        return [=](Node& n) {
            n.setPosition(pos);
            n.setLocalEulerAngles({0, 0, deg});
            n.setLocalScale(scale);
            n.addComponent<PolygonCollider2D>()->points = pts;
        };
    };
    // Local (1, 0) is scaled to (2, 0) and then turned to (0, 2). The box there spans x -1..1 and
    // y 1..3, so (0.9, 2.9) is inside and (0, 3.1) just above it.
    auto underTurnedParent = [](Node& n) {
        Node* parent = n.parent();
        parent->setLocalEulerAngles({0, 0, 90});
        parent->setLocalScale({2, 2, 1});
        n.setLocalPosition({1, 0, 0});  // world (0, 2); the box is 2 x 2 there
        n.addComponent<BoxCollider2D>()->size = {1, 1};
    };
    const float r2 = std::sqrt(2.f);
    // Points mostly come in pairs on either side of an edge. For the diamond 0.7 + 0.7 = 1.4 is
    // within 1.414 and 0.75 + 0.75 = 1.5 is not. The circle's (1, 1) is 1.414 from the centre and
    // (1.1, 1.1) is 1.556, against radius 1.5. For the U turned over at x = 10, world (8.5, -2) is
    // (1.5, 2) in the shape's own space, the notch. Mirroring also flips the winding of the
    // outline.
    const std::vector<PointCase> cases = {
        // A 2 x 2 box turned 45 degrees is the diamond |x| + |y| <= sqrt 2.
        {"diamond, near the side", box({2, 2}, 45), {0.7f, 0.7f}, true},
        {"diamond, in the old corner", box({2, 2}, 45), {0.75f, 0.75f}, false},
        {"diamond, near the tip", box({2, 2}, 45), {r2 - 0.01f, 0}, true},
        {"diamond, past the tip", box({2, 2}, 45), {r2 + 0.03f, 0}, false},
        {"square, on the edge", box({2, 2}, 0), {1, 0.5f}, true},
        // The offset turns with the node: centre (0, 1), x -1..1, y 0..2.
        {"offset turned, top", box({2, 2}, 90, {1, 0}), {0, 1.9f}, true},
        {"offset turned, below", box({2, 2}, 90, {1, 0}), {0.5f, -0.1f}, false},
        {"offset turned, old place", box({2, 2}, 90, {1, 0}), {1.9f, 0.5f}, false},
        // Scaled (2, 0.5) then turned: half extents 0.25 across, 1 up.
        {"scaled turned, inside", box({1, 1}, 90, {0, 0}, {2, 0.5f, 1}), {0.2f, 0.9f}, true},
        {"scaled turned, outside", box({1, 1}, 90, {0, 0}, {2, 0.5f, 1}), {0.3f, 0}, false},
        {"parent turned and scaled, in", underTurnedParent, {0.9f, 2.9f}, true},
        {"parent turned and scaled, out", underTurnedParent, {0, 3.1f}, false},
        // A circle takes the larger scale: radius 1.5 every way.
        {"circle, along the big axis", circle(0.5f, 0, {0, 0}, {1, 3, 1}), {0, 1.4f}, true},
        {"circle, along the small axis", circle(0.5f, 0, {0, 0}, {1, 3, 1}), {1.4f, 0}, true},
        {"circle, diagonal in", circle(0.5f, 0, {0, 0}, {1, 3, 1}), {1.0f, 1.0f}, true},
        {"circle, diagonal out", circle(0.5f, 0, {0, 0}, {1, 3, 1}), {1.1f, 1.1f}, false},
        {"circle, offset turned", circle(0.5f, 90, {2, 0}, {1, 1, 1}), {0, 2.4f}, true},
        {"circle, offset not turned", circle(0.5f, 90, {2, 0}, {1, 1, 1}), {2, 0}, false},
        // The U's notch is outside, though its convex hull would hold it.
        {"U, in the notch", poly(uOutline()), {1.5f, 2}, false},
        {"U, left arm", poly(uOutline()), {0.5f, 2}, true},
        {"U, right arm", poly(uOutline()), {2.5f, 2.5f}, true},
        {"U, base", poly(uOutline()), {1.5f, 0.5f}, true},
        {"U, notch floor", poly(uOutline()), {1.5f, 1}, true},
        {"U, beside", poly(uOutline()), {3.1f, 1}, false},
        {"U turned over, notch", poly(uOutline(), 180, {10, 0, 0}), {8.5f, -2}, false},
        {"U turned over, arm", poly(uOutline(), 180, {10, 0, 0}), {9.5f, -2}, true},
        {"U mirrored, notch", poly(uOutline(), 0, {0, 0, 0}, {-1, 1, 1}), {-1.5f, 2}, false},
        {"U mirrored, arm", poly(uOutline(), 0, {0, 0, 0}, {-1, 1, 1}), {-0.5f, 2}, true},
        {"U clockwise, notch", poly(reversed(uOutline())), {1.5f, 2}, false},
        {"U clockwise, arm", poly(reversed(uOutline())), {0.5f, 2}, true},
        // More points than one Box2D polygon holds.
        {"12-gon, inside the flat",
         poly(regular(12, 1)),
         {0.96f * std::cos(glm::radians(15.f)), 0.96f * std::sin(glm::radians(15.f))},
         true},
        {"12-gon, outside the flat",
         poly(regular(12, 1)),
         {0.97f * std::cos(glm::radians(15.f)), 0.97f * std::sin(glm::radians(15.f))},
         false},
        {"12-gon, at a corner", poly(regular(12, 1)), {0.99f, 0}, true},
        {"star, tip", poly(star()), {0, 1.9f}, true},
        {"star, between the lower tips", poly(star()), {0, -0.9f}, false},
        {"star, inside the inner corner", poly(star()), {0, -0.7f}, true},
    };
    for (const PointCase& c : cases) {
        SCOPED_TRACE(c.what);
        eng().setScene(std::make_unique<engine::Scene>("Test"));
        Node* n = root("Parent")->addChild("Shape");
        c.make(*n);
        auto* col = n->getComponent<Collider2D>();
        EXPECT_EQ(col->overlapPoint(c.point), c.inside);
        // The query over the whole scene must agree with the collider itself. No frame has run
        // since the node was built, so both answers have to come from the current transform and
        // not from the last step.
        EXPECT_EQ(physics().overlapPoint(c.point) == col, c.inside);
    }
}

struct OverlapCase {
    const char* what;
    std::function<void(Node&)> a, b;
    bool overlap;
};

TEST_F(PhysicsTest, OverlapTestsBetweenShapes) {
    // Turned about its own centre, since the box has no offset.
    auto box = [](vec2 pos, vec2 size, float deg) {
        return [=](Node& n) {
            n.setPosition({pos, 0});
            n.setLocalEulerAngles({0, 0, deg});
            n.addComponent<BoxCollider2D>()->size = size;
        };
    };
    auto circle = [](vec2 pos, float r) {
        return [=](Node& n) {
            n.setPosition({pos, 0});
            n.addComponent<CircleCollider2D>()->radius = r;
        };
    };
    // Takes no position: the U stays at the origin and the other shape is moved against it.
    auto u = [](Node& n) { n.addComponent<PolygonCollider2D>()->points = uOutline(); };
    // The gaps are small on purpose. The circle at 1.9 starts at x 1.4, within the tip's 1.414,
    // and at 1.95 it starts at 1.45. The diamonds' facing sides are 1 from their centres, so
    // centres 2.83 apart leave a gap and 1.98 apart do not. In the notch, 1 wide, radius 0.3 fits
    // and 0.6 hits the arms. The box at y 2.2 ends at 1.45, above the floor at 1; at 1.6 it ends
    // at 0.85, inside the base.
    const std::vector<OverlapCase> cases = {
        // The diamond's tip is at sqrt 2 = 1.414.
        {"diamond tip and circle, touching", box({0, 0}, {2, 2}, 45), circle({1.9f, 0}, 0.5f),
         true},
        {"diamond tip and circle, apart", box({0, 0}, {2, 2}, 45), circle({1.95f, 0}, 0.5f), false},
        {"square side and circle", box({0, 0}, {2, 2}, 0), circle({1.45f, 0}, 0.5f), true},
        {"square side and circle, apart", box({0, 0}, {2, 2}, 0), circle({1.55f, 0}, 0.5f), false},
        {"circles", circle({0, 0}, 0.5f), circle({0.99f, 0}, 0.5f), true},
        {"circles, apart", circle({0, 0}, 0.5f), circle({0, 1.01f}, 0.5f), false},
        // Bounds overlap, shapes do not: two diamonds along the diagonal.
        {"diamonds on the diagonal, apart", box({0, 0}, {2, 2}, 45), box({2, 2}, {2, 2}, 45),
         false},
        {"diamonds on the diagonal, close", box({0, 0}, {2, 2}, 45), box({1.4f, 1.4f}, {2, 2}, 45),
         true},
        {"turned bars crossing", box({0, 0}, {4, 0.2f}, 30), box({0, 0}, {4, 0.2f}, -30), true},
        {"U and small circle in the notch", u, circle({1.5f, 2}, 0.3f), false},
        {"U and big circle in the notch", u, circle({1.5f, 2}, 0.6f), true},
        {"U and box in the notch", u, box({1.5f, 2.2f}, {0.8f, 1.5f}, 0), false},
        {"U and box down to its floor", u, box({1.5f, 1.6f}, {0.8f, 1.5f}, 0), true},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.what);
        eng().setScene(std::make_unique<engine::Scene>("Test"));
        Node* a = root("A");
        Node* b = root("B");
        c.a(*a);
        c.b(*b);
        auto* ca = a->getComponent<Collider2D>();
        auto* cb = b->getComponent<Collider2D>();
        // Asked both ways round because the two shapes may be of different kinds, and the answer
        // must not depend on which one asks.
        EXPECT_EQ(ca->overlaps(*cb), c.overlap);
        EXPECT_EQ(cb->overlaps(*ca), c.overlap);
        EXPECT_EQ(physics().overlapCollider(*ca).size(), c.overlap ? 1u : 0u);

        // And as a trigger contact through real frames.
        cb->isTrigger = true;
        // Only B records, so one enter is expected per overlapping pair. The Recorder is added
        // after the direct checks, which need no events.
        b->addComponent<Recorder>();
        g_events.clear();
        frames(2);
        EXPECT_EQ(count("B", "enter"), c.overlap ? 1 : 0);
    }
}

TEST_F(PhysicsTest, ConcaveOutlineSplitsIntoConvexParts) {
    Node* n = root("N");
    auto* p = n->addComponent<PolygonCollider2D>();
    for (auto outline : {uOutline(), star(), regular(12, 1)}) {
        // The same component gets three outlines in turn, so the parts must follow the new points
        // and not be kept from the previous outline.
        p->points = outline;
        auto parts = p->convexParts();
        ASSERT_FALSE(parts.empty());
        double area = 0, whole = 0;
        for (auto& part : parts) {
            ASSERT_GE(part.size(), 3u);
            // Eight is the number of corners Box2D allows in one polygon by default, so the 12-gon
            // has to be split although it is already convex.
            ASSERT_LE(part.size(), 8u);
            for (std::size_t i = 0; i < part.size(); ++i) {
                vec2 a = part[i], b = part[(i + 1) % part.size()], c = part[(i + 2) % part.size()];
                // The cross product of two successive edges, positive for a left turn. Being
                // strict, it also rejects three corners on one line.
                EXPECT_GT((b - a).x * (c - b).y - (b - a).y * (c - b).x, 0) << "convex, ccw";
                // Shoelace formula, summed over the parts. They run counter-clockwise, so their
                // areas add up with the same sign; for the U they must give 7, and a filled notch
                // would show as 9.
                area += 0.5 * (double(a.x) * b.y - double(b.x) * a.y);
            }
        }
        for (std::size_t i = 0; i < outline.size(); ++i) {
            vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
            // The same sum over the original outline, whose sign depends on its winding; the
            // comparison below takes the absolute value.
            whole += 0.5 * (double(a.x) * b.y - double(b.x) * a.y);
        }
        EXPECT_NEAR(area, std::abs(whole), 1e-4);  // the parts cover the outline, no more
    }
}

TEST_F(PhysicsTest, BadOutlinesAreReportedAndHarmless) {
    engine::log::Capture log;
    // Large enough to contain the shapes tried below, so a missing enter can only mean that the
    // outline gave no usable shape.
    Node* zone = boxNode("Zone", {0, 0}, {10, 10}, true);
    Node* n = root("Shape");
    n->addComponent<Recorder>();
    auto* p = n->addComponent<PolygonCollider2D>();

    p->points = {{0, 0}, {1, 1}, {2, 2}};  // on one line
    frames(3);
    EXPECT_TRUE(log.contains("PolygonCollider2D on 'Shape': needs at least 3 points"));
    // The point lies on the line itself, yet an outline without area contains nothing.
    EXPECT_FALSE(p->overlapPoint({1, 1}));
    EXPECT_EQ(count("Zone", "enter"), 0);

    log.clear();
    // The edges cross at (1, 1), leaving a left and a right triangle. The point (1, 1.5) tested
    // below is in the gap above the crossing, so it is inside only if the hull, the full 2 x 2
    // square, is used.
    p->points = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};  // a bow tie
    frames(3);
    EXPECT_TRUE(log.contains("crosses itself"));
    EXPECT_TRUE(p->overlapPoint({1, 1.5f}));  // the hull is used
    EXPECT_EQ(count("Zone", "enter"), 1);

    // The outline stays as it is from here on, so the steps in these ten frames have nothing new
    // to report.
    log.clear();
    frames(10);
    EXPECT_TRUE(log.lines().empty());  // said once, not every step

    p->points = {};
    auto* box = n->addComponent<BoxCollider2D>();
    box->size = {0, 3};  // no area
    frames(3);
    EXPECT_FALSE(box->overlapPoint({0, 0}));
    // The flat box is centred on this very point but must not be found, so the query falls through
    // to the zone beneath.
    EXPECT_EQ(physics().overlapPoint({0, 0}), zone->getComponent<Collider2D>());
}

TEST_F(PhysicsTest, AutoSizedBoxCoversTheRectWhereverThePivotIs) {
    struct Case {
        vec2 pivot;
        vec3 scale;
        vec2 offset;
        // Lower corner = pivot position + offset - pivot * size. For pivot (0.25, 0.8) that is 500
        // - 50 = 450 and 300 - 80 = 220. Scaling by 2 with the pivot at the corner keeps the
        // corner and doubles the size.
        engine::Rect expected;  // in window pixels
    };
    // The item's pivot sits at (500, 300); its rect is 200 x 100.
    const std::vector<Case> cases = {
        {{0, 0}, {1, 1, 1}, {0, 0}, {{500, 300}, {200, 100}}},
        {{1, 1}, {1, 1, 1}, {0, 0}, {{300, 200}, {200, 100}}},
        {{0.25f, 0.8f}, {1, 1, 1}, {0, 0}, {{450, 220}, {200, 100}}},
        {{0.5f, 0.5f}, {1, 1, 1}, {0, 0}, {{400, 250}, {200, 100}}},
        {{0, 0}, {2, 2, 1}, {0, 0}, {{500, 300}, {400, 200}}},  // scaled about the pivot
        {{0, 0}, {1, 1, 1}, {10, -20}, {{510, 280}, {200, 100}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pivot " << c.pivot.x << "," << c.pivot.y);
        eng().setScene(std::make_unique<engine::Scene>("Test"));
        Node* canvas = root("Canvas");
        canvas->addComponent<TestCanvas>();
        // Canvas pivot and item anchors are both at the lower corner, so the anchored position
        // (500, 300) is directly the pivot's place in window pixels.
        canvas->setPivot({0, 0});
        canvas->setSizeDelta({1920, 1080});
        Node* item = canvas->addChild("Item");
        item->setAnchors({0, 0}, {0, 0});
        item->setPivot(c.pivot);
        item->setSizeDelta({200, 100});
        item->setAnchoredPosition({500, 300});
        item->setLocalScale(c.scale);
        auto* box = item->addComponent<BoxCollider2D>();
        box->autoSize = true;
        box->size = {1, 1};  // ignored with autoSize
        box->offset = c.offset;

        engine::Rect b = box->bounds();
        EXPECT_NEAR(b.min.x, c.expected.min.x, 1e-3f);
        EXPECT_NEAR(b.min.y, c.expected.min.y, 1e-3f);
        EXPECT_NEAR(b.size.x, c.expected.size.x, 1e-3f);
        EXPECT_NEAR(b.size.y, c.expected.size.y, 1e-3f);
        vec2 lo = c.expected.min, hi = c.expected.max();
        // Probes one pixel inside two opposite corners, then one pixel beyond the left and the
        // upper edge, so a shifted or wrongly sized box fails at one of them.
        EXPECT_TRUE(box->overlapPoint(lo + vec2(1, 1)));
        EXPECT_TRUE(box->overlapPoint(hi - vec2(1, 1)));
        EXPECT_FALSE(box->overlapPoint(lo - vec2(1, 0)));
        EXPECT_FALSE(box->overlapPoint(hi + vec2(0, 1)));
        EXPECT_EQ(physics().overlapPoint(c.expected.center()), box);
    }
}

// --- point queries --------------------------------------------------------------------------

TEST_F(PhysicsTest, PointQueryPicksTheTopMost) {
    Node* world = root("World");
    Node* low = world->addChild("Low");
    Node* high = world->addChild("High");  // later in the tree but drawn below
    // Both cover -200..200 around the origin, so only the ranking decides which is found there.
    for (Node* n : {low, high}) n->addComponent<BoxCollider2D>()->size = {400, 400};
    low->addComponent<TestSprite>()->order = 5;
    high->addComponent<TestSprite>()->order = 0;
    auto* lowCol = low->getComponent<Collider2D>();
    auto* highCol = high->getComponent<Collider2D>();
    EXPECT_EQ(physics().overlapPoint({0, 0}), lowCol);

    Node* canvas = root("Canvas");
    canvas->addComponent<TestCanvas>();
    Node* a = canvas->addChild("A");
    Node* b = canvas->addChild("B");
    Node* child = a->addChild("Child");
    // Three 100 x 100 items on the same spot, on top of the two world boxes. The box takes its
    // size from the node's rect.
    for (Node* n : {a, b, child}) {
        n->setSizeDelta({100, 100});
        n->addComponent<BoxCollider2D>()->autoSize = true;
    }
    auto* ca = a->getComponent<Collider2D>();
    auto* cb = b->getComponent<Collider2D>();
    auto* cc = child->getComponent<Collider2D>();
    // Front to back: B is the later sibling, then Child over its parent A, then the world by
    // sorting order, 5 before 0.
    EXPECT_EQ(physics().overlapPointAll({0, 0}),
              (std::vector<Collider2D*>{cb, cc, ca, lowCol, highCol}));  // canvas over world

    a->setAsLastSibling();
    EXPECT_EQ(physics().overlapPointAll({0, 0}),
              (std::vector<Collider2D*>{cc, ca, cb, lowCol, highCol}));  // child over parent

    // An inactive node drops out of the query, which uncovers its parent; further down, disabling
    // the collider alone has the same effect.
    child->setActive(false);
    ca->isTrigger = true;  // triggers count as well
    EXPECT_EQ(physics().overlapPoint({0, 0}), ca);
    ca->setEnabled(false);
    EXPECT_EQ(physics().overlapPoint({0, 0}), cb);
    EXPECT_EQ(physics().overlapPoint({60, 0}), lowCol);  // outside the canvas items
    EXPECT_EQ(physics().overlapPoint({900, 0}), nullptr);

    Node* kept = root("Kept");
    kept->addComponent<TestCanvas>();
    kept->addComponent<BoxCollider2D>()->size = {10, 10};
    eng().keepAlive(*kept);
    // Both canvases have the same overlay order. Moving this one to the end of its scene shows
    // that the kept node wins by being in the keep-alive scene, not by its place among siblings.
    canvas->setAsLastSibling();
    EXPECT_EQ(physics().overlapPoint({0, 0}), kept->getComponent<Collider2D>());
}

TEST_F(PhysicsTest, CollidersComeFromSceneFiles) {
    engine::log::Capture log;
    // The last root holds a radius of the wrong type on purpose: one bad value must be reported
    // without losing the rest of the scene.
    const auto doc = engine::Json::parse(R"({"roots": [
        {"name": "Zone", "components": [
            {"type": "CircleCollider2D", "isTrigger": true, "radius": 2, "offset": [1, 0]}]},
        {"name": "Piece", "position": [1, 1, 0], "components": [
            {"type": "PolygonCollider2D", "points": [[0, 0], [1, 0], [0, 1]]},
            {"type": "BoxCollider2D", "enabled": false, "autoSize": true, "size": [3, 4]}]},
        {"name": "Broken", "components": [{"type": "CircleCollider2D", "radius": "big"}]}]})");
    engine::LoadReport report;
    auto sc = engine::buildScene(doc, "Physics", "physics.json", report);
    ASSERT_TRUE(sc);
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("physics.json"), std::string::npos);
    // The error names the file and the path to the value: third root, first component, field
    // radius, counted from 0.
    EXPECT_NE(report.errors[0].find("/roots/2/components/0/radius"), std::string::npos);
    EXPECT_NE(report.errors[0].find("expected a number"), std::string::npos);
    eng().setScene(std::move(sc));

    // Looked up by the name of the base type, which has to find the derived circle.
    auto* zone =
        dynamic_cast<CircleCollider2D*>(eng().findNode("Zone")->getComponent("Collider2D"));
    ASSERT_TRUE(zone);
    EXPECT_TRUE(zone->isTrigger);
    EXPECT_FLOAT_EQ(zone->radius, 2);
    // With the offset the circle is centred on (1, 0) and reaches x = 3; without it, it would end
    // at 2 and miss this point.
    EXPECT_TRUE(zone->overlapPoint({2.9f, 0}));
    Node* piece = eng().findNode("Piece");
    auto* box = piece->getComponent<BoxCollider2D>();
    EXPECT_FALSE(box->enabled());
    EXPECT_EQ(box->size, vec2(3, 4));
    EXPECT_EQ(piece->getComponent<PolygonCollider2D>()->points.size(), 3u);
    // The point is (0.2, 0.2) in the triangle's own space, so inside. It is also in Zone's circle,
    // 1.22 from a centre of radius 2; Piece comes later in the tree and wins. The box beside the
    // polygon is disabled and must not be returned.
    EXPECT_EQ(physics().overlapPoint({1.2f, 1.2f}), piece->getComponent<PolygonCollider2D>());
    // The rejected value leaves the field at its default, and the component itself is still
    // created.
    EXPECT_FLOAT_EQ(eng().findNode("Broken")->getComponent<CircleCollider2D>()->radius, 0.5f);

    // The driver reaches the same settings through the registry.
    const engine::TypeInfo* info = box->typeInfo();
    ASSERT_TRUE(info);
    // isTrigger was not given in the file for this box, while enabled was. Both must be readable
    // by name through the type's field table.
    EXPECT_EQ(info->field("enabled")->get(*box, engine::WriteContext{}), false);
    EXPECT_EQ(info->field("isTrigger")->get(*box, engine::WriteContext{}), false);
}

}  // namespace
