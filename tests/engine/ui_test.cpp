/*
 * Checks the UI layer from outside: canvas fitting, drawing, hit testing, buttons, event triggers,
 * sliders, scroll views and grids. Tests build a small node tree by hand or load a scene, then
 * feed pointer events through the input queue or read back the draw list. The pointer helpers run
 * a frame after each event, so a press and its release are seen in different frames. Screen
 * positions are mostly given from the middle of a 1920 x 1080 screen, where one canvas unit is one
 * pixel.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/render/draw_list.h"
#include "engine/render/drawable.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "support/engine_fixture.h"

using engine::Button;
using engine::Canvas;
using engine::CanvasGroup;
using engine::DrawCommand;
using engine::DrawList;
using engine::Handle;
using engine::Image;
using engine::Node;
using engine::PointerInput;

namespace {

// The far end of the scene bindings: named methods that note what they were given.
class UiTestTarget : public engine::Behaviour {
  public:
    std::vector<std::string> calls;
    std::vector<float> levels;
    glm::vec2 lastAt{0, 0};

    void Ping() { calls.push_back("Ping"); }
    // An empty handle is noted as "-", so a missing node shows up in the list without being
    // followed. The name is read at the time of the call, which lets a test see a rename.
    void Open(Handle<Node> n) { calls.push_back("Open:" + (n ? n->name() : std::string("-"))); }
    void Say(std::string s) { calls.push_back("Say:" + s); }
    void At(glm::vec2 p) {
        calls.push_back("At");
        lastAt = p;
    }
    // Kept apart from calls so that slider values can be compared as numbers.
    void Level(float v) { levels.push_back(v); }

    // Scenes and bindings find the methods by these strings, so a rename here breaks the scene
    // files and the expected log texts too.
    static void describe(engine::TypeBuilder<UiTestTarget>& t) {
        t.method("Ping", &UiTestTarget::Ping);
        t.method("Open", &UiTestTarget::Open);
        t.method("Say", &UiTestTarget::Say);
        t.method("At", &UiTestTarget::At);
        t.method("Level", &UiTestTarget::Level);
    }
};

class UiTest : public test::EngineTest {
  protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // SetUp runs again for each test while the registry may still hold the type from an
        // earlier one, so it is added only when the name is not found.
        if (!engine::registry().find("UiTestTarget"))
            engine::registry().add<UiTestTarget>("UiTestTarget");
    }

    // The name matters: paths such as "Canvas/B" are looked up from it.
    Node* makeCanvas() {
        Node* c = root("Canvas");
        c->addComponent<Canvas>();
        return c;
    }
    // Position and size are relative to the parent's centre with the default anchors: a 400 x 200
    // box at (0, 0) covers 760..1160 by 440..640 on the screen. The Image is what makes the node
    // drawable and lets it be hit.
    Node* box(Node* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
        Node* n = parent->addChild(name);
        n->setSizeDelta(size);
        n->setAnchoredPosition(pos);
        n->addComponent<Image>();
        return n;
    }
    // Turns an offset from the screen's centre into pixels. It fits only a 1920 x 1080 screen, so
    // tests that change the size write pixels directly.
    static glm::vec2 at(float x, float y) { return {960 + x, 540 + y}; }
    // Queues one event for pointer 0 and runs one frame, so the event has been handled by the time
    // this returns.
    void send(PointerInput::Kind kind, glm::vec2 p) {
        eng().input().queuePointer(kind, 0, p);
        frames(1);
    }
    void down(glm::vec2 p) { send(PointerInput::Kind::Down, p); }
    void move(glm::vec2 p) { send(PointerInput::Kind::Move, p); }
    void up(glm::vec2 p) { send(PointerInput::Kind::Up, p); }
    void tap(glm::vec2 p) {
        down(p);
        up(p);
    }

    // Builds the list from the current state without running a frame, so a change to a component
    // shows at once. The commands are copied out, but a sprite in them is still a plain pointer
    // and must be kept alive by the test.
    std::vector<DrawCommand> draw() {
        DrawList list;
        engine::buildDrawList(eng(), list);
        return list.commands;
    }
    // Looks the target up afresh and gives null when the node or its component is missing, as
    // after a failed load or a destroy.
    UiTestTarget* target() {
        Node* n = eng().findNode("Canvas/Target");
        return n ? n->getComponent<UiTestTarget>() : nullptr;
    }
};

// Shoelace formula over the four corners. Taking the absolute value makes the winding irrelevant,
// and a quad with two equal corners still gives the right area, since the edge between them adds
// nothing.
float area(const DrawCommand& c) {
    float a = 0;
    for (int i = 0; i < 4; ++i) {
        glm::vec2 p = c.corners[i], q = c.corners[(i + 1) % 4];
        a += p.x * q.y - q.x * p.y;
    }
    return std::abs(a) * 0.5f;
}

// --- canvas ---------------------------------------------------------------------------------

TEST_F(UiTest, CanvasFitsTheReferenceAreaOntoAnyScreen) {
    // The scale is the smaller of width / 1920 and height / 1080, and the rest is split into two
    // equal bars. For 1080 x 1920 that is 0.5625, a canvas 607.5 pixels high, and (1920 - 607.5) /
    // 2 = 656.25 below it.
    Node* canvas = makeCanvas();
    Node* corner = canvas->addChild("Corner");  // 10 units in from the top-right corner
    // Anchored to the top-right corner with no size of its own, so its position alone shows
    // whether children follow the fitted canvas.
    corner->setAnchors({1, 1}, {1, 1});
    corner->setSizeDelta({0, 0});
    corner->setAnchoredPosition({-10, -10});
    struct Case {
        glm::ivec2 screen;
        float scale;
        glm::vec2 bottomLeft;  // of the canvas, in pixels
    };
    const Case cases[] = {
        {{1920, 1080}, 1.f, {0, 0}},     {{3840, 2160}, 2.f, {0, 0}},
        {{1280, 720}, 2.f / 3, {0, 0}},  {{2400, 1080}, 1.f, {240, 0}},  // bars left and right
        {{1440, 1080}, 0.75f, {0, 135}}, {{1080, 1920}, 0.5625f, {0, 656.25f}},  // top and bottom
    };
    auto* c = canvas->getComponent<Canvas>();
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.screen.x << "x" << k.screen.y);
        eng().setScreenSize(k.screen);
        frames(1);
        EXPECT_NEAR(c->scaleFactor(), k.scale, 1e-5f);
        // Corner 0 is the bottom left and corner 2 the top right; these two settle the whole
        // rectangle.
        glm::vec3 w[4];
        canvas->worldCorners(w);
        EXPECT_NEAR(w[0].x, k.bottomLeft.x, 1e-2f);
        EXPECT_NEAR(w[0].y, k.bottomLeft.y, 1e-2f);
        EXPECT_NEAR(w[2].x, k.screen.x - k.bottomLeft.x, 1e-2f);
        EXPECT_NEAR(w[2].y, k.screen.y - k.bottomLeft.y, 1e-2f);
        EXPECT_EQ(canvas->size(), glm::vec2(1920, 1080));  // children still lay out in canvas units
        glm::vec3 p = corner->position();
        // The inset of 10 canvas units shrinks with the scale: at 0.75 it is 7.5 pixels.
        EXPECT_NEAR(p.x, w[2].x - 10 * k.scale, 1e-2f);
        EXPECT_NEAR(p.y, w[2].y - 10 * k.scale, 1e-2f);
        // The registry's field must report the same live number as the accessor, not a stored copy
        // from an earlier screen size.
        EXPECT_EQ(engine::registry().find("Canvas")->field("scaleFactor")->get(*c, {}),
                  engine::Json(c->scaleFactor()));
    }
}

TEST_F(UiTest, ScreenSizeChangesReachHitsAndTextAtOnce) {
    Node* canvas = makeCanvas();
    Node* b = box(canvas, "B", {0, 0}, {200, 100});
    auto* text = b->addComponent<engine::Text>();
    text->text = "Hello";
    text->fontSize = 40;
    eng().setScreenSize({1440, 1080});  // no frame in between: the event system fits first
    // With the new fit the box is centred on 720, and 70 pixels are 70 / 0.75 = 93.3 units, inside
    // its half width of 100. Under the old fit it was centred on 960 and the same point would miss
    // it.
    eng().input().queuePointer(PointerInput::Kind::Down, 0, {720 + 70, 540});  // 93 units right
    frames(1);
    EXPECT_EQ(eng().events().currentPressed(), nullptr);  // no handler, but it was hit:
    EXPECT_EQ(eng().events().pointer(0)->pointerPressRaycast.get(), b);
    auto cmds = draw();
    // Image and text sit on one node and give two commands, the picture first and the label over
    // it.
    ASSERT_EQ(cmds.size(), 2u);
    EXPECT_EQ(cmds[1].kind, DrawCommand::Kind::Text);
    EXPECT_EQ(cmds[1].text, "Hello");
    // Text is scaled with the canvas: 40 * 0.75 = 30. Its left edge is 100 * 0.75 = 75 pixels from
    // the centre.
    EXPECT_NEAR(cmds[1].fontSize, 30.f, 1e-3f);
    EXPECT_NEAR(cmds[1].corners[0].x, 720 - 75, 1e-3f);
    EXPECT_FALSE(text->raycastTarget);  // labels never swallow touches
}

TEST_F(UiTest, ACanvasBelowTheRootIsLeftAloneWithAWarning) {
    // Opened before the inner canvas exists, so the warning is caught whether it comes on adding
    // the component or in the frame.
    engine::log::Capture logs;
    Node* canvas = makeCanvas();
    Node* inner = canvas->addChild("Inner");
    inner->setSizeDelta({300, 200});
    inner->addComponent<Canvas>();
    frames(1);
    // Fitting the inner node to the screen would have overwritten this size.
    EXPECT_EQ(inner->size(), glm::vec2(300, 200));
    EXPECT_TRUE(logs.contains("not on a root node"));
}

// --- images, text and groups ------------------------------------------------------------------

TEST_F(UiTest, ImagesDrawOverTheirRectOrTheFilledPartOfIt) {
    Node* canvas = makeCanvas();
    Node* n = box(canvas, "Img", {0, 0}, {400, 200});
    Image* img = n->getComponent<Image>();
    img->color = {1, 0, 0, 0.5f};

    // With no sprite set, the rectangle is still drawn in the plain colour.
    auto cmds = draw();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].sprite, nullptr);
    EXPECT_EQ(cmds[0].color, (engine::Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(cmds[0].corners[0], glm::vec2(760, 440));
    EXPECT_EQ(cmds[0].corners[2], glm::vec2(1160, 640));

    img->type = engine::ImageType::Filled;
    img->fillMethod = engine::FillMethod::Horizontal;
    // A quarter of 400 is 100, so the picture ends at 760 + 100 = 860. The texture coordinates are
    // cut by the same share, which keeps the image from being squeezed.
    img->fillAmount = 0.25f;
    cmds = draw();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].corners[0], glm::vec2(760, 440));
    EXPECT_EQ(cmds[0].corners[2], glm::vec2(860, 640));
    EXPECT_EQ(cmds[0].uv[2], glm::vec2(0.25f, 1));
    img->fillOrigin = 1;  // from the right
    cmds = draw();
    // The part kept now ends at the right edge: 1160 - 100 = 1060, and the texture starts at 1 -
    // 0.25 = 0.75.
    EXPECT_EQ(cmds[0].corners[0], glm::vec2(1060, 440));
    EXPECT_EQ(cmds[0].uv[0], glm::vec2(0.75f, 0));

    img->fillAmount = 0;
    // Nothing to show means no command at all, not one with an empty rectangle.
    EXPECT_TRUE(draw().empty());
    img->fillAmount = std::numeric_limits<float>::quiet_NaN();  // a damaged value draws whole
    EXPECT_EQ(draw().size(), 1u);
}

TEST_F(UiTest, RadialFillSweepsFromItsOriginInTheGivenDirection) {
    Node* canvas = makeCanvas();
    Node* n = box(canvas, "Ring", {0, 0}, {400, 200});
    Image* img = n->getComponent<Image>();
    img->type = engine::ImageType::Filled;
    img->fillMethod = engine::FillMethod::Radial360;
    const glm::vec2 centre{960, 540};
    const float full = 400.f * 200.f;
    // side can be checked only up to half a turn; beyond that the sweep covers both halves, so
    // those rows use 0 and rely on the area.
    struct Case {
        float amount;
        bool clockwise;
        float share;  // of the whole area
        int side;     // -1: every corner left of the centre, 1: right, 0: no check
    };
    // From the bottom, clockwise on screen goes to the left first.
    const Case cases[] = {{0.25f, true, 0.25f, -1}, {0.5f, true, 0.5f, -1},
                          {0.25f, false, 0.25f, 1}, {0.125f, true, 0.125f, -1},
                          {0.75f, true, 0.75f, 0},  {1.f, true, 1.f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << (c.clockwise ? " cw" : " ccw"));
        img->fillAmount = c.amount;
        img->fillClockwise = c.clockwise;
        // A sector may come as several quads, so their areas are added up. Overlapping or missing
        // pieces would change the sum, which may be off by 8 square pixels in 80000.
        float sum = 0;
        for (auto& cmd : draw()) {
            sum += area(cmd);
            for (auto& p : cmd.corners) {
                if (c.side < 0) {
                    // Corners on the vertical line through the centre belong to either half, hence
                    // the small slack.
                    EXPECT_LE(p.x, centre.x + 1e-3f);
                } else if (c.side > 0) {
                    EXPECT_GE(p.x, centre.x - 1e-3f);
                }
            }
        }
        EXPECT_NEAR(sum, full * c.share, full * 1e-4f);
    }
}

TEST_F(UiTest, PreservedAspectFitsThePictureInsideTheRect) {
    Node* canvas = makeCanvas();
    Node* n = box(canvas, "Pic", {0, 0}, {400, 400});
    // The picture is twice as wide as high. It fits the 400 x 400 box at min(400 / 200, 400 / 100)
    // = 2, so it is drawn 400 x 200 and centred, from y = 440 to 640.
    auto sprite = std::make_shared<engine::Sprite>();
    sprite->size = {200, 100};
    sprite->pixelSize = {200, 100};
    Image* img = n->getComponent<Image>();
    img->sprite = sprite;
    img->preserveAspect = true;
    auto cmds = draw();
    ASSERT_EQ(cmds.size(), 1u);
    EXPECT_EQ(cmds[0].sprite, sprite.get());
    EXPECT_EQ(cmds[0].corners[0], glm::vec2(760, 440));
    EXPECT_EQ(cmds[0].corners[2], glm::vec2(1160, 640));
    // This resizes the node itself, unlike preserveAspect, which changes only what is drawn. Both
    // sizes of the sprite are equal here, so the test does not tell which one is used.
    img->setNativeSize();
    EXPECT_EQ(n->size(), glm::vec2(200, 100));
}

TEST_F(UiTest, CanvasGroupAlphaMultipliesDownTheTree) {
    Node* canvas = makeCanvas();
    Node* outer = box(canvas, "Outer", {0, 0}, {400, 400});
    Node* inner = box(outer, "Inner", {0, 0}, {100, 100});
    inner->getComponent<Image>()->color = {1, 1, 1, 0.8f};
    auto* g1 = outer->addComponent<CanvasGroup>();
    auto* g2 = inner->addComponent<CanvasGroup>();
    g1->alpha = 0.5f;
    g2->alpha = 0.5f;
    // Both groups count, the one on the node itself included: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(engine::effectiveAlpha(*inner), 0.25f);
    auto cmds = draw();
    ASSERT_EQ(cmds.size(), 2u);
    // The outer picture is dimmed by its own group only. The inner one combines its colour's alpha
    // with both groups: 0.8 * 0.25 = 0.2.
    EXPECT_FLOAT_EQ(cmds[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(cmds[1].color.a, 0.8f * 0.25f);

    // A disabled group drops out of the product, as if its alpha were 1.
    g2->setEnabled(false);
    EXPECT_FLOAT_EQ(engine::effectiveAlpha(*inner), 0.5f);
    g2->setEnabled(true);
    g1->alpha = 7;  // out of range (a tampered value) reads as fully opaque
    // A NaN counts as opaque too, so it cannot spread through the product and the result is 1 * 1.
    g2->alpha = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FLOAT_EQ(engine::effectiveAlpha(*inner), 1.f);
    g1->alpha = 0;
    // Zero at the top removes the whole subtree from the list, so nothing invisible is sent for
    // drawing.
    EXPECT_TRUE(draw().empty());
}

TEST_F(UiTest, HitTestsFollowRotationAndScale) {
    Node* canvas = makeCanvas();
    Node* n = box(canvas, "Bar", {0, 0}, {400, 40});
    Image* img = n->getComponent<Image>();
    // The bar reaches 200 to either side but only 20 up and down, so (190, 0) is on it and (0,
    // 100) is not.
    EXPECT_TRUE(img->hitTest(at(190, 0)));
    EXPECT_FALSE(img->hitTest(at(0, 100)));
    n->setLocalEulerAngles({0, 0, 90});  // now tall and thin
    EXPECT_FALSE(img->hitTest(at(190, 0)));
    EXPECT_TRUE(img->hitTest(at(0, 190)));
    // The scale works on the node's own axes: its height of 40 becomes 120 and, after the quarter
    // turn, lies along screen x. Half of it is 60, so 55 is inside.
    n->setLocalScale({1, 3, 1});  // 120 wide on screen after the turn
    EXPECT_TRUE(img->hitTest(at(55, 0)));
    // A zero scale cannot be inverted to bring the point into the node's own space, so even its
    // centre must count as a miss.
    n->setLocalScale({0, 0, 1});  // popped down to nothing: never hit
    EXPECT_FALSE(img->hitTest(at(0, 0)));
}

// --- buttons and bindings ---------------------------------------------------------------------

TEST_F(UiTest, SceneBindingsCallRegisteredMethodsByName) {
    // loadSceneNow() returns the collected error text, so an empty string means the load went
    // well.
    ASSERT_EQ(eng().loadSceneNow("ui_bindings"), "");
    UiTestTarget* t = target();
    ASSERT_NE(t, nullptr);
    Node* play = eng().findNode("Canvas/Play");
    // Added after the scene's own bindings, and the expected list shows the order: those from the
    // file in their order, then listeners added in code.
    play->getComponent<Button>()->addListener([t] { t->calls.push_back("code"); });

    tap(at(10, 10));  // on the label, which is no ray cast target: the button gets it
    // The three bindings differ in their argument: none, a node and a string. One tap must call
    // each of them once.
    EXPECT_EQ(t->calls, (std::vector<std::string>{"Ping", "Open:Panel", "Say:hello", "code"}));
    EXPECT_EQ(eng().events().lastSelected(), play);

    // The argument stays bound to the node it named, whatever happens to its name.
    eng().findNode("Canvas/Panel")->setName("Renamed");
    t->calls.clear();
    tap(at(0, 0));
    EXPECT_EQ(t->calls, (std::vector<std::string>{"Ping", "Open:Renamed", "Say:hello", "code"}));

    // Written back for the driver as the file would say it.
    auto written =
        engine::registry().find("Button")->field("onClick")->get(*play->getComponent<Button>(), {});
    // The path is made anew from the node the binding holds, so it shows the new name and not the
    // text from the file.
    EXPECT_EQ(written[1]["arg"], "Canvas/Renamed");
    EXPECT_EQ(written[0]["method"], "Ping");
}

TEST_F(UiTest, ABindingWhoseTargetIsGoneOnlyLogs) {
    ASSERT_EQ(eng().loadSceneNow("ui_bindings"), "");
    int code = 0;
    eng().findNode("Canvas/Play")->getComponent<Button>()->addListener([&] { ++code; });
    eng().findNode("Canvas/Target")->destroy();
    // Lets the destruction take effect before the tap, so the binding meets a target that is truly
    // gone.
    frames(1);
    engine::log::Capture logs;
    tap(at(0, 0));
    // The message can still name the path and the method after the node has gone, which is what
    // lets someone find the binding to correct.
    EXPECT_TRUE(logs.contains("Canvas/Target: UiTestTarget.Ping not called: its target is gone"));
    EXPECT_EQ(code, 1);  // the rest still run
}

TEST_F(UiTest, BadBindingsAreReportedWithTheFileAndPlace) {
    engine::log::Capture logs;
    // Errors do not stop the load: the text comes back to the caller, the same faults go to the
    // log, and the rest of the scene is built.
    std::string errors = eng().loadSceneNow("ui_bad_bindings");
    struct Expect {
        const char* where;
        const char* what;
    };
    const Expect expected[] = {
        {"/roots/0/children/1/components/0/onClick", "UiTestTarget has no method 'Pong'"},
        {"/roots/0/children/2/components/0/onClick", "unknown component type 'Nope'"},
        {"/roots/0/children/3/components/0/onClick", "UiTestTarget.Ping takes no argument"},
        {"/roots/0/children/4/components/0/onClick", "no node at 'Canvas/Nobody'"},
        {"/roots/0/children/5/components/0/onClick", "unknown key 'methd'"},
        {"/roots/0/children/6/components/0/triggers", "expected one of pointerDown"},
    };
    for (auto& e : expected) {
        SCOPED_TRACE(e.what);
        // File, place and reason have to stand in one log line; finding them scattered over
        // several would not help to locate the fault.
        bool found = false;
        for (auto& l : logs.lines())
            found = found || (l.text.find("ui_bad_bindings.json") != std::string::npos &&
                              l.text.find(e.where) != std::string::npos &&
                              l.text.find(e.what) != std::string::npos);
        EXPECT_TRUE(found);
        EXPECT_NE(errors.find(e.what), std::string::npos);
    }
    // The scene is there, and what was good works.
    tap(at(0, 0));
    EXPECT_EQ(target()->calls, (std::vector<std::string>{"Ping"}));
}

TEST_F(UiTest, ButtonDipsWhilePressedAndComesBack) {
    Node* canvas = makeCanvas();
    Node* n = box(canvas, "B", {0, 0}, {200, 200});
    n->setLocalScale({2, 2, 1});
    auto* b = n->addComponent<Button>();
    int clicks = 0;
    b->addListener([&] { ++clicks; });

    down(at(0, 0));
    // A press shrinks the button to 0.95 of the scale it had: 2 * 0.95 = 1.9. Multiplying, and not
    // setting a fixed scale, keeps buttons of other sizes right.
    EXPECT_EQ(n->localScale(), glm::vec3(1.9f, 1.9f, 1));
    // At scale 2 the button reaches 200 pixels from its centre, so 300 is off it.
    move(at(300, 0));  // off: back to rest while still held
    EXPECT_EQ(n->localScale(), glm::vec3(2, 2, 1));
    move(at(0, 0));
    EXPECT_EQ(n->localScale(), glm::vec3(1.9f, 1.9f, 1));
    up(at(0, 0));
    EXPECT_EQ(n->localScale(), glm::vec3(2, 2, 1));
    EXPECT_EQ(clicks, 1);

    // A tween that takes the scale over while pressed keeps it.
    down(at(0, 0));
    // Stands in for a running tween. On release the button has to notice that the scale is no
    // longer the one it set, or it would put back 2 and undo the other change.
    n->setLocalScale({1.3f, 1.3f, 1});
    up(at(0, 0));
    EXPECT_EQ(n->localScale(), glm::vec3(1.3f, 1.3f, 1));
    EXPECT_EQ(clicks, 2);

    // Disabled while pressed: the scale comes back and no click follows.
    down(at(0, 0));
    b->setEnabled(false);
    // The resting scale was taken anew at this press, so it is 1.3 and not the 2 of the start.
    EXPECT_EQ(n->localScale(), glm::vec3(1.3f, 1.3f, 1));
    up(at(0, 0));
    EXPECT_EQ(clicks, 2);
}

TEST_F(UiTest, ButtonsThatAreNotInteractableTakeTheTouchAndDoNothing) {
    Node* canvas = makeCanvas();
    // The panel is a button as well and lies under the one tested, so a touch that wrongly passed
    // through would be counted in behindClicks.
    Node* panel = box(canvas, "Panel", {0, 0}, {600, 600});
    auto* behind = panel->addComponent<Button>();
    Node* n = box(panel, "B", {0, 0}, {200, 200});
    auto* b = n->addComponent<Button>();
    int clicks = 0, behindClicks = 0;
    b->addListener([&] { ++clicks; });
    behind->addListener([&] { ++behindClicks; });

    // Three ways to block the button: its own flag, a group on its own node, and a group on the
    // parent panel. Each function takes true to block and false to release.
    const std::vector<std::pair<const char*, std::function<void(bool)>>> blockers = {
        {"own flag", [&](bool on) { b->interactable = !on; }},
        {"canvas group above",
         [&](bool on) {
             // The function is called twice, to block and to release, so the group is added only
             // the first time.
             if (!n->getComponent<CanvasGroup>()) n->addComponent<CanvasGroup>();
             n->getComponent<CanvasGroup>()->interactable = !on;
         }},
        {"group above the parent",
         [&](bool on) {
             if (!panel->getComponent<CanvasGroup>()) panel->addComponent<CanvasGroup>();
             panel->getComponent<CanvasGroup>()->interactable = !on;
         }},
    };
    for (auto& [what, block] : blockers) {
        SCOPED_TRACE(what);
        // Clears what the previous row counted, so the checks concern this blocker alone.
        clicks = behindClicks = 0;
        block(true);
        down(at(0, 0));
        EXPECT_EQ(n->localScale().x, 1.f);  // no dip either
        up(at(0, 0));
        EXPECT_EQ(clicks, 0);
        EXPECT_EQ(behindClicks, 0);
        // The same tap must work once the block is lifted; this shows that the zero clicks came
        // from the blocker and not from a tap that missed.
        block(false);
        tap(at(0, 0));
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(UiTest, ListenersMayChangeTheListOrTheButtonWhileRunning) {
    Node* canvas = makeCanvas();
    Node* n = box(canvas, "B", {0, 0}, {200, 200});
    auto* b = n->addComponent<Button>();
    std::vector<int> ran;
    // Captured by reference, because the id is known only after the second listener has been
    // added, while the first one reads it at the click.
    int second = 0;
    b->addListener([&] {
        ran.push_back(1);
        b->removeListener(second);  // takes effect from the next click
    });
    second = b->addListener([&] { ran.push_back(2); });
    b->addListener([&] {
        // Destroying the button from its own listener must not disturb the running call. The node
        // is gone by the end of the tap, as the lookup below shows.
        ran.push_back(3);
        n->destroy();
    });
    tap(at(0, 0));
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(eng().findNode("Canvas/B"), nullptr);
}

TEST_F(UiTest, CopiesOfANodeKeepTheirBindingsInsideTheCopy) {
    ASSERT_EQ(eng().loadSceneNow("ui_bindings"), "");
    Node* canvas = eng().findNode("Canvas");
    // A panel holding its own target and a button bound to it.
    Node* panel = canvas->addChild("Dialog");
    Node* t = panel->addChild("Target");
    t->addComponent<UiTestTarget>();
    Node* bn = box(panel, "Ok", {0, 300}, {100, 100});
    auto* b = bn->addComponent<Button>();
    engine::MethodBinding mb;
    // Filled in by hand as a loaded scene would leave it: the resolved node together with its
    // path, component and method.
    mb.target = t;
    mb.targetPath = "Canvas/Dialog/Target";
    mb.component = "UiTestTarget";
    mb.method = "Ping";
    b->onClick.push_back(mb);

    // The copy goes under the same parent at the same place. Its binding must lead to the copied
    // Target; keeping the original pointer would make the new button control the old dialog.
    Node* copy = engine::instantiate(*panel, canvas);
    ASSERT_NE(copy, nullptr);
    Node* copyTarget = copy->findChild("Target");
    EXPECT_EQ(copy->findChild("Ok")->getComponent<Button>()->onClick.at(0).target.get(),
              copyTarget);
    tap(at(0, 300));  // the copy lies on top
    EXPECT_EQ(copyTarget->getComponent<UiTestTarget>()->calls.size(), 1u);
    EXPECT_TRUE(t->getComponent<UiTestTarget>()->calls.empty());
}

// --- event triggers ---------------------------------------------------------------------------

TEST_F(UiTest, EventTriggersPassThePointerPosition) {
    ASSERT_EQ(eng().loadSceneNow("ui_bindings"), "");
    UiTestTarget* t = target();
    // Which event calls what is set in the scene. Four pointer events must lead to exactly these
    // three calls, and the position handed over last must be the final one in screen pixels.
    down(at(500, 0));
    move(at(500, 60));
    move(at(520, 100));
    up(at(520, 100));
    EXPECT_EQ(t->calls, (std::vector<std::string>{"Ping", "At", "At"}));
    EXPECT_EQ(t->lastAt, at(520, 100));
}

TEST_F(UiTest, AnEventTriggerLetsThroughTheEventsItHasNoEntryFor) {
    Node* canvas = makeCanvas();
    Node* holder = canvas->addChild("Target");
    auto* t = holder->addComponent<UiTestTarget>();
    Node* parent = box(canvas, "Parent", {0, 0}, {400, 400});
    auto* button = parent->addComponent<Button>();
    int clicks = 0;
    button->addListener([&] { ++clicks; });
    Node* child = box(parent, "Child", {0, 0}, {100, 100});
    // Has one entry, for entering. If a trigger took every event on its node, the button on the
    // parent would never see the click.
    auto* trigger = child->addComponent<engine::EventTrigger>();
    engine::EventTriggerEntry entry;
    entry.event = engine::PointerEventKind::PointerEnter;
    entry.call.target = holder;
    entry.call.component = "UiTestTarget";
    entry.call.method = "Ping";
    trigger->triggers.push_back(entry);

    // Moving on to the child counts as entering and calls the target once.
    move(at(0, 0));
    EXPECT_EQ(t->calls.size(), 1u);
    tap(at(0, 0));
    EXPECT_EQ(clicks, 1);  // the click went on to the parent's button
}

// --- slider ----------------------------------------------------------------------------------

TEST_F(UiTest, SliderFollowsThePointerAndReportsChanges) {
    ASSERT_EQ(eng().loadSceneNow("ui_bindings"), "");
    UiTestTarget* t = target();
    Node* volume = eng().findNode("Canvas/Volume");
    auto* s = volume->getComponent<engine::Slider>();
    Node* fill = eng().findNode("Canvas/Volume/Fill Area/Fill");
    Node* handle = eng().findNode("Canvas/Volume/Handle Area/Handle");
    std::vector<float> heard;
    s->addListener([&](float v) { heard.push_back(v); });

    // Loading must set the value and place fill and handle without telling listeners, or opening a
    // scene would trigger the change handlers.
    EXPECT_FLOAT_EQ(s->value(), 0.5f);  // from the file, with no call
    EXPECT_TRUE(t->levels.empty());
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.5f);
    EXPECT_FLOAT_EQ(handle->anchorMin().x, 0.5f);

    const float y = -300;
    // The track runs from -500 to 500, so -250 is a quarter along it, and -245 after that is 255 /
    // 1000 = 0.255.
    down(at(-250, y));  // on the track: jumps to the pointer
    EXPECT_NEAR(s->value(), 0.25f, 1e-4f);
    move(at(-245, y));  // no drag threshold for a slider
    EXPECT_NEAR(s->value(), 0.255f, 1e-4f);
    move(at(250, y));
    EXPECT_NEAR(s->value(), 0.75f, 1e-4f);
    // The fill covers 0.75 of a track 1000 wide.
    EXPECT_NEAR(fill->size().x, 750, 1e-2f);
    move(at(900, y));  // beyond the end
    EXPECT_FLOAT_EQ(s->value(), 1.f);
    up(at(900, y));
    // Four values were reported: 0.25, 0.255, 0.75 and 1. The release changes nothing and adds no
    // call, and listeners in code hear the same as the scene's binding.
    ASSERT_EQ(t->levels.size(), 4u);
    EXPECT_FLOAT_EQ(t->levels.back(), 1.f);
    EXPECT_EQ(heard, t->levels);

    // Gripped on the handle, the value does not jump to the pointer.
    down(at(510, y));
    EXPECT_FLOAT_EQ(s->value(), 1.f);
    move(at(410, y));
    EXPECT_NEAR(s->value(), 0.9f, 1e-4f);
    up(at(410, y));
}

TEST_F(UiTest, SliderValuesAreHeldInRange) {
    Node* canvas = makeCanvas();
    Node* n = box(canvas, "S", {0, 0}, {1000, 40});
    auto* s = n->addComponent<engine::Slider>();
    int changes = 0;
    s->addListener([&](float) { ++changes; });
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    // Values are held between the limits, rounded when whole numbers are asked for, and a NaN
    // becomes the minimum.
    const Case cases[] = {
        {0, 1, false, 7, 1},
        {0, 1, false, -2, 0},
        {0, 10, true, 3.6f, 4},
        {0, 10, false, 3.6f, 3.6f},
        {2, 5, false, std::numeric_limits<float>::quiet_NaN(), 2},
    };
    for (auto& c : cases) {
        // The limits are plain fields, so they are set before setValue(), which applies them to
        // the new value.
        s->minValue = c.min;
        s->maxValue = c.max;
        s->wholeNumbers = c.whole;
        s->setValue(c.set);
        EXPECT_FLOAT_EQ(s->value(), c.expected);
    }
    int before = changes;
    s->setValue(s->value());  // no change, no call
    s->setValueWithoutNotify(3);
    EXPECT_EQ(changes, before);
    // The last row left the range at 2 to 5, so 3 is (3 - 2) / (5 - 2), a third of the way.
    EXPECT_FLOAT_EQ(s->normalizedValue(), 1.f / 3);
}

// --- scroll view -----------------------------------------------------------------------------

class ScrollTest : public UiTest {
  protected:
    // Content 3000 wide in a view 1000 wide leaves 2000 to scroll. With its pivot on the left edge
    // the content's x runs from -500 at the start to -2500 at the end, and the numbers in the
    // tests below come from this.
    void SetUp() override {
        UiTest::SetUp();
        Node* canvas = makeCanvas();
        view = box(canvas, "View", {0, 0}, {1000, 400});
        scroll = view->addComponent<engine::ScrollRect>();
        content = view->addChild("Content");
        content->setPivot({0, 0.5f});
        content->setSizeDelta({3000, 400});
        content->setAnchoredPosition({-500, 0});  // left edges together
        scroll->content = content;
    }
    float x() const { return content->anchoredPosition().x; }

    Node* view = nullptr;
    Node* content = nullptr;
    engine::ScrollRect* scroll = nullptr;
};

// The content is drawn only inside the viewport: cut at its edges, left out wholly outside;
// a clip inside the content intersects with the view's. The view's own picture is not cut.
TEST_F(ScrollTest, ContentIsClippedToTheViewport) {
    // x from the content's left edge, which is the view's
    auto cell = [&](const char* name, float x, float size) {
        Node* n = box(content, name, {x, 0}, {size, size});
        n->setAnchors({0, 0.5f}, {0, 0.5f});
        n->setPivot({0, 0.5f});
        return n;
    };
    cell("Inside", 100, 100);
    // Covers 950 to 1050 while the view ends at 1000, so it is half out but must still be drawn,
    // with the clip doing the cut.
    cell("Across", 950, 100);
    cell("Beyond", 1500, 100);
    Node* inner = cell("Inner", 900, 400);
    inner->addComponent<engine::ScrollRect>();
    // Placed from Inner's centre at 1100, so it covers 925 to 975, inside both Inner (900 to 1300)
    // and the view (0 to 1000).
    box(inner, "Deep", {-150, 0}, {50, 50});
    frames(1);
    auto cmds = draw();
    // Parents come before their children and siblings in order; the indices used below depend on
    // that.
    ASSERT_EQ(cmds.size(), 5u) << "the view, Inside, Across, Inner, Deep: Beyond is left out";
    const DrawCommand& v = cmds[0];
    // The view itself takes only its canvas's clip, the whole reference area.
    EXPECT_TRUE(!v.clipped || (v.clipMin.x <= v.corners[0].x && v.clipMax.x >= v.corners[2].x));
    const glm::vec2 lo = v.corners[0], hi = v.corners[2];  // bottom-left, top-right
    for (std::size_t i = 1; i < 4; ++i) {                  // Inside, Across, Inner: the view's clip
        SCOPED_TRACE(i);
        ASSERT_TRUE(cmds[i].clipped);
        EXPECT_NEAR(cmds[i].clipMin.x, lo.x, 1e-3f);
        EXPECT_NEAR(cmds[i].clipMin.y, lo.y, 1e-3f);
    }
    EXPECT_NEAR(cmds[1].clipMax.x, hi.x, 1e-3f);
    // Deep lies in both views: its clip is where they overlap, Inner's left edge to View's right.
    const DrawCommand& deep = cmds.back();
    // Inner starts at 460 + 900 = 1360 on the screen and the view ends at 1460, so Deep's clip is
    // 100 wide.
    EXPECT_NEAR(deep.clipMin.x, cmds[3].corners[0].x, 1e-3f);
    EXPECT_NEAR(deep.clipMax.x, hi.x, 1e-3f);
    EXPECT_NEAR(deep.clipMax.y, hi.y, 1e-3f);
}

// What the view cuts from the picture takes no press either: beyond the viewport a press on a
// child goes to what lies under it, and a clip inside the content cuts its own children further.
// The view's own picture is pressed as before.
TEST_F(ScrollTest, PressesBeyondTheViewportMissItsContent) {
    // The view spans x 460..1460 and y 340..740 on the screen; the content's left edge is its.
    auto cell = [&](Node* parent, const char* name, float x, float size) {
        Node* n = box(parent, name, {x, 0}, {size, size});
        n->setAnchors({0, 0.5f}, {0, 0.5f});
        n->setPivot({0, 0.5f});
        return n;
    };
    Node* across = cell(content, "Across", 950, 100);  // 1410..1510: half out
    int clicks = 0;
    across->addComponent<Button>()->addListener([&] { ++clicks; });
    Node* inner = cell(content, "Inner", 600, 200);  // 1060..1260
    inner->addComponent<engine::ScrollRect>();
    cell(inner, "Deep", -60, 40);  // 1000..1040: outside Inner, inside View
    frames(1);
    struct Case {
        glm::vec2 at;
        const char* hit;
    };
    const Case cases[] = {
        {{1430, 540}, "Across"},
        {{1490, 540}, "nothing"},  // on Across beyond the view's right edge
        {{1150, 540}, "Inner"},
        {{1020, 540}, "View"},  // on Deep, cut by Inner: the view under it
        {{1430, 800}, "nothing"},
        {{800, 540}, "View"},
    };
    // Asks the event system directly what lies at a point, without a press, so the whole table can
    // run on one unchanged tree.
    for (const Case& c : cases) {
        Node* n = eng().events().raycast(c.at);
        EXPECT_EQ(n ? n->name() : "nothing", c.hit) << c.at.x << ", " << c.at.y;
    }
    tap({1490, 540});
    EXPECT_EQ(clicks, 0) << "no click where the button is not seen";
    tap({1430, 540});
    EXPECT_EQ(clicks, 1);

    // A view that is switched off clips neither its picture nor its presses.
    scroll->setEnabled(false);
    tap({1490, 540});
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScrollTest, NormalisedPositionMapsTheContentEdgesOntoTheViewport) {
    struct Case {
        float set, read, contentX;
    };
    // The position is x = -500 - 2000 * set, so 0.25 gives -1000. Values outside 0 to 1 are held
    // at the nearer end, and a NaN counts as the start.
    const Case cases[] = {{0, 0, -500},
                          {1, 1, -2500},
                          {0.5f, 0.5f, -1500},
                          {0.25f, 0.25f, -1000},
                          {1.7f, 1, -2500},
                          {-3, 0, -500},
                          {std::numeric_limits<float>::quiet_NaN(), 0, -500}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.set);
        scroll->setHorizontalNormalizedPosition(c.set);
        EXPECT_NEAR(x(), c.contentX, 1e-2f);
        EXPECT_NEAR(scroll->horizontalNormalizedPosition(), c.read, 1e-5f);
    }
    // Through the registry, as the game and the driver use it.
    auto* f = engine::registry().find("ScrollRect")->field("horizontalNormalizedPosition");
    // Setting a field needs a context for finding nodes. A plain number refers to none, so this
    // one always answers null.
    struct NoRefs : engine::ReadContext {
        Node* findNode(std::string_view) override { return nullptr; }
    } ctx;
    f->set(*scroll, 0.75, ctx);
    EXPECT_NEAR(x(), -2000, 1e-2f);
    EXPECT_NEAR(f->get(*scroll, {}).get<float>(), 0.75f, 1e-5f);

    // A content narrower than the view reads as the start.
    content->setSizeDelta({600, 400});
    content->setAnchoredPosition({-500, 0});
    EXPECT_EQ(scroll->horizontalNormalizedPosition(), 0.f);
}

TEST_F(ScrollTest, TheContentsGridIsLaidOutBeforeThePositionIsRead) {
    content->setSizeDelta({0, 400});
    auto* grid = content->addComponent<engine::GridLayoutGroup>();
    // One row of 30 cells, each 100 wide, makes 3000, the same width as in the other scroll tests,
    // so the end is again at -2500.
    grid->constraint = engine::GridConstraint::FixedRowCount;
    grid->constraintCount = 1;
    grid->cellSize = {100, 100};
    grid->fitContent = true;
    for (int i = 0; i < 30; ++i) content->addChild(std::to_string(i));
    // No frame has passed: the content is still 0 wide until the scroll view asks for layout.
    scroll->setHorizontalNormalizedPosition(1);
    EXPECT_NEAR(content->size().x, 3000, 1e-3f);
    EXPECT_NEAR(x(), -2500, 1e-2f);
}

TEST_F(ScrollTest, DraggingScrollsWithThePointer) {
    // Without inertia the content stops where the pointer lets go, and the distance can be checked
    // exactly.
    scroll->inertia = false;
    down(at(0, 0));
    move(at(-20, 0));   // the drag begins here
    move(at(-320, 0));  // 300 further
    up(at(-320, 0));
    // Movement counts from the point where the drag began: -320 + 20 = -300, so -500 becomes -800,
    // and 300 / 2000 is 0.15. The first 20 pixels are not caught up.
    EXPECT_NEAR(x(), -800, 1e-2f);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.15f, 1e-4f);
    frames(30);
    EXPECT_NEAR(x(), -800, 1e-2f);  // no inertia: it stays
}

TEST_F(ScrollTest, AFlingGlidesOnAndSlowsToAStop) {
    down(at(0, 0));
    // Six moves, each 40 pixels further left and one frame apart, build up a steady speed to let
    // go with.
    for (int i = 1; i <= 6; ++i) move(at(-20.f - 40 * i, 0));
    float atRelease = x();
    up(at(-260, 0));
    EXPECT_LT(scroll->velocity().x, -100);  // leftwards
    frames(10);
    EXPECT_LT(x(), atRelease - 50);  // still going
    // The speed must reach exactly zero. If it only shrank for ever, the content would creep on
    // and the comparison of positions below would fail.
    frames(600);
    EXPECT_EQ(scroll->velocity().x, 0);
    float stopped = x();
    frames(10);
    EXPECT_EQ(x(), stopped);
}

TEST_F(ScrollTest, AMoveFromOutsideStopsTheGlideAndStands) {
    down(at(0, 0));
    for (int i = 1; i <= 6; ++i) move(at(-20.f - 40 * i, 0));
    up(at(-260, 0));
    frames(3);
    // Makes sure there is still a glide to stop; otherwise the rest of the test would prove
    // nothing.
    ASSERT_NE(scroll->velocity().x, 0);
    // The view has to notice that the content is not where it last put it and drop its speed.
    // -1200 lies between -2500 and -500, so no pull back to the bounds mixes in.
    content->setAnchoredPosition({-1200, 0});  // a paging tween, say
    frames(30);
    EXPECT_EQ(x(), -1200);
    EXPECT_EQ(scroll->velocity().x, 0);
}

TEST_F(ScrollTest, BeyondItsBoundsTheContentIsPulledBackOrHeld) {
    // Elastic: pushed past the start from outside, it springs back over a few frames.
    content->setAnchoredPosition({-100, 0});
    frames(1);
    // One frame brings it part of the way back from -100 towards -500, which tells a spring from a
    // jump.
    EXPECT_LT(x(), -100);
    EXPECT_GT(x(), -500);
    seconds(2);
    EXPECT_NEAR(x(), -500, 0.5f);

    // Dragged past the end, it follows less and less, then returns when let go.
    scroll->setHorizontalNormalizedPosition(1);
    down(at(0, 0));
    move(at(-20, 0));
    move(at(-420, 0));
    // The pointer went 400 further after the drag began. The content must follow, but by less than
    // that, since it is already at its end.
    float pulled = -2500 - x();
    EXPECT_GT(pulled, 10);
    EXPECT_LT(pulled, 400);
    up(at(-420, 0));
    seconds(2);
    EXPECT_NEAR(x(), -2500, 0.5f);

    // Clamped: never shown beyond.
    scroll->movementType = engine::MovementType::Clamped;
    // Both ends are tried, and one frame has to bring the content the whole way back, unlike the
    // elastic case.
    content->setAnchoredPosition({300, 0});
    frames(1);
    EXPECT_NEAR(x(), -500, 1e-2f);
    content->setAnchoredPosition({-2600, 0});
    frames(1);
    EXPECT_NEAR(x(), -2500, 1e-2f);
}

// Needs no engine, only the function. x and v are handed on from step to step, so the 120 calls
// form one movement of 2 s, twenty times the smoothing time of 0.1 s.
TEST(SmoothDamp, ApproachesTheTargetWithoutOvershoot) {
    float v = 0, x = 0;
    for (int i = 0; i < 120; ++i) {
        float next = engine::smoothDamp(x, 100, v, 0.1f, 1.f / 60);
        EXPECT_GE(next, x);
        EXPECT_LE(next, 100);
        x = next;
    }
    EXPECT_NEAR(x, 100, 1e-2f);
}

// --- grid layout -----------------------------------------------------------------------------

TEST_F(UiTest, GridLayoutPlacesActiveChildrenInCells) {
    Node* canvas = makeCanvas();
    Node* grid = canvas->addChild("Grid");
    grid->setPivot({0, 1});
    // Starts far too narrow on purpose, so a width that fits afterwards must have come from the
    // layout.
    grid->setSizeDelta({10, 300});
    auto* g = grid->addComponent<engine::GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 20};
    // The order is left, right, top, bottom, as the results show: the first cell's centre is at 5
    // + 50 = 55 and -(7 + 25) = -32, and three columns are 5 + 3 * 100 + 2 * 10 + 6 = 331 wide.
    g->padding = {5, 6, 7, 8};
    g->constraint = engine::GridConstraint::FixedRowCount;
    g->constraintCount = 2;
    g->startAxis = engine::GridAxis::Vertical;
    g->fitContent = true;
    std::vector<Node*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(grid->addChild(std::to_string(i)));
    cells[4]->setPivot({0, 1});  // pivots are kept

    // The setups build on one another: the second row hides a child and the third has to show it
    // again. Positions are those of the child's pivot, so the last child, with its pivot at the
    // top left, differs from the centred ones.
    struct Case {
        const char* what;
        std::function<void()> setup;
        std::vector<glm::vec2> positions;  // anchored, from the grid's top-left corner
        float width;
    };
    const std::vector<Case> cases = {
        {"two rows, down first",
         [] {},
         {{55, -32}, {55, -102}, {165, -32}, {165, -102}, {225, -7}},
         331},
        {"an inactive child leaves no gap",
         [&] { cells[1]->setActive(false); },
         {{55, -32}, {0, 0}, {55, -102}, {165, -32}, {115, -77}},
         221},
        {"across first from the upper right",
         [&] {
             // From the right the first centre is at 331 - 6 - 50 = 275, which depends on the
             // fitted width. The fifth child is second in the lower row, with its left edge at 5 +
             // 110 = 115.
             cells[1]->setActive(true);
             g->startAxis = engine::GridAxis::Horizontal;
             g->startCorner = engine::GridCorner::UpperRight;
         },
         {{275, -32}, {165, -32}, {55, -32}, {275, -102}, {115, -77}},
         331},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.setup();
        g->layoutNow();
        for (int i = 0; i < 5; ++i) {
            // A hidden child is not placed, so its entry in the table only keeps the indices in
            // step.
            if (!cells[i]->activeSelf()) continue;
            SCOPED_TRACE(i);
            // The layout sets the anchors to the top-left corner, which is why its positions can
            // be read from there whatever the child had before.
            EXPECT_EQ(cells[i]->anchorMin(), glm::vec2(0, 1));
            EXPECT_EQ(cells[i]->size(), glm::vec2(100, 50));
            EXPECT_NEAR(cells[i]->anchoredPosition().x, c.positions[i].x, 1e-3f);
            EXPECT_NEAR(cells[i]->anchoredPosition().y, c.positions[i].y, 1e-3f);
        }
        EXPECT_NEAR(grid->size().x, c.width, 1e-3f);
        EXPECT_EQ(grid->size().y, 300);  // the other side is left as it is
    }

    // A fixed column count grows downwards; a damaged count of 0 acts as 1.
    g->constraint = engine::GridConstraint::FixedColumnCount;
    g->constraintCount = 0;
    g->layoutNow();
    // One column of five rows: the height is the padding 7 + 8, five cells of 50 and four gaps of
    // 20, 345 in all.
    EXPECT_EQ(g->gridSize(), glm::ivec2(1, 5));
    EXPECT_NEAR(grid->size().y, 7 + 8 + 5 * 50 + 4 * 20, 1e-3f);
}

TEST_F(UiTest, GridLayoutRunsEachFrameOnItsOwn) {
    Node* canvas = makeCanvas();
    Node* grid = canvas->addChild("Grid");
    auto* g = grid->addComponent<engine::GridLayoutGroup>();
    g->constraint = engine::GridConstraint::FixedColumnCount;
    g->constraintCount = 3;
    Node* late = grid->addChild("Late");
    // Far from any cell, so the position after the frame can only come from the layout, which
    // nobody called here. The result (50, -50) is the centre of a first cell 100 x 100 with no
    // padding.
    late->setAnchoredPosition({999, 999});
    frames(1);
    EXPECT_EQ(late->anchoredPosition(), glm::vec2(50, -50));
}

}  // namespace
