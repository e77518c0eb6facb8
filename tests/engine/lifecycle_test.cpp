/*
 * Checks when a behaviour's hooks are called and when destroyed objects really go. Hooks appends
 * its calls to the shared list g_calls, so a test can compare their exact order, even across
 * nodes. Adding or toggling a behaviour takes effect at once, while start, the updates and a
 * requested destroy() need frames() to run, so the tests look both before and after a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "support/engine_fixture.h"

using engine::Handle;
using engine::Node;

namespace {

std::vector<std::string> g_calls;

class Hooks : public engine::Behaviour {
  public:
    std::string tag = "h";
    void awake() override { g_calls.push_back(tag + ".awake"); }
    void onEnable() override { g_calls.push_back(tag + ".onEnable"); }
    void start() override { g_calls.push_back(tag + ".start"); }
    void update() override { ++updates; }
    void lateUpdate() override { ++lateUpdates; }
    void onDisable() override { g_calls.push_back(tag + ".onDisable"); }
    void onDestroy() override { g_calls.push_back(tag + ".onDestroy"); }
    // Counted rather than logged, so the expected list of calls does not grow with the number of
    // frames run.
    int updates = 0, lateUpdates = 0;
};

class LifecycleTest : public test::EngineTest {
  protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // The list outlives a test, so entries left by an earlier one would break the exact
        // comparisons below.
        g_calls.clear();
    }
};

TEST_F(LifecycleTest, HooksComeInOrder) {
    Node* n = root("N");
    auto* h = n->addComponent<Hooks>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"h.awake", "h.onEnable"}));
    frames(2);
    EXPECT_EQ(g_calls.back(), "h.start");
    // start and the first update share a frame: two frames give two updates, not one.
    EXPECT_EQ(h->updates, 2);
    EXPECT_EQ(h->lateUpdates, 2);

    h->setEnabled(false);
    frames(1);
    EXPECT_EQ(h->updates, 2);
    h->setEnabled(true);
    n->setActive(false);
    n->setActive(true);
    n->destroy();
    EXPECT_EQ(g_calls.back(), "h.onEnable");  // destruction waits for the end of the frame
    frames(1);
    // Switching back on, by the behaviour or by its node, repeats onEnable only: awake and start
    // came once. The destruction adds the last onDisable before onDestroy.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"h.awake", "h.onEnable", "h.start", "h.onDisable",
                                                 "h.onEnable", "h.onDisable", "h.onEnable",
                                                 "h.onDisable", "h.onDestroy"}));
}

TEST_F(LifecycleTest, AwakeWaitsUntilTheNodeIsFirstActive) {
    Node* n = root("N");
    n->setActive(false);
    auto* h = n->addComponent<Hooks>();
    h->setEnabled(false);
    EXPECT_TRUE(g_calls.empty());
    n->setActive(true);  // awake even though the behaviour is disabled
    // No onEnable, since the behaviour itself is still off, and so no update in the frame after.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"h.awake"}));
    frames(1);
    EXPECT_EQ(h->updates, 0);
}

TEST_F(LifecycleTest, HandlesReadEmptyAfterDestructionAtTheEndOfTheFrame) {
    Node* n = root("N");
    Node* child = n->addChild("Child");
    auto* h = child->addComponent<Hooks>();
    Handle<Node> hn = n, hc = child;
    Handle<Hooks> hh = h;
    n->destroy();
    EXPECT_TRUE(hn && hc && hh);  // still there during this frame
    frames(1);
    EXPECT_FALSE(hn);
    EXPECT_FALSE(hc);
    EXPECT_FALSE(hh);
    EXPECT_EQ(hh.get(), nullptr);
    EXPECT_EQ(scene().findRoot("N"), nullptr);
}

TEST_F(LifecycleTest, DestroyingAComponentKeepsTheNode) {
    Node* n = root("N");
    auto* h = n->addComponent<Hooks>();
    Handle<Hooks> hh = h;
    h->destroy();
    frames(1);
    EXPECT_FALSE(hh);
    EXPECT_EQ(n->getComponent<Hooks>(), nullptr);
    EXPECT_EQ(g_calls.back(), "h.onDestroy");
}

// A behaviour that destroys another during update, and creates a node.
class Destroyer : public engine::Behaviour {
  public:
    Handle<Node> victim;
    void update() override {
        // The handle reads empty once the victim is gone, so later frames skip the call; made
        // likewise limits the creation to one node.
        if (victim) victim->destroy();
        if (!made) made = node()->addChild("Made")->addComponent<Hooks>();
    }
    Hooks* made = nullptr;
};

TEST_F(LifecycleTest, ChangesDuringUpdateAreSafe) {
    Node* a = root("A");
    Node* b = root("B");
    auto* hb = b->addComponent<Hooks>();
    hb->tag = "b";
    auto* d = a->addComponent<Destroyer>();
    d->victim = b;
    frames(1);
    EXPECT_FALSE(d->victim);
    ASSERT_NE(d->made, nullptr);
    frames(1);
    EXPECT_EQ(d->made->updates, 1);  // started and updated from the next frame on
}

TEST_F(LifecycleTest, KeepAliveNodesSurviveSceneChanges) {
    Node* keep = root("Keep");
    auto* h = keep->addComponent<Hooks>();
    h->tag = "keep";
    Node* gone = root("Gone");
    gone->addComponent<Hooks>()->tag = "gone";
    eng().keepAlive(*keep);
    eng().setScene(std::make_unique<engine::Scene>("Other"));
    // The kept node is the same object under a new root, found by its bare name as well as by the
    // full path.
    EXPECT_EQ(eng().findNode("Keep"), keep);
    EXPECT_EQ(eng().findNode("DontDestroyOnLoad/Keep"), keep);
    EXPECT_EQ(eng().pathOf(keep), "DontDestroyOnLoad/Keep");
    EXPECT_EQ(eng().findNode("Gone"), nullptr);
    // No frame has run since setScene: the old scene's nodes are destroyed within that call, not
    // at the end of a frame.
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "gone.onDestroy"), g_calls.end());
    EXPECT_EQ(std::find(g_calls.begin(), g_calls.end(), "keep.onDestroy"), g_calls.end());
    frames(1);
    EXPECT_EQ(h->updates, 1);
}

}  // namespace
