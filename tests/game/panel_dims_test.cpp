// Panels dim the whole window, not only the canvas: on windows wider or taller than the canvas
// the bands beside it darken too, to the last column and row, once a panel is opened by a press
// on its button (Home's panels, the game scene's "Leave Level?"). Drawn by the software
// renderer, as headless runs and windows without a fast OpenGL driver draw.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/node.h"
#include "engine/input/input.h"
#include "engine/render/draw_list.h"
#include "engine/render/drawable.h"
#include "support/drawn_frame.h"
#include "support/game_fixture.h"

namespace {

class PanelDimsTest : public test::GameTest {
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
    // Every point of `points` on `after` is `before` times `kept`, channel by channel.
    static void expectDimmed(const test::DrawnFrame& before, const test::DrawnFrame& after,
                             float kept) {
        const int w = after.size.x, h = after.size.y;
        // The bands, the window's last column and row and its corners, and the canvas itself.
        const glm::ivec2 points[] = {{5, h / 2},  {w - 1, h / 2}, {0, 0},        {w - 1, h - 1},
                                     {w - 6, 10}, {w / 2, 5},     {w / 2, h - 1}};
        for (glm::ivec2 p : points) {
            const glm::ivec4 was = before.at(p.x, p.y), is = after.at(p.x, p.y);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(is[k], was[k] * kept, 3)
                    << "channel " << k << " at (" << p.x << ", " << p.y << "): " << kept << " of "
                    << was[k] << " under the dim";
        }
    }
};

TEST_F(PanelDimsTest, EachHomePanelDimsTheBandsBesideTheCanvas) {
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
        expectDimmed(before, frame(), 0.25f);
    }
}

TEST_F(PanelDimsTest, LeavingALevelDimsTheWholeWindow) {
    for (glm::ivec2 window : {glm::ivec2{2400, 1080}, glm::ivec2{720, 1280}}) {
        SCOPED_TRACE(testing::Message() << window.x << "x" << window.y);
        eng().setScreenSize(window);
        startGame();
        seconds(3);  // the level has come in
        const test::DrawnFrame before = frame();
        press("Canvas/HUD/BackButton");
        seconds(1);
        ASSERT_TRUE(eng().findNode("Canvas/Transition/Panel/ExitPanel")->activeInHierarchy());
        expectDimmed(before, frame(), 0.4f);
    }
}

}  // namespace
