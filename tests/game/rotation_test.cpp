// The rotation series: the angle rules of the pieces and the tone arm, the controller on the
// real rotation scene (counting, completing once, the record player's place, a tampered stored
// level), and pieces turned through real pointer input.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/log.h"
#include "engine/core/recorder.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/physics/collider2d.h"
#include "engine/render/camera.h"
#include "engine/store/preference_store.h"
#include "engine/tween/tween_service.h"
#include "game/game_types.h"
#include "game/play/TransitionEffect.h"
#include "game/rotation/DragRotatePiece.h"
#include "game/rotation/RecordPlayerLevel.h"
#include "game/rotation/RotatorGameController.h"
#include "support/game_fixture.h"

using game::DragRotatePiece;
using game::RotatorGameController;
namespace rot = game::rotation;

namespace {

// --- the rules, worked by hand ------------------------------------------------------------------

TEST(RotationRules, AnglesWrapIntoOneTurnAboutUpright) {
    // The range is open at -180 and closed at 180, so a half turn has a single spelling: -180 and
    // 540 both come out as 180. Whole turns are taken off until the angle fits, as in -541 + 720 =
    // 179.
    struct Case {
        float in, wrapped;
    } cases[] = {{0, 0},     {359, -1},   {1, 1},         {180, 180}, {-180, 180},
                 {540, 180}, {-541, 179}, {362.4f, 2.4f}, {-90, -90}, {270, -90}};
    for (auto c : cases) EXPECT_NEAR(rot::wrapDegrees(c.in), c.wrapped, 1e-3) << c.in;
}

// The limit itself is inside: 2.5 is accepted and 2.6 is not. The angle is wrapped before it is
// compared, so 357.4 counts as -2.6 and is refused, while -358 counts as 2 and is accepted.
TEST(RotationRules, AcceptedWithinTwoAndAHalfDegreesOfUprightEitherWay) {
    struct Case {
        float angle;
        bool upright;
    } cases[] = {{0, true},      {2.4f, true},   {2.6f, false}, {-2.4f, true},
                 {-2.6f, false}, {2.5f, true},   {359, true},   {357.4f, false},
                 {-358, true},   {362.4f, true}, {180, false},  {-540, false}};
    for (auto c : cases) EXPECT_EQ(rot::isUpright(c.angle), c.upright) << c.angle;
}

TEST(RotationRules, ADragKeepsTheGrabOffset) {
    const glm::vec2 centre{500, 400};
    // A piece at 90 degrees (its x axis points up) grabbed with the pointer to its right.
    float offset = rot::grabOffset({0, 1}, centre + glm::vec2(100, 0), centre);
    // The offset is the piece's own angle less the pointer's angle about the centre, here 90 - 0.
    EXPECT_NEAR(offset, 90, 1e-3);
    // Not moved: the piece keeps its angle. Pointer straight below: upright.
    EXPECT_NEAR(rot::dragAngle(centre + glm::vec2(100, 0), centre, offset), 90, 1e-3);
    // The drag adds the offset back to the pointer's new angle: -90 + 90 = 0.
    EXPECT_NEAR(rot::dragAngle(centre + glm::vec2(0, -50), centre, offset), 0, 1e-3);
    // A piece at 170 grabbed at -170: the sum passes a whole turn and is brought back.
    offset = rot::grabOffset({-1, 0.176327f}, centre + glm::vec2(-100, -17.6327f), centre);
    // 170 - (-170) = 340, so the offset itself is left unwrapped. The next pointer stands at 20
    // degrees, and 20 + 340 = 360 is wrapped to 0 only in the result.
    EXPECT_NEAR(offset, 340, 0.01);
    EXPECT_NEAR(rot::dragAngle(centre + glm::vec2(100, 36.397f), centre, offset), 0, 0.01);
}

// The expected angles fit the pointer's lean from the vertical through the pivot, less one degree,
// held between -10 and 35. A pointer at (50, 300) from the pivot leans 9.4623 degrees and gives
// 8.4623, and one on the vertical gives -1. The last case lies on the far side of the pivot, a
// lean of 180, and ends at the upper stop.
TEST(RotationRules, TheArmFollowsThePointerWithinItsSwing) {
    const glm::vec2 pivot{640, 260};
    struct Case {
        glm::vec2 pointer;
        float angle;
    } cases[] = {{{-2000, 300}, -10}, {{3000, 300}, 35},     {{640, 900}, -1},
                 {{740, 360}, 35},    {{690, 560}, 8.4623f}, {{640, 100}, 35}};
    for (auto c : cases)
        EXPECT_NEAR(rot::armAngle(c.pointer, pivot), c.angle, 1e-3)
            << c.pointer.x << "," << c.pointer.y;
}

// --- the controller on the rotation scene ------------------------------------------------------

class RotationSceneTest : public test::GameTest {
  protected:
    // The preferences are written before the load because the controller takes its level from them
    // as the scene comes up. An empty string from the load means it succeeded. A failed ASSERT
    // here leaves only this helper, so the calling test would still run on.
    void start(int level, bool tutorialShown = true) {
        eng().prefs().setInt("RotationLevel", level);
        eng().prefs().setInt("RotationTutorial", tutorialShown ? 1 : 0);
        ASSERT_EQ(eng().loadSceneNow(game::kRotationScene), "");
        frames(1);
        ASSERT_TRUE(gc());
    }
    // Looked up afresh on each call, so a test that changes scene gets the present controller and
    // not a pointer to the old one.
    RotatorGameController* gc() { return RotatorGameController::find(); }
    // The fallback of -1 is no level of the series, so a key that was never written cannot pass
    // for a real level.
    int stored() { return eng().prefs().getInt("RotationLevel", -1); }
};

TEST_F(RotationSceneTest, TheSceneBuildsTheStoredLevelInItsFrame) {
    engine::log::Capture log;
    start(3);
    for (auto& line : log.lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
    RotatorGameController* g = gc();
    for (auto* h : {&g->Background, &g->FrameRef, &g->TutorialObj, &g->CompletePnl})
        EXPECT_TRUE(*h);
    EXPECT_TRUE(g->TransEffect && g->TransEffect->SkipBtn);
    ASSERT_TRUE(g->levelNode);
    EXPECT_EQ(g->levelNode->parent(), g->FrameRef.get());
    EXPECT_EQ(g->TotalObj, 4);
    EXPECT_TRUE(eng().tweens().isTweening(*g->levelNode));
    EXPECT_FALSE(eng().input().multiTouchEnabled());
    // The background takes one of the scene's colours, and so do the window's bands beside it.
    auto* bg = g->Background->getComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(bg);
    EXPECT_TRUE(std::any_of(g->Colors.begin(), g->Colors.end(), [&](const engine::Color& c) {
        return c.r == bg->color.r && c.g == bg->color.g && c.b == bg->color.b;
    }));
    auto* cam = g->node()->getComponent<engine::Camera>();
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->background.r, bg->color.r);
    EXPECT_EQ(cam->background.g, bg->color.g);
    EXPECT_EQ(cam->background.b, bg->color.b);
    // After the fly-in, the pieces pop in one after another.
    seconds(2.1);
    EXPECT_NEAR(g->levelNode->position().x, g->FrameRef->position().x, 1e-3);
    EXPECT_GT(g->levelNode->child(0)->localScale().x, g->levelNode->child(3)->localScale().x);
}

TEST_F(RotationSceneTest, ATallWindowShowsTheWholeFrame) {
    // At 720 x 1280 the height-fitted camera made the frame 1.8 times the window's width.
    eng().setScreenSize({720, 1280});
    start(3);
    RotatorGameController* g = gc();
    auto* camera = engine::Camera::main();
    ASSERT_TRUE(camera);
    // The camera holds the width of a 16:9 view instead of its height. 5.4 x 16/9 = 9.6 is the
    // width to keep, and at 720 x 1280 that takes a view size of 9.6 x 1280/720, about 17.07.
    EXPECT_NEAR(camera->viewSize(glm::vec2(eng().screenSize())), 5.4f * 16 / 9 * 1280 / 720, 1e-3);
    seconds(2.1);
    auto* frame = g->FrameRef->getComponent<engine::SpriteRenderer>();
    ASSERT_TRUE(frame);
    for (float side : {-0.5f, 0.5f}) {
        // Half the sprite's scaled width to either side of the frame's centre gives its left and
        // right edges in world units, which are then projected to pixels.
        glm::vec3 edge = g->FrameRef->position() +
                         glm::vec3(side * frame->worldSize().x * g->FrameRef->localScale().x, 0, 0);
        float x = camera->worldToScreen(edge).x;
        EXPECT_GE(x, 0) << side;
        EXPECT_LE(x, 720) << side;
    }
    // The window changes under the running scene, so the camera has to refit on the next frame
    // without a reload, and the view size must return to exactly 5.4.
    eng().setScreenSize({1920, 1080});
    frames(1);
    EXPECT_NEAR(camera->viewSize(glm::vec2(eng().screenSize())), 5.4f, 1e-4);
}

TEST_F(RotationSceneTest, FourPiecesCompleteOnTheFourthAndOnlyOnce) {
    start(3);
    RotatorGameController* g = gc();
    for (int i = 0; i < 3; ++i) g->PieceSet();
    EXPECT_FALSE(g->isCompleted);
    EXPECT_TRUE(g->FrameRef->activeSelf());
    EXPECT_EQ(stored(), 3);
    g->PieceSet();
    EXPECT_TRUE(g->isCompleted);
    EXPECT_TRUE(g->FrameRef->activeSelf()) << "the finished picture stays in view";
    EXPECT_EQ(g->Cur_level, 4);
    EXPECT_EQ(stored(), 4);
    // A late report, or the record player's own, must not move the series on again.
    g->PieceSet();
    g->OnComplete();
    EXPECT_EQ(g->Cur_level, 4);
    EXPECT_EQ(stored(), 4);
    seconds(0.9);
    EXPECT_FALSE(g->CompletePnl->activeSelf()) << "the celebration is seen first";
    seconds(0.2);
    EXPECT_TRUE(g->CompletePnl->activeSelf());
}

TEST_F(RotationSceneTest, TheRecordPlayerLiesUnderTheBackgroundAndCountsNoPieces) {
    start(2);
    RotatorGameController* g = gc();
    ASSERT_TRUE(g->levelNode);
    EXPECT_EQ(g->levelNode->parent(), g->Background.get());
    EXPECT_TRUE(g->levelNode->getComponent<game::RecordPlayerLevel>());
    EXPECT_EQ(g->TotalObj, 0);
    EXPECT_FALSE(eng().tweens().isTweening(*g->levelNode));
    g->setFrameSet(1);
    EXPECT_FALSE(g->isCompleted);
    seconds(0.9);
    EXPECT_EQ(g->levelNode->child(0)->localScale().x, 0);
    seconds(0.8);
    EXPECT_NEAR(g->levelNode->child(0)->localScale().x, 1, 1e-3);
}

TEST_F(RotationSceneTest, SkippingMovesOnWithoutCompleting) {
    start(5);
    // Cleared so that the events searched below come from the skip and not from the start of the
    // level.
    eng().recorder().clear();
    gc()->SkipLevel();
    // Level 5 is the last of the series, so moving on wraps to 0. The new level is stored at once,
    // before the next frame brings it onto the screen.
    EXPECT_EQ(stored(), 0);
    EXPECT_FALSE(gc()->isCompleted);
    // Events that carry no status read as an empty string and so pass.
    for (auto& e : eng().recorder().events())
        EXPECT_NE(e.data.value("status", ""), "complete") << e.data.dump();
    frames(1);
    ASSERT_TRUE(gc());
    EXPECT_EQ(gc()->Cur_level, 0);
}

TEST_F(RotationSceneTest, AStoredLevelOutsideTheSeriesIsReadWrapped) {
    // The series has six levels, 0 to 5, and the remainder is kept non-negative: 99 = 16 x 6 + 3
    // plays 3, -1 plays 5 and 6 plays 0.
    for (auto [stored, played] : {std::pair{99, 3}, {-1, 5}, {6, 0}}) {
        start(stored);
        EXPECT_EQ(gc()->Cur_level, played) << stored;
    }
}

// --- pieces under real pointer input -------------------------------------------------------------

class PieceTest : public RotationSceneTest {
  protected:
    // Two overlapping square pieces (the second drawn over the first) under a fresh controller.
    void SetUp() override {
        RotationSceneTest::SetUp();
        engine::Node* cam = root("Main Camera");
        cam->addComponent<engine::Camera>();
        controller = cam->addComponent<RotatorGameController>();
        controller->TotalObj = 10;  // never reached: these tests count, not complete
        a = piece("A", {-0.5f, 0}, 90);
        b = piece("B", {0.5f, 0}, 180);
        frames(1);
    }
    engine::Node* piece(const std::string& name, glm::vec2 at, float angle) {
        engine::Node* n = root(name);
        n->setLocalPosition({at, 0});
        n->setLocalEulerAngles({0, 0, angle});
        n->addComponent<engine::BoxCollider2D>()->size = {2, 2};
        n->addComponent<DragRotatePiece>();
        return n;
    }
    glm::vec2 screen(glm::vec2 world) {
        return engine::Camera::main()->worldToScreen(glm::vec3(world, 0));
    }
    void press(glm::vec2 p) {
        eng().input().queuePointer(engine::PointerInput::Kind::Down, 0, p);
        frames(1);
    }
    void move(glm::vec2 p) {
        eng().input().queuePointer(engine::PointerInput::Kind::Move, 0, p);
        frames(1);
    }
    void release(glm::vec2 p) {
        eng().input().queuePointer(engine::PointerInput::Kind::Up, 0, p);
        frames(1);
    }
    DragRotatePiece* rt(engine::Node* n) { return n->getComponent<DragRotatePiece>(); }
    RotatorGameController* controller = nullptr;
    engine::Node *a = nullptr, *b = nullptr;
};

TEST_F(PieceTest, OnlyTheTopMostOfTwoOverlappingPiecesFollows) {
    // The overlap (x -0.5..0.5) belongs to B, created later.
    glm::vec2 c = screen({0.5f, 0});
    press(screen({0.2f, 0}));
    // The press was level with B's centre and the pointer is now straight above or below it, a
    // quarter turn. B therefore ends well away from both its starting 180 and upright.
    move(c + glm::vec2(0, 30));
    release(c + glm::vec2(0, 30));
    EXPECT_NEAR(a->localEulerAngles().z, 90, 1e-3);
    EXPECT_FALSE(rt(a)->RotationSet);
    EXPECT_NE(b->localEulerAngles().z, 180);
}

TEST_F(PieceTest, APressOnAnUprightPieceIsAcceptedAndCountedOnce) {
    for (float angle : {2.f, 359.f}) {
        b->setLocalEulerAngles({0, 0, angle});
        rt(b)->RotationSet = false;
        glm::vec2 p = screen({1.2f, 0.2f});
        press(p);
        release(p);
        EXPECT_TRUE(rt(b)->RotationSet) << angle;
        EXPECT_TRUE(eng().tweens().isTweening(*b));
        seconds(0.45);
        // Within the tolerance it turned itself exactly upright.
        EXPECT_EQ(rot::wrapDegrees(b->localEulerAngles().z), 0) << angle;
        EXPECT_EQ(controller->Objcount, angle == 2.f ? 0 : 1);
        seconds(0.1);
        EXPECT_EQ(controller->Objcount, angle == 2.f ? 1 : 2);
        // Pressed again after acceptance: nothing more.
        press(p);
        release(p);
        seconds(0.6);
        EXPECT_EQ(controller->Objcount, angle == 2.f ? 1 : 2);
    }
}

TEST_F(PieceTest, APieceTurnsOnlyForAPressThatBeganOnIt) {
    // Pressed on the empty world, slid across A: A stays as it was.
    press(screen({-3, 0}));
    // Both moves are over A and clear of B. About A's centre they run from roughly 143 to 217
    // degrees, so a piece that followed them would turn by about 74.
    move(screen({-0.9f, 0.3f}));
    move(screen({-0.9f, -0.3f}));
    release(screen({-0.9f, -0.3f}));
    EXPECT_NEAR(a->localEulerAngles().z, 90, 1e-3);
    EXPECT_FALSE(rt(a)->isHeld);
}

// A held piece is drawn over its neighbours; an order at the edge of the int range (from a
// hand-edited level) stays there rather than wrapping under everything, and comes back whole.
TEST_F(PieceTest, LiftingKeepsTheDrawingOrderInRange) {
    auto* picture = b->addComponent<engine::SpriteRenderer>();
    const glm::vec2 p = screen({1.2f, 0.2f});
    for (int order : {2, INT_MAX - 4, INT_MAX, INT_MIN}) {
        SCOPED_TRACE(order);
        picture->order = order;
        press(p);
        ASSERT_TRUE(rt(b)->isHeld);
        EXPECT_EQ(picture->order, std::min(order, INT_MAX - DragRotatePiece::kHeldOrder) +
                                      DragRotatePiece::kHeldOrder);
        EXPECT_GE(picture->order, order);
        release(p);
        EXPECT_EQ(picture->order, order);
    }
}

}  // namespace
