// A canvas with an upright layout: a tall window fits it to its upright reference, and every
// UprightLayout below puts its node in its upright place, inactive nodes too; turning back puts
// the landscape layout back as it was. A broken setting names the file and the place.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/canvas.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/upright_layout.h"
#include "support/engine_fixture.h"

using engine::Canvas;
using engine::Node;
using engine::UprightLayout;

namespace {

// Builds one canvas whose four children each use UprightLayout differently: given values, an
// inactive node, a node hidden upright and a node shown only upright. The layout tests set a
// window size, run a frame and then read the nodes back, because a turn is expected to show after
// the frame, not at the moment the size is set. A landscape frame usually comes first, so that a
// later turn has landscape values to return to. The questions to sceneLaysOutUpright need no frame
// and are answered from the canvases' settings.
class UprightLayoutTest : public test::EngineTest {
  protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        Node* root = scene().createRoot("Canvas");
        canvas_ = root->addComponent<Canvas>();
        // With this off, the scale factors expected below follow from the whole window size.
        canvas_->clearOfBanner = false;
        // A size with both numbers above zero gives the canvas an upright layout; other tests use
        // {0, 0} and {1080, -5} to take it away. The landscape reference is left alone, and the
        // tests expect 1920 x 1080 for it.
        canvas_->uprightResolution = {1080, 1920};
        bar_ = root->addChild("Bar");
        bar_->setAnchors({0.5f, 0}, {0.5f, 0});
        bar_->setAnchoredPosition({0, 70});
        bar_->setSizeDelta({1800, 140});
        // No anchoredPosition is given here on purpose: upright, the bar must keep {0, 70} from
        // landscape.
        auto* l = bar_->addComponent<UprightLayout>();
        l->anchorMin = l->anchorMax = glm::vec2{0.5f, 0};  // the same anchors: given anyway
        l->sizeDelta = glm::vec2{1000, 160};
        l->scale = glm::vec2{1.2f, 1.2f};
        panel_ = root->addChild("Panel");  // closed, as a dialog waits
        panel_->setAnchoredPosition({0, -20});
        panel_->setSizeDelta({1200, 800});
        panel_->setPivot({0.5f, 0.5f});
        panel_->setActive(false);
        panel_->addComponent<UprightLayout>()->sizeDelta = glm::vec2{980, 1300};
        ornament_ = root->addChild("Ornament");  // only room for it in landscape
        // The node itself starts active, so a turn must switch it off and the turn back must
        // switch it on again.
        ornament_->addComponent<UprightLayout>()->shown = false;
        tallCard_ = root->addChild("TallCard");  // drawn for the tall layout only
        // Inactive is this card's landscape state; onlyUpright is what switches it on, the reverse
        // of the ornament.
        tallCard_->setActive(false);
        tallCard_->addComponent<UprightLayout>()->onlyUpright = true;
    }
    // These point into the scene that SetUp builds; the fixture deletes none of them.
    Canvas* canvas_ = nullptr;
    Node *bar_ = nullptr, *panel_ = nullptr, *ornament_ = nullptr, *tallCard_ = nullptr;
};

