// Programming errors: NEATLY_ASSERT, handles that cannot lie, and the contracts of nodes and
// components that used to be refused in silence.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "support/engine_fixture.h"

using engine::Component;
using engine::Handle;
using engine::Node;

namespace {

class Lid : public engine::Behaviour {};
class Box : public engine::Behaviour {};

// Only upward: a handle to a base never passes for a handle to a derived type.
static_assert(std::is_convertible_v<Handle<Lid>, Handle<Component>>);
static_assert(std::is_convertible_v<Handle<Lid>, Handle<engine::Behaviour>>);
static_assert(!std::is_convertible_v<Handle<Component>, Handle<Lid>>);
static_assert(!std::is_convertible_v<Handle<engine::Behaviour>, Handle<Lid>>);
static_assert(!std::is_convertible_v<Handle<Lid>, Handle<Box>>);
static_assert(!std::is_constructible_v<Handle<Lid>, Handle<Component>>);

int checkedHalf(int n) {
    NEATLY_ASSERT(n % 2 == 0, "only even numbers halve", -1);
    return n / 2;
}

using ContractsTest = test::EngineTest;

TEST_F(ContractsTest, ABrokenContractLogsAndReturnsWhenAssertsOnlyLog) {
    engine::AssertsLogOnly logOnly;
    engine::log::Capture logs;
    EXPECT_EQ(checkedHalf(4), 2);
    EXPECT_TRUE(logs.lines().empty());
    EXPECT_EQ(checkedHalf(3), -1);
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0].level, engine::LogLevel::Error);
    EXPECT_NE(
        logs.lines()[0].text.find("assertion failed: only even numbers halve (n % 2 == 0 at "),
        std::string::npos);
}

TEST(ContractsDeathTest, ABrokenContractAbortsInTheCheckingMode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            engine::setAssertMode(engine::AssertMode::Abort);
            checkedHalf(3);
        },
        "only even numbers halve");
}

TEST_F(ContractsTest, TheCheckedCastReadsEmptyForAnotherType) {
    Node* n = root("Crate");
    Lid* lid = n->addComponent<Lid>();
    Handle<Component> any = lid;
    EXPECT_EQ(any.as<Lid>().get(), lid);
    EXPECT_FALSE(any.as<Box>());
    n->destroy();
    frames(1);
    EXPECT_FALSE(any.as<Lid>());
}

TEST(ContractsDeathTest, DereferencingAnEmptyHandleIsAlwaysFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    engine::AssertsLogOnly logOnly;  // even when asserts only log: there is nothing to return
    Handle<Node> none;
    EXPECT_DEATH({ (void)(*none).name(); }, "dereferenced an empty handle");
}

TEST_F(ContractsTest, RefusedMovesAndDestroysAreSaid) {
    engine::AssertsLogOnly logOnly;
    engine::log::Capture logs;
    Node* shelf = root("Shelf");
    Node* jar = shelf->addChild("Jar");
    shelf->setParent(jar);  // a loop
    EXPECT_EQ(jar->parent(), shelf);
    EXPECT_TRUE(logs.contains("'Shelf' cannot become a child of itself or of its own descendant"));

    // Without an engine nothing would ever delete them: said, and left as they were.
    engine_.reset();
    logs.clear();
    engine::Scene loose("Loose");
    Node* cup = loose.createRoot("Cup");
    Lid* lid = cup->addComponent<Lid>();
    lid->destroy();
    cup->destroy();
    EXPECT_FALSE(cup->destroyPending());
    EXPECT_FALSE(lid->destroyPending());
    EXPECT_TRUE(logs.contains("'Cup' destroyed with no engine running"));
    EXPECT_TRUE(logs.contains("destroyed with no engine running: nothing would delete it"));
}

}  // namespace
