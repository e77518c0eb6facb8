/*
 * Loads scenes and templates by name and checks the resulting nodes through LoaderProbe, a
 * component whose fields are filled from data and which notes in awake() whether its target was
 * already set. References are the main thread: a handle must end up on the right node within a
 * scene, within a template and within a copy of a live node. Other tests cover what survives a
 * scene change, how errors are located and which resource paths are refused. The expected names,
 * numbers and error positions mirror the contents of the scenes and templates loaded, so the two
 * have to change together.
 */
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "support/engine_fixture.h"

using engine::Handle;
using engine::Node;

namespace {

class LoaderProbe : public engine::Behaviour {
  public:
    std::string label;
    float speed = 1;
    Handle<Node> target;
    Handle<Node> self;
    Handle<LoaderProbe> peer;
    // Absent from describe(), so data cannot set it: a true value proves that awake() ran with
    // target in place.
    bool targetSeenInAwake = false;
    void awake() override { targetSeenInAwake = bool(target); }
    static void describe(engine::TypeBuilder<LoaderProbe>& t) {
        t.field("label", &LoaderProbe::label)
            .field("speed", &LoaderProbe::speed)
            .field("target", &LoaderProbe::target)
            .field("self", &LoaderProbe::self)
            .field("peer", &LoaderProbe::peer);
    }
};

class SceneLoaderTest : public test::EngineTest {
  protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // Needed before a load, because a component type that is not registered is reported as an
        // error, as with 'NoSuchType' below.
        engine::registry().add<LoaderProbe>("LoaderProbe");
    }
    // Returns null both when the path leads to no node and when the node has no probe; the two
    // cases are not told apart.
    LoaderProbe* probe(const std::string& path) {
        Node* n = eng().findNode(path);
        return n ? n->getComponent<LoaderProbe>() : nullptr;
    }
};

TEST_F(SceneLoaderTest, LoadsNodesSettingsAndReferences) {
    // loadSceneNow() returns its error text, so an empty string means that the load went through
    // without complaint.
    EXPECT_EQ(eng().loadSceneNow("core_main"), "");
    Node* panel = eng().findNode("Canvas/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->anchoredPosition().x, 20);
    EXPECT_FLOAT_EQ(panel->size().x, 300);
    EXPECT_NEAR(panel->localEulerAngles().z, 15, 1e-4);
    EXPECT_FLOAT_EQ(panel->localScale().y, 2);
    // Anchored at the parent's top-left corner, pivot top-left: (-960 + 20, 540 - 20).
    EXPECT_NEAR(panel->localPosition().x, -940, 1e-3);
    // y grows upwards while the offset runs down from the top edge, hence 540 - 20 and not 540 +
    // 20.
    EXPECT_NEAR(panel->localPosition().y, 520, 1e-3);

    LoaderProbe* p = probe("Canvas/Panel");
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->speed, 3);
    EXPECT_EQ(p->target.get(), eng().findNode("Canvas/Panel/Button"));
    EXPECT_TRUE(p->targetSeenInAwake);  // settings are in place before awake
    // The target is inactive, so a reference has to resolve to inactive nodes as well.
    EXPECT_FALSE(p->target->activeSelf());
    // A component handle is written as a node path but holds the probe found on that node, not the
    // node.
    EXPECT_EQ(p->peer.get(), probe("Manager"));

    // The template: its own references resolve inside it; the override renamed a child.
    LoaderProbe* cup = probe("Canvas/Cup");
    ASSERT_NE(cup, nullptr);
    EXPECT_EQ(cup->label, "cup");
    EXPECT_EQ(cup->target.get(), eng().findNode("Canvas/Cup/Grip"));
    EXPECT_EQ(cup->self.get(), eng().findNode("Canvas/Cup"));
    EXPECT_EQ(probe("Canvas/Cup/Grip")->label, "grip");
    EXPECT_FLOAT_EQ(eng().findNode("Canvas/Cup")->anchoredPosition().x, 100);
    EXPECT_FLOAT_EQ(eng().findNode("Canvas/Cup")->size().x, 120);
}

