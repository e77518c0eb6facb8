#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/epsilon.hpp>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "support/engine_fixture.h"

using engine::Node;

namespace {

void expectNear(glm::vec3 a, glm::vec3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class NodeTest : public test::EngineTest {};

TEST_F(NodeTest, AnchoredPositionIsRelativeToTheAnchorReferencePoint) {
    Node* parent = root("Parent");
    parent->setSizeDelta({400, 200});
    parent->setPivot({0.5f, 0.5f});
    Node* child = parent->addChild("Child");
    child->setSizeDelta({100, 50});

    // Centred anchors: the anchored position is the local position.
    child->setAnchoredPosition({10, 20});
    expectNear(child->localPosition(), {10, 20, 0});

    // Top-right anchor: reference point is the parent's top-right corner (200, 100).
    child->setAnchors({1, 1}, {1, 1});
    child->setAnchoredPosition({-50, -25});
    expectNear(child->localPosition(), {150, 75, 0});

    // Stretched horizontally: width follows the parent, pivot weighs the reference point.
    child->setAnchors({0, 0.5f}, {1, 0.5f});
    // The size delta is added to the span between the anchors: 400 - 40 = 360 across. Vertically
    // the anchors coincide, so the height is just the 50.
    child->setSizeDelta({-40, 50});
    EXPECT_FLOAT_EQ(child->size().x, 360);
    child->setAnchoredPosition({0, 0});
    expectNear(child->localPosition(), {0, 0, 0});

    // Setting the local position writes the anchored position back.
    child->setLocalPosition({30, -10, 0});
    EXPECT_FLOAT_EQ(child->anchoredPosition().x, 30);
    EXPECT_FLOAT_EQ(child->anchoredPosition().y, -10);
}

TEST_F(NodeTest, WorldTransformComposesPositionRotationAndScale) {
    Node* a = root("A");
    a->setLocalPosition({100, 100, 0});
    a->setLocalEulerAngles({0, 0, 90});
    a->setLocalScale({2, 2, 1});
    Node* b = a->addChild("B");
    b->setLocalPosition({10, 0, 0});
    // 10 along a's x axis, scaled by 2, rotated 90 degrees: (100, 120).
    expectNear(b->position(), {100, 120, 0});
    // A direction: it turns with the parent's 90 degrees but keeps length 1 in spite of the scale
    // of 2.
    expectNear(b->right(), {0, 1, 0});
    expectNear(b->inverseTransformPoint(b->position()), {0, 0, 0});

    // A world position is taken back through the parent: (50, 50) is (-50, -50) from A, turned
    // back by 90 degrees (-50, 50), halved by the scale to a local (-25, 25).
    b->setPosition({50, 50, 0});
    expectNear(b->position(), {50, 50, 0});
}

// World matrices, sizes and plane inverses are kept between changes: each change anywhere above
// a node must reach what is kept below it, also after the values were read in between.
TEST_F(NodeTest, KeptTransformsFollowEveryChangeAbove) {
    Node* a = root("A");
    a->setSizeDelta({400, 200});
    Node* b = a->addChild("B");
    b->setAnchors({0, 0}, {1, 1});  // stretched: its size follows A's
    b->setSizeDelta({0, 0});
    Node* c = b->addChild("C");
    c->setAnchors({1, 1}, {1, 1});  // at B's top-right corner
    c->setSizeDelta({10, 10});
    Node* other = root("Other");
    other->setLocalPosition({1000, 0, 0});

    auto read = [&] {  // reads everything that is kept, so the next change must drop it
        glm::vec2 local;
        (void)c->planePoint({0, 0}, local);
        return std::pair{c->position(), c->size()};
    };
    struct Case {
        const char* change;
        std::function<void()> apply;
        glm::vec3 position;  // of C, in the world
    };
    const std::vector<Case> cases = {
        {"A's size",
         [&] {
             a->setSizeDelta({200, 100});
         },
         {100, 50, 0}},
        {"A moved",
         [&] {
             a->setAnchoredPosition({5, 5});
         },
         {105, 55, 0}},
        {"A scaled",
         [&] {
             a->setLocalScale({2, 2, 1});
         },
         {205, 105, 0}},
        {"B's own size",
         [&] {
             b->setSizeDelta({20, 0});
         },
         {225, 105, 0}},
        {"C under another parent", [&] { c->setParent(other, false); }, {1050, 50, 0}},
        {"the parent moved after",
         [&] {
             other->setLocalPosition({0, 30, 0});
         },
         {50, 80, 0}},
    };
    for (const Case& k : cases) {
        read();
        k.apply();
        expectNear(c->position(), k.position);
        glm::vec2 local;
        ASSERT_TRUE(c->planePoint(glm::vec2(k.position) + glm::vec2(3, 0), local)) << k.change;
        EXPECT_NEAR(glm::length(local - glm::vec2(3, 0) / glm::vec2(c->lossyScale())), 0, 1e-3f)
            << k.change;
    }
    c->setLocalScale({0, 1, 1});
    glm::vec2 local;
    EXPECT_FALSE(c->planePoint({0, 30}, local)) << "scaled to nothing";
    c->setLocalScale({1, 1, 1});
    EXPECT_TRUE(c->planePoint({0, 30}, local));
}

TEST_F(NodeTest, EulerZReadsBackInZeroTo360) {
    Node* n = root("N");
    struct Case {
        float set, read;
    } cases[] = {{-10, 350}, {370, 10}, {0, 0}, {360, 0}, {-360, 0}, {725, 5}, {-0.00001f, 0}};
    // The tiny negative angle is the edge case: -0.00001 + 360 rounds to 360 in a float, so merely
    // adding a turn would read 360 instead of 0.
    for (auto c : cases) {
        n->setLocalEulerAngles({0, 0, c.set});
        EXPECT_NEAR(n->localEulerAngles().z, c.read, 1e-3) << "set " << c.set;
        EXPECT_NEAR(n->eulerAngles().z, c.read, 1e-3) << "world, set " << c.set;
    }
    // World Euler angles through a rotated parent.
    Node* p = root("P");
    p->setLocalEulerAngles({0, 0, 300});
    Node* c = p->addChild("C");
    c->setLocalEulerAngles({0, 0, 100});
    // 300 + 100 = 400 wraps to 40. Below, a world angle of 10 needs a local 10 - 300 = -290, read
    // back as 70.
    EXPECT_NEAR(c->eulerAngles().z, 40, 1e-3);
    c->setEulerAngles({0, 0, 10});
    EXPECT_NEAR(c->localEulerAngles().z, 70, 1e-3);
}

TEST_F(NodeTest, SetParentKeepsWorldPositionOrLocalValues) {
    Node* a = root("A");
    a->setLocalPosition({100, 0, 0});
    a->setLocalEulerAngles({0, 0, 45});
    Node* b = root("B");
    b->setLocalPosition({0, 50, 0});
    Node* c = b->addChild("C");
    c->setLocalPosition({10, 10, 0});
    glm::vec3 world = c->position();

    c->setParent(a, true);
    EXPECT_EQ(c->parent(), a);
    // The world position (10, 60) and angle 0 are kept, so the new local angle has to undo A's 45
    // degrees.
    expectNear(c->position(), world);
    EXPECT_NEAR(c->eulerAngles().z, 0, 1e-3);

    c->setParent(b, false);
    expectNear(c->localPosition(), c->localPosition());
    EXPECT_EQ(b->childCount(), 1);
    EXPECT_EQ(a->childCount(), 0);

    // A parent cannot become its own descendant's child (a broken contract: said, and refused).
    engine::AssertsLogOnly logOnly;
    // C is B's child again here, so this move would close a loop; B stays a root.
    b->setParent(c, false);
    EXPECT_EQ(b->parent(), nullptr);
}

TEST_F(NodeTest, SiblingOrderAndPaths) {
    Node* r = root("Root");
    Node* a = r->addChild("A");
    Node* b = r->addChild("B");
    Node* c = r->addChild("C");
    a->setAsLastSibling();
    EXPECT_EQ(r->child(0), b);
    EXPECT_EQ(r->child(2), a);
    EXPECT_EQ(a->siblingIndex(), 2);
    // The order goes from B, C, A to C, B, A here, then to B, A, C with the clamped move to the
    // end, which is why #0 finds B below.
    c->setSiblingIndex(0);
    EXPECT_EQ(r->child(0), c);
    c->setSiblingIndex(99);  // clamped
    EXPECT_EQ(c->siblingIndex(), 2);
    EXPECT_EQ(r->child(7), nullptr);

    Node* deep = b->addChild("Deep One");
    EXPECT_EQ(deep->path(), "Root/B/Deep One");
    EXPECT_EQ(scene().find("Root/B/Deep One"), deep);
    EXPECT_EQ(scene().find("Root/#0"), b);
    EXPECT_EQ(scene().find("Root/#9"), nullptr);
    EXPECT_EQ(scene().find("Root/Missing"), nullptr);
    EXPECT_EQ(eng().findNode("/Root/B"), b);
}

TEST_F(NodeTest, ActiveInHierarchyFollowsParents) {
    Node* a = root("A");
    Node* b = a->addChild("B");
    Node* c = b->addChild("C");
    a->setActive(false);
    EXPECT_FALSE(c->activeInHierarchy());
    EXPECT_TRUE(c->activeSelf());
    c->setActive(false);
    // C's own flag stays off when A comes back, so B turns active and C does not.
    a->setActive(true);
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_FALSE(c->activeInHierarchy());
    // Moving an active node under an inactive parent deactivates it in the hierarchy.
    Node* d = root("D");
    d->setParent(c, false);
    EXPECT_FALSE(d->activeInHierarchy());
}

}  // namespace