TEST_F(UprightLayoutTest, ATallWindowUsesTheUprightReferenceAndTurningBackRestoresLandscape) {
    eng().setScreenSize({1920, 1080});
    frames(1);
    EXPECT_FALSE(canvas_->upright());
    EXPECT_EQ(canvas_->node()->sizeDelta(), glm::vec2(1920, 1080));
    EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 1.f);

    eng().setScreenSize({390, 844});  // a phone held upright
    frames(1);
    EXPECT_TRUE(canvas_->upright());
    EXPECT_EQ(canvas_->node()->sizeDelta(), glm::vec2(1080, 1920));
    // The smaller ratio wins: 390 / 1080 is about 0.36 and 844 / 1920 about 0.44, so the width
    // decides and the whole reference fits.
    EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 390.f / 1080.f);
    EXPECT_EQ(bar_->sizeDelta(), glm::vec2(1000, 160));
    EXPECT_EQ(bar_->anchoredPosition(), glm::vec2(0, 70)) << "not given: the landscape value";
    EXPECT_FLOAT_EQ(bar_->localScale().x, 1.2f);
    // The layout's scale has only x and y, so z has to stay at 1.
    EXPECT_FLOAT_EQ(bar_->localScale().z, 1.f);
    EXPECT_EQ(panel_->sizeDelta(), glm::vec2(980, 1300)) << "an inactive panel is laid out too";
    EXPECT_EQ(panel_->anchoredPosition(), glm::vec2(0, -20));
    EXPECT_FALSE(ornament_->activeSelf());
    EXPECT_TRUE(tallCard_->activeSelf());

    // The upright size was written while the panel was closed; opening it and running a frame must
    // not change it.
    panel_->setActive(true);  // opened upright: already in its place
    frames(1);
    EXPECT_EQ(panel_->sizeDelta(), glm::vec2(980, 1300));

    eng().setScreenSize({1920, 1080});
    frames(1);
    EXPECT_FALSE(canvas_->upright());
    EXPECT_EQ(canvas_->node()->sizeDelta(), glm::vec2(1920, 1080));
    EXPECT_EQ(bar_->sizeDelta(), glm::vec2(1800, 140));
    EXPECT_FLOAT_EQ(bar_->localScale().x, 1.f);
    EXPECT_EQ(panel_->sizeDelta(), glm::vec2(1200, 800));
    // The panel was closed when the window first turned and opened while upright. Its
    // UprightLayout sets neither shown nor onlyUpright, so turning back restores its size but must
    // not close it again.
    EXPECT_TRUE(panel_->activeSelf()) << "its own activity is the game's";
    EXPECT_TRUE(ornament_->activeSelf());
    EXPECT_FALSE(tallCard_->activeSelf());
}

TEST_F(UprightLayoutTest, WhatTheGameMovesInLandscapeIsKeptAcrossATurn) {
    eng().setScreenSize({1920, 1080});
    frames(1);
    // Resized after the first landscape frame: the values to restore must be those held at the
    // turn, 1700 x 150, and not the 1800 x 140 from SetUp.
    bar_->setSizeDelta({1700, 150});  // the game resized it
    eng().setScreenSize({1080, 1920});
    frames(1);
    EXPECT_EQ(bar_->sizeDelta(), glm::vec2(1000, 160));
    eng().setScreenSize({1920, 1080});
    frames(1);
    EXPECT_EQ(bar_->sizeDelta(), glm::vec2(1700, 150));
}

TEST_F(UprightLayoutTest, ACanvasWithoutAnUprightLayoutStaysLandscapeInATallWindow) {
    // Cleared before the first frame, so the canvas never turns and the UprightLayout components
    // on its children must have no effect.
    canvas_->uprightResolution = {0, 0};
    eng().setScreenSize({390, 844});
    frames(1);
    EXPECT_FALSE(canvas_->upright());
    EXPECT_EQ(canvas_->node()->sizeDelta(), glm::vec2(1920, 1080));
    EXPECT_EQ(bar_->sizeDelta(), glm::vec2(1800, 140));
    EXPECT_TRUE(ornament_->activeSelf());
}

TEST_F(UprightLayoutTest, HeldUprightAWideWindowKeepsTheUprightLayoutPillarboxed) {
    eng().setScreenSize({390, 844});
    frames(1);
    // Set while the canvas is already upright, before the window turns wide, so no frame in
    // between can go back to landscape.
    canvas_->holdUpright = true;
    eng().setScreenSize({844, 390});  // the phone turned on its side
    frames(1);
    EXPECT_TRUE(canvas_->upright());
    EXPECT_EQ(canvas_->node()->sizeDelta(), glm::vec2(1080, 1920));
    // Now the height decides: 390 / 1920 is about 0.2 against 844 / 1080, about 0.78. The canvas
    // covers about 219 of the 844 pixels across, which leaves the bands at the sides.
    EXPECT_FLOAT_EQ(canvas_->scaleFactor(), 390.f / 1920.f);
    EXPECT_EQ(bar_->sizeDelta(), glm::vec2(1000, 160)) << "no turn back to landscape";
    // The window size does not change here; letting go of the hold is enough for the next frame to
    // turn the canvas.
    canvas_->holdUpright = false;
    frames(1);
    EXPECT_FALSE(canvas_->upright());
    EXPECT_EQ(bar_->sizeDelta(), glm::vec2(1800, 140));
}