TEST_F(SceneLoaderTest, KeepAliveRootsSurviveSceneLoads) {
    eng().loadSceneNow("core_main");
    Node* manager = eng().findNode("Manager");
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(eng().pathOf(manager), "DontDestroyOnLoad/Manager");
    // Held by handle because this node goes away with its scene: the handle then tests false,
    // where a raw pointer would dangle. manager can stay a raw pointer, since the very same node
    // is expected afterwards.
    Handle<Node> panel = eng().findNode("Canvas/Panel");
    ASSERT_TRUE(eng().loadScene("core_other"));
    frames(1);  // the load happens at the end of the frame
    EXPECT_EQ(eng().scene().name(), "core_other");
    EXPECT_FALSE(panel);
    // Compares addresses: the original node must survive, and a freshly loaded node of the same
    // name would not do.
    EXPECT_EQ(eng().findNode("Manager"), manager);
    EXPECT_NE(eng().findNode("Other"), nullptr);
    EXPECT_FALSE(eng().loadScene("no_such_scene"));
}

TEST_F(SceneLoaderTest, ErrorsNameTheFileTheLocationAndWhatWasExpected) {
    engine::log::Capture capture;
    std::string errors = eng().loadSceneNow("core_bad_value");
    // The location is a path into the JSON: first root, its first component, then its speed key.
    EXPECT_NE(errors.find("core_bad_value.json: /roots/0/components/0/speed: expected a number"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("/roots/1/components/0/type: unknown component type 'NoSuchType'"),
              std::string::npos);
    EXPECT_NE(errors.find("/roots/1/colour: unknown node key 'colour'"), std::string::npos);
    EXPECT_TRUE(capture.contains("expected a number"));
    // The rest of the file still loaded.
    ASSERT_NE(probe("A"), nullptr);
    EXPECT_EQ(probe("A")->label, "still loaded");
    // 1 is the member's initialiser. The refused speed leaves it untouched, while the label of the
    // same component is still applied.
    EXPECT_FLOAT_EQ(probe("A")->speed, 1);

    std::string syntax = eng().loadSceneNow("core_bad_syntax");
    EXPECT_NE(syntax.find("core_bad_syntax.json:3:18:"), std::string::npos) << syntax;
    EXPECT_EQ(eng().scene().name(), "core_bad_value");  // the old scene stays
}

TEST_F(SceneLoaderTest, InstantiatedTemplatesAndCopiesRemapTheirReferences) {
    Node* parent = root("Parent");
    auto templ = eng().resources().templ("core/cup");
    ASSERT_NE(templ, nullptr);
    // Two instances of one template show whether references are remapped per instance: each target
    // must be the instance's own child, never its sibling's.
    Node* a = engine::instantiate(*templ, parent);
    Node* b = engine::instantiate(*templ, parent);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->getComponent<LoaderProbe>()->target.get(), a->find("Handle"));
    EXPECT_EQ(b->getComponent<LoaderProbe>()->target.get(), b->find("Handle"));
    EXPECT_TRUE(a->getComponent<LoaderProbe>()->targetSeenInAwake);

    // A copy of a live node: internal references follow the copy, outside ones stay.
    Node* outside = root("Outside");
    // Points self outside the subtree before the copy is made, so that one component carries both
    // kinds of reference: target inside, self outside.
    a->getComponent<LoaderProbe>()->self = outside;
    Node* c = engine::instantiate(*a, parent);
    auto* pc = c->getComponent<LoaderProbe>();
    EXPECT_EQ(pc->target.get(), c->find("Handle"));
    EXPECT_EQ(pc->self.get(), outside);
    EXPECT_EQ(pc->label, "cup");
    // The three children are a, b and c; outside was made as a root and does not count.
    EXPECT_EQ(parent->childCount(), 3);
}

TEST_F(SceneLoaderTest, ResourcesLoadByPathWithSpacesAndRefuseEscapes) {
    engine::log::Capture capture;
    auto level = eng().resources().load("Test Levels/5");
    ASSERT_TRUE(level.templ);
    EXPECT_EQ(level.templ->root["name"], "Level 5");
    EXPECT_FALSE(eng().resources().load("Test Levels/99"));
    EXPECT_TRUE(capture.contains("Test Levels/99"));
    // Neither a path that climbs out with '..' nor an absolute one may yield a resource.
    EXPECT_FALSE(eng().resources().load("../scenes/core_main"));
    EXPECT_FALSE(eng().resources().locate("/etc/passwd"));
    EXPECT_EQ(eng().resources().sprite("no/such/sprite"), nullptr);
}

}  // namespace
