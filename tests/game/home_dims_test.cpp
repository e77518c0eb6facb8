// Home's panels dim the whole window, not only the canvas: on windows wider than the canvas the
// bands beside it darken too, to the last column, once a panel is opened by a press on its
// button. Drawn by the software renderer, as headless runs and windows without a fast OpenGL
// driver draw.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/node.h"
#include "engine/input/input.h"
#include "engine/render/draw_list.h"
#include "engine/render/drawable.h"
#include "support/drawn_frame.h"
#include "support/game_fixture.h"

namespace {

class HomeDimsTest : public test::GameTest {
  protected:
    test::DrawnFrame frame() {
        engine::DrawList list;
        engine::buildDrawList(eng(), list);
        return test::drawFrame(list);
    }
    void press(const std::string& path) {
        engine::Node* n = eng().findNode(path);
        ASSERT_NE(n, nullptr) << path;
        const glm::vec2 at(n->position());
        eng().input().queuePointer(engine::PointerInput::Kind::Down, 0, at);
        frames(1);
        eng().input().queuePointer(engine::PointerInput::Kind::Up, 0, at);
        frames(1);
    }
};

TEST_F(HomeDimsTest, EachPanelDimsTheBandsBesideTheCanvas) {
    struct Case {
        glm::ivec2 window;
        const char* button;
        const char* backdrop;
    };
    const Case cases[] = {
        {{2400, 1080}, "Canvas/LowerBar/SettingsButton", "Canvas/SettingsBackdrop"},
        {{2400, 1080}, "Canvas/LowerBar/LevelsButton", "Canvas/LevelBackdrop"},
        {{2400, 1080}, "Canvas/QuitButton", "Canvas/ExitBackdrop"},
        {{1560, 720}, "Canvas/LowerBar/SettingsButton", "Canvas/SettingsBackdrop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.x << "x" << c.window.y << " " << c.button);
        eng().setScreenSize(c.window);
        ASSERT_EQ(eng().loadSceneNow("Home"), "");
        seconds(1.5);  // the lower bar's buttons have grown in
        const test::DrawnFrame before = frame();
        press(c.button);
        seconds(1.5);
        ASSERT_TRUE(eng().findNode(c.backdrop)->activeInHierarchy());
        const test::DrawnFrame after = frame();
        const int w = c.window.x, h = c.window.y;
        // Both bands, on the window's last column and in its corners, and the canvas itself.
        const glm::ivec2 points[] = {{5, h / 2},     {w - 1, h / 2}, {0, 0},
                                     {w - 1, h - 1}, {w - 6, 10},    {w / 2, 5}};
        for (glm::ivec2 p : points) {
            const glm::ivec4 was = before.at(p.x, p.y), is = after.at(p.x, p.y);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(is[k], was[k] / 4, 3)
                    << "channel " << k << " at (" << p.x << ", " << p.y << "): a quarter of "
                    << was[k] << " under the dim";
        }
    }
}

}  // namespace