TEST_F(UprightLayoutTest, AGridTakesItsUprightCountAndCells) {
    Node* content = canvas_->node()->addChild("Content");
    content->setSizeDelta({600, 600});
    auto* grid = content->addComponent<engine::GridLayoutGroup>();
    grid->constraint = engine::GridConstraint::FixedRowCount;
    grid->startAxis = engine::GridAxis::Vertical;
    grid->constraintCount = 3;
    grid->uprightConstraintCount = 5;
    grid->uprightCellSize = glm::vec2{220, 240};
    // Fifteen cells fill both shapes without a gap: 5 columns of 3 rows in landscape, 3 columns of
    // 5 rows upright.
    for (int i = 0; i < 15; ++i) content->addChild("Cell");
    eng().setScreenSize({1920, 1080});
    frames(1);
    EXPECT_EQ(grid->gridSize(), glm::ivec2(5, 3));
    EXPECT_EQ(content->child(0)->sizeDelta(), glm::vec2(100, 100));
    eng().setScreenSize({1080, 1920});
    frames(1);
    EXPECT_EQ(grid->gridSize(), glm::ivec2(3, 5));
    EXPECT_EQ(content->child(0)->sizeDelta(), glm::vec2(220, 240));
    // Cells run down the columns, so with 5 rows index 6 is column 1, row 1, both counted from 0.
    // Its centre is one cell plus half a cell in: 220 + 110 across and 240 + 120 down, negative
    // because y points up.
    EXPECT_EQ(content->child(6)->anchoredPosition(), glm::vec2(220 + 110, -(240 + 120)))
        << "cell 6 is the second of the second column";
}

TEST_F(UprightLayoutTest, ABrokenSettingNamesTheFileAndThePlace) {
    engine::log::Capture capture;
    std::string errors = eng().loadSceneNow("upright_bad");
    EXPECT_NE(errors.find("upright_bad.json: /roots/0/children/0/components/0/sizeDelta: "
                          "expected a list of 2 numbers"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("/roots/0/children/1/components/0/shown: expected true or false"),
              std::string::npos)
        << errors;
    EXPECT_NE(errors.find("/roots/1/components/0/uprightResolution: expected a list of 2"),
              std::string::npos)
        << errors;
    // The rest still loaded and plays.
    eng().setScreenSize({1080, 1920});
    frames(2);
    Node* play = eng().findNode("Canvas/Play");
    // An assertion that ends the test, since play is dereferenced right after it.
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->anchoredPosition(), glm::vec2(0, -300));
    EXPECT_EQ(play->sizeDelta(), glm::vec2(210, 220));
    EXPECT_TRUE(eng().findNode("Canvas/Bar")->activeSelf());
    EXPECT_EQ(eng().findNode("Canvas/Bar")->sizeDelta(), glm::vec2(1000, 160));
}

}  // namespace

namespace {

// What the web page asks before it shows the card that asks to turn the phone.
TEST_F(UprightLayoutTest, AScenePlaysUprightOnlyWhenEveryActiveRootCanvasHasAnUprightLayout) {
    EXPECT_TRUE(engine::sceneLaysOutUpright(scene()));
    // The new canvas keeps its default uprightResolution, and that alone makes the answer false
    // for the scene.
    Node* hud = scene().createRoot("Hud");  // a second canvas, laid out for landscape only
    auto* second = hud->addComponent<Canvas>();
    EXPECT_FALSE(engine::sceneLaysOutUpright(scene()));
    hud->setActive(false);
    EXPECT_TRUE(engine::sceneLaysOutUpright(scene())) << "an inactive canvas shows nothing";
    hud->setActive(true);
    second->uprightResolution = {1080, 1920};
    EXPECT_TRUE(engine::sceneLaysOutUpright(scene()));
    // One bad number is enough: the width is still valid, but a negative height leaves no upright
    // layout.
    second->uprightResolution = {1080, -5};
    EXPECT_FALSE(engine::sceneLaysOutUpright(scene())) << "not a usable size";
}

// Having no canvas that lacks an upright layout is not enough; the scene needs at least one canvas
// that has one.
TEST(UprightScene, ASceneWithoutACanvasIsNotLaidOutUpright) {
    engine::Scene empty("Empty");
    EXPECT_FALSE(engine::sceneLaysOutUpright(empty));
}

}  // namespace
