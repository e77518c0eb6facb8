// The home screen's rules and its grid's scrolling on the real home scene. The player's paths
// through it (taps, the back key, relaunches) are in tests/scripts/home_*.jsonl.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/services/services.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/scroll_rect.h"
#include "game/game_types.h"
#include "game/menus/Home.h"
#include "game/menus/LevelSelection.h"
#include "game/state/GlobalValues.h"
#include "game/state/LevelProgress.h"
#include "support/game_fixture.h"

using game::CellLook;
using Face = game::CellLook::Face;

namespace {

TEST(CellLookTest, ProgressDecidesTheFaceAndTheGoldStars) {
    struct Case {
        bool completed;
        int stars;
        bool current;
        CellLook look;
    };
    const Case cases[] = {
        {false, 0, false, {Face::Open, 0}},
        {false, 0, true, {Face::Next, 0}},
        {true, 3, false, {Face::Done, 3}},
        {true, 1, false, {Face::Done, 1}},
        // The current level already done (replayed) shows its result, not the next mark.
        {true, 2, true, {Face::Done, 2}},
        {true, 7, false, {Face::Done, 3}},
        {false, 3, false, {Face::Open, 0}},  // stars without the completion flag count for nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::cellLookFor(c.completed, c.stars, c.current), c.look)
            << c.completed << " " << c.stars << " " << c.current;
}

TEST(LevelGridPagingTest, APageStopsAtTheEndsAndReachesAnEndItFallsShortOf) {
    // The grid: 2856 wide in a 1400 view, so the content's x runs from 0 to -1456.
    struct Case {
        const char* name;
        float at, dx, expected;
    };
    const Case cases[] = {
        {"from the start, 36 short of the end: to the end", 0, -1420, -1456},
        {"from the end back, 36 short of the start: to it", -1456, 1420, 0},
        {"a page well inside", -300, -700, -1000},
        {"past the end: held there", -1000, -1420, -1456},
        {"springing back past the start: from the start", 80, -1420, -1456},
        {"one column short of the end: stays", 0, -1220, -1220},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(game::pagedPosition(c.at, c.dx, 2856, 1400), c.expected) << c.name;
    // Content narrower than the view: nowhere to go.
    EXPECT_FLOAT_EQ(game::pagedPosition(0, -1420, 1000, 1400), 0);
}

class HomeGridTest : public test::GameTest {
  protected:
    void SetUp() override {
        test::GameTest::SetUp();
        ASSERT_EQ(eng().loadSceneNow("Home"), "");
        frames(1);
        home = eng().findNode("Main Camera")->getComponent<game::Home>();
        view = eng().findNode("Canvas/LevelBackdrop/LevelPanel/Viewport");
        content = eng().findNode("Canvas/LevelBackdrop/LevelPanel/Viewport/Content");
        ASSERT_TRUE(home && view && content);
        scroll = view->getComponent<engine::ScrollRect>();
    }
    void openGrid() {
        home->OpenLevelPnl();
        seconds(1.5);
    }
    void wheel(glm::vec2 notches, glm::vec2 at) {
        eng().input().queuePointer(engine::PointerInput::Kind::Move, 0, at);
        eng().input().queueWheel(notches);
        frames(1);
    }
    float position() const { return scroll->horizontalNormalizedPosition(); }

    game::Home* home = nullptr;
    engine::Node* view = nullptr;
    engine::Node* content = nullptr;
    engine::ScrollRect* scroll = nullptr;
};

TEST_F(HomeGridTest, TheWheelGlidesTheGridAndOnlyOverIt) {
    const glm::vec2 overGrid{960, 520}, overHome{960, 1000};
    // Closed: the wheel over the home screen moves nothing.
    wheel({0, -1}, overGrid);
    seconds(1);
    EXPECT_EQ(position(), 0.f);

    openGrid();
    wheel({0, -1}, overHome);  // on the panel's title, not the grid
    seconds(1);
    EXPECT_EQ(position(), 0.f);

    // One notch down: smoothly to the right, by about a notch's travel.
    const float hidden = content->size().x - view->size().x;
    wheel({0, -1}, overGrid);
    const float afterOne = position() * hidden;
    EXPECT_GT(afterOne, 0.f);
    EXPECT_LT(afterOne, scroll->scrollSensitivity * 0.25f) << "a glide, not a jump";
    seconds(3);
    EXPECT_NEAR(position() * hidden, scroll->scrollSensitivity, 6);

    // Up brings it back; a sideways wheel scrolls the same way as the content it shows.
    wheel({0, 1}, overGrid);
    seconds(3);
    EXPECT_NEAR(position(), 0.f, 0.004f);
    wheel({2, 0}, overGrid);
    seconds(3);
    EXPECT_NEAR(position() * hidden, 2 * scroll->scrollSensitivity, 10);

    // At the end the elastic edge holds it.
    for (int i = 0; i < 40; ++i) wheel({0, -1}, overGrid);
    seconds(4);
    EXPECT_NEAR(position(), 1.f, 1e-4f);
}

TEST_F(HomeGridTest, CellsFadeOutAtTheViewsEdgesAndTakeNoPressThere) {
    const int last = game::LevelProgress::count() - 1;
    openGrid();
    auto group = [&](int i) { return content->child(i)->getComponent<engine::CanvasGroup>(); };
    // At the left end: the first columns fully seen, those past the right edge gone.
    EXPECT_FLOAT_EQ(group(0)->alpha, 1.f);
    EXPECT_TRUE(group(0)->blocksRaycasts);
    EXPECT_FLOAT_EQ(group(last)->alpha, 0.f);
    EXPECT_FALSE(group(last)->blocksRaycasts);
    // Every cell drawn at all lies inside the panel's frame.
    const float frame = 1620.f / 2;  // half the panel's well, from its middle
    for (int i = 0; i < content->childCount(); ++i) {
        if (group(i)->alpha <= 0) continue;
        glm::vec3 p = view->inverseTransformPoint(content->child(i)->position());
        EXPECT_LT(std::abs(p.x) + 100, frame + 1) << "cell " << i;
    }
    scroll->setHorizontalNormalizedPosition(1);
    frames(1);
    EXPECT_FLOAT_EQ(group(0)->alpha, 0.f);
    EXPECT_FLOAT_EQ(group(last)->alpha, 1.f);
}

TEST_F(HomeGridTest, APanelOpenedAgainWhileItClosesStaysOpen) {
    engine::Node* settings = eng().findNode("Canvas/SettingsBackdrop/SettingsPanel");
    home->OpenSettingPnl();
    seconds(1);
    home->CloseSettingPnl();
    frames(5);
    home->OpenSettingPnl();
    seconds(2);
    EXPECT_TRUE(settings->activeInHierarchy());
    EXPECT_NEAR(settings->localScale().x, 1, 1e-3);
    EXPECT_TRUE(settings->parent()->activeSelf());
}

// A catalogue size beyond what the game is built for (however it got there) builds no more
// cells than that, and says so; the statics are reset by the fixture.
TEST_F(HomeGridTest, TheGridStopsAtTheMostPositionsTheGameIsBuiltFor) {
    game::GlobalValues::LeftPuzzleModels = 2147483647;
    engine::log::Capture capture;
    ASSERT_EQ(eng().loadSceneNow("Home"), "");
    frames(1);
    content = eng().findNode("Canvas/LevelBackdrop/LevelPanel/Viewport/Content");
    ASSERT_TRUE(content);
    EXPECT_EQ(content->childCount(), game::GlobalValues::kMostPuzzleModels);
    bool said = false;
    for (const auto& l : capture.lines())
        said = said || l.text ==
                           "The level grid shows the first 1000 of 2147483647 catalogue "
                           "positions";
    EXPECT_TRUE(said);
}

// A browser page cannot close itself: Home offers no Quit there, Escape with nothing open asks
// nothing, and the platform's back (the browser's back gesture) with nothing open quits, which
// leaves the page. With a panel open either key closes it.
TEST_F(HomeGridTest, WhereTheAppMayNotCloseItselfOnlyThePlatformsBackLeaves) {
    eng().services().info().canQuit = false;
    ASSERT_EQ(eng().loadSceneNow("Home"), "");
    frames(1);
    home = eng().findNode("Main Camera")->getComponent<game::Home>();
    EXPECT_FALSE(eng().findNode("Canvas/QuitButton")->activeInHierarchy());
    engine::Node* settings = eng().findNode("Canvas/SettingsBackdrop/SettingsPanel");
    engine::Node* exit = eng().findNode("Canvas/ExitBackdrop/ExitPanel");
    struct Case {
        const char* name;
        engine::Key key;
        bool settingsOpen, quits;
    };
    const Case cases[] = {
        {"Escape closes the open panel", engine::Key::Escape, true, false},
        {"the back gesture closes the open panel", engine::Key::Back, true, false},
        {"Escape with nothing open asks nothing", engine::Key::Escape, false, false},
        {"the back gesture with nothing open leaves", engine::Key::Back, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.settingsOpen) {
            home->OpenSettingPnl();
            seconds(1);
        }
        eng().input().queueKey(c.key);
        frames(1);
        seconds(1);
        EXPECT_FALSE(settings->activeInHierarchy());
        EXPECT_FALSE(exit->activeInHierarchy());
        EXPECT_EQ(eng().quitRequested(), c.quits);
    }
}

}  // namespace
