// The game scene on a phone held upright (390 x 844 px): a level laid out upright is played on the
// play canvas's upright layout, where every control in view (the top bar, the foot, the settings
// menu, each panel) is at least 44 px on each side and lies wholly on the screen; a landscape
// level keeps the landscape canvas in the tall window. (tests/scripts/play_upright.jsonl plays it
// through, and turns the window wide and back mid-level.)
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/node.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "game/mechanics/LevelMaker.h"
#include "game/mechanics/Mechanic.h"
#include "game/play/GameController.h"
#include "game/play/TransitionEffect.h"
#include "game/state/GeneratedLevels.h"
#include "support/game_fixture.h"

namespace {

constexpr glm::ivec2 kPhone{390, 844};
constexpr float kLeastSide = 44;  // px

class PlayUprightTest : public test::GameTest {
  protected:
    // An upright sorting level as its generator makes it (the layout is what counts here).
    void startUpright() {
        const game::Mechanic* sorting = game::mechanicWithKey("sorting");
        ASSERT_NE(sorting, nullptr);
        game::LevelAsk ask;
        ask.seed = 7;
        ask.difficulty = 6;
        ask.shape = game::LevelShape::Portrait;
        std::string why;
        auto made = game::generated::make(*sorting, ask, false, why);
        ASSERT_TRUE(made) << why;
        eng().resources().addTemplate("Generated/upright-test", nlohmann::json::parse(made->text));
        game::generated::playTemplate("Generated/upright-test");
        startGame();
    }
    engine::Canvas& canvas() { return *eng().findNode("Canvas")->getComponent<engine::Canvas>(); }
    game::TransitionEffect& transition() {
        return *eng().findNode("Canvas/Transition")->getComponent<game::TransitionEffect>();
    }
    engine::Node& node(const std::string& path) {
        engine::Node* n = eng().findNode(path);
        EXPECT_NE(n, nullptr) << path;
        return *n;
    }

    // The window rectangle (x0, y0, x1, y1) a node's rect covers.
    static glm::vec4 onScreen(const engine::Node& n) {
        const engine::Rect r = n.rect();
        glm::vec2 low(1e9f), high(-1e9f);
        for (glm::vec2 c :
             {r.min, r.max(), glm::vec2(r.min.x, r.max().y), glm::vec2(r.max().x, r.min.y)}) {
            const glm::vec2 w(n.transformPoint(glm::vec3(c, 0)));
            low = glm::min(low, w);
            high = glm::max(high, w);
        }
        return {low.x, low.y, high.x, high.y};
    }

    // Every control in view (an active button of some size, not parked wholly outside the
    // canvas's area, where it is neither drawn nor pressed) lies wholly in that area, which lies
    // on the screen, and is large enough when `sized`; their names.
    std::vector<std::string> controlsInView(bool sized) {
        std::vector<std::string> seen;
        const glm::vec4 area = canvas().referenceRect();
        EXPECT_TRUE(area.x >= -0.5f && area.y >= -0.5f && area.z <= eng().screenSize().x + 0.5f &&
                    area.w <= eng().screenSize().y + 0.5f)
            << "the canvas runs off the screen";
        eng().forEachNode([&](engine::Node& n) {
            if (!n.activeInHierarchy() || !n.getComponent<engine::Button>()) return;
            const glm::vec4 r = onScreen(n);
            const glm::vec2 size(r.z - r.x, r.w - r.y);
            if (size.x < 1 || size.y < 1) return;  // shrunk away
            if (r.z <= area.x || r.x >= area.z || r.w <= area.y || r.y >= area.w) return;  // parked
            seen.push_back(n.name());
            if (sized) {
                EXPECT_GE(size.x, kLeastSide) << n.path() << " is too narrow";
                EXPECT_GE(size.y, kLeastSide) << n.path() << " is too low";
            }
            EXPECT_TRUE(r.x >= area.x - 0.5f && r.y >= area.y - 0.5f && r.z <= area.z + 0.5f &&
                        r.w <= area.w + 0.5f)
                << n.path() << " runs off the canvas: " << r.x << ", " << r.y << " to " << r.z
                << ", " << r.w;
        });
        return seen;
    }
    void expectInView(const std::vector<std::string>& names, bool sized = true) {
        const std::vector<std::string> seen = controlsInView(sized);
        for (const std::string& name : names)
            EXPECT_NE(std::find(seen.begin(), seen.end(), name), seen.end())
                << name << " is not in view";
    }
};

TEST_F(PlayUprightTest, EveryControlInViewIsLargeEnoughAndOnTheScreen) {
    eng().setScreenSize(kPhone);
    startUpright();
    ASSERT_TRUE(canvas().upright());
    seconds(21);  // the level has come in, the skip button too
    expectInView({"BackButton", "SettingsButton", "SkipButton"});

    game::GameController::find()->openIconMenus();
    seconds(0.5);
    expectInView({"AudioButton", "ReplayButton", "RateButton", "LikeButton", "ShareButton"});
    game::GameController::find()->openIconMenus();

    struct Panel {
        const char* path;
        std::vector<std::string> controls;
    };
    const std::string p = "Canvas/Transition/Panel/";
    const Panel panels[] = {
        {"SettingsPanel", {"CloseButton", "SoundOn", "MusicOn"}},
        {"ExitPanel", {"CloseButton", "LeaveButton", "StayButton"}},
        {"RatePanel", {"RateButton", "LaterButton", "NotNowButton"}},
        {"GameOverPanel", {"ExtraTimeButton", "DeclineButton"}},
    };
    for (const Panel& panel : panels) {
        SCOPED_TRACE(panel.path);
        transition().openPanel(&node(p + panel.path));
        seconds(1.5);  // settled after its spring
        expectInView(panel.controls);
        transition().deactivePanel(&node(p + panel.path));
    }

    // The hint panel where a hint brings it (generated levels have no hint picture to show).
    engine::Node& hint = node("Canvas/HintPanel");
    const glm::vec3 hidden = hint.position();
    hint.setPosition(node("Canvas/Places/HintShown").position());
    expectInView({"CloseButton"});
    hint.setPosition(hidden);

    game::GameController::find()->OnComplete();
    seconds(8);  // the celebration, the panel, its buttons and stars
    expectInView({"HomeButton", "ReplayButton", "NextButton"});
}

TEST_F(PlayUprightTest, ALandscapeLevelKeepsTheLandscapeCanvasInATallWindow) {
    eng().setScreenSize(kPhone);
    startGame();
    seconds(3);
    EXPECT_FALSE(canvas().upright());
    EXPECT_EQ(canvas().uprightResolution, glm::vec2(0, 0));
    EXPECT_EQ(node("Canvas/HUD/SkipButton").anchorMin(), glm::vec2(1, 0.5f)) << "landscape places";
    EXPECT_EQ(canvas().referenceResolution, glm::vec2(1920, 1080));
    const glm::vec4 area = canvas().referenceRect();
    EXPECT_NEAR(area.x, 0, 0.5f);
    EXPECT_NEAR(area.z, kPhone.x, 0.5f) << "the whole level, across the window's width";
}

}  // namespace
