// Drag to place and the first-run tutorial, driven by real pointer events through the engine's
// event system on a small level of plain quads (places visible, unlike the game's levels, so
// that a place of another name can be hit).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>

#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "game/game_types.h"
#include "game/mechanics/ButtonCleaning/ButtonScript.h"
#include "game/mechanics/ClickRotation/ClickRotate.h"
#include "game/mechanics/ClickRotation/RotateSelf.h"
#include "game/mechanics/ContainerFilling/ContainerDrop.h"
#include "game/mechanics/DragSorting/DropSorting.h"
#include "game/mechanics/FootPrintCleaning/CanvasMove.h"
#include "game/mechanics/FootPrintCleaning/CleaningStains.h"
#include "game/mechanics/FootPrintCleaning/ClothDrag.h"
#include "game/mechanics/HeldItem.h"
#include "game/mechanics/LevelChecks.h"
#include "game/mechanics/Mechanic.h"
#include "game/mechanics/Placing/DragManager.h"
#include "game/mechanics/Placing/Dropitem.h"
#include "game/mechanics/SameItemSort/ItemDrop.h"
#include "game/mechanics/TriggerPlacing/SideZoneItem.h"
#include "game/play/GameController.h"
#include "game/play/TidoraTutorial.h"
#include "game/play/TutorialDrag.h"
#include "game/state/GlobalValues.h"
#include "game/state/ModelInfo.h"
#include "support/game_fixture.h"

using engine::Json;
using engine::Node;
using game::DragManager;
using game::GameController;
using Kind = engine::PointerInput::Kind;

namespace {

// Screen = canvas units here: 1920 x 1080, centre (960, 540).
constexpr glm::vec2 kCentre{960, 540};

// Builds the JSON of one node for the template loader. The Image goes in first, so it is component
// 0 whatever `extra` adds; the fork test relies on that when it sets a sprite on `components[0]`.
Json quad(const std::string& name, glm::vec2 pos, const Json& extra = Json::array(),
          float rotation = 0, glm::vec2 size = {100, 100}) {
    Json components = Json::array({{{"type", "Image"}}});
    for (auto& c : extra) components.push_back(c);
    Json n = {{"name", name},
              {"rect", {{"pos", {pos.x, pos.y}}, {"size", {size.x, size.y}}}},
              {"components", components}};
    // The rotation key is written only for a nonzero angle, so a plain quad gets the loader's
    // default.
    if (rotation != 0) n["rotation"] = rotation;
    return n;
}

// A quad with a CanvasGroup and a DragManager. `drag` holds extra DragManager fields and is taken
// by value, so adding the type here does not change the caller's object.
Json item(const std::string& name, glm::vec2 pos, Json drag = Json::object(), float rotation = 0) {
    drag["type"] = "DragManager";
    return quad(name, pos, {{{"type", "CanvasGroup"}}, drag}, rotation);
}

// A drop target. What pairs it with an item is its name: place "a" takes item "a", whatever the
// two angles are.
Json place(const std::string& name, glm::vec2 pos, float rotation = 0, bool active = true) {
    Json n = quad(name, pos, {{{"type", "Dropitem"}}}, rotation);
    n["active"] = active;
    return n;
}

// Shared base for the level tests: `makeLevel` builds the scene, `pointer`, `dragTo` and `tap`
// play the finger, and the tests then read the controller's `Taken` list and counts.
class MechanicsTest : public test::GameTest {
  protected:
    // The controller sits, switched off, on the main camera: the mechanics find it there and
    // report to it, and nothing else of its scene start runs.
    void makeLevel(game::LevelType type, const Json& groups, const Json& places) {
        // Camera and controller are made before the level, because each DragManager looks its
        // controller up when it is created; built the other way round, the items would have
        // nothing to report to.
        Node* cam = root("Main Camera");
        cam->addComponent<engine::Camera>();
        gc = cam->addComponent<GameController>();
        // Has to come before the first `frames` call, which would otherwise run the controller's
        // own start.
        gc->setEnabled(false);
        canvas = root("Canvas");
        canvas->addComponent<engine::Canvas>();

        engine::Template t;
        t.path = t.file = "mechanics level";
        t.root = {{"name", "Level"},
                  {"rect", {{"size", {1920, 1080}}}},
                  {"components",
                   {{{"type", "ModelInfo"},
                     {"leveltype", type == game::LevelType::Sequence ? "Sequence" : "Placing"}}}},
                  {"children",
                   {{{"name", "Items"}, {"children", groups}},
                    {{"name", "Places"}, {"children", places}}}}};
        engine::LoadReport report;
        level = engine::instantiate(t, canvas, &report);
        // A fatal assertion returns from this helper only. Called from a fixture's SetUp it stops
        // the test, but a test that calls `makeLevel` in its own body would go on with the level
        // null or half wired.
        ASSERT_NE(level, nullptr) << report.text();
        ASSERT_TRUE(report.ok()) << report.text();
        gc->levelNode = level;
        gc->modelInfo = level->getComponent<game::ModelInfo>();
        // The level's children are found by position: 0 is "Items", 1 is "Places". Swapping them
        // in the template above would swap these two references.
        gc->ChildReference = level->child(0);
        gc->LevelReference = level->child(1);
        // The controller's start is switched off, so the fields it would have filled are set by
        // hand. The total comes from the level's own ModelInfo, three for PlacingTest.
        gc->TotalObj = gc->modelInfo->TotalObjs;
        // An arbitrary level number; tests that finish the level look its completion up as
        // `Prefs::LevelCompleted(7)`.
        gc->Cur_level = 7;
        frames(1);
    }

    // Paths start below the "Items" or "Places" node, so item a of group G is "G/a" in both
    // helpers.
    Node* itemNode(const std::string& path) { return level->find("Items/" + path); }
    Node* placeNode(const std::string& path) { return level->find("Places/" + path); }
    // Dereferences the found node without a check, so the path must name an existing item.
    DragManager* drag(const std::string& path) {
        return itemNode(path)->getComponent<DragManager>();
    }
    // World position used directly as a screen point, which holds here because screen and canvas
    // units are the same.
    static glm::vec2 at(const Node* n) { return glm::vec2(n->position()); }

    // One event per frame: the event has been handled by the time this returns, so a test can
    // check the held state between press, move and release.
    void pointer(Kind kind, glm::vec2 p) {
        eng().input().queuePointer(kind, 0, p);
        frames(1);
    }
    // Press, a few moves, release; then the glide's time.
    void dragTo(glm::vec2 from, glm::vec2 to, int moves = 6) {
        // `from` and `to` are fixed before the press. From (360, 540) to (1260, 790) each of the
        // six moves adds 150 across, and the sixth lands exactly on `to`, because i / moves is
        // then 1.
        pointer(Kind::Down, from);
        for (int i = 1; i <= moves; ++i)
            pointer(Kind::Move, from + (to - from) * (float(i) / moves));
        // Returns one frame after the release, with a glide still running if there is one. Tests
        // that check where an item comes to rest wait `seconds(0.6)` first; what the drop counted
        // can be checked at once.
        pointer(Kind::Up, to);
    }
    // Takes the node's position once, before the press, so the start point does not follow the
    // item as it moves.
    void dragTo(const Node* from, glm::vec2 to) { dragTo(at(from), to); }
    // Press and release on one spot with no move between, so a drag does not begin.
    void tap(glm::vec2 p) {
        pointer(Kind::Down, p);
        pointer(Kind::Up, p);
    }

    // Plain pointers to nodes that the scene holds, null until a set-up fills them. TutorialTest
    // sets `gc` and `canvas` but leaves `level` null, so `itemNode`, `placeNode` and `drag` cannot
    // be used there.
    GameController* gc = nullptr;
    Node* canvas = nullptr;
    Node* level = nullptr;
};

// Items a, b, c in one group; their places apart, angled, visible.
class PlacingTest : public MechanicsTest {
  protected:
    // The base set-up must run first, since `makeLevel` needs the engine. Item b differs from its
    // siblings: it starts at 30 degrees with `isrotaion` off. The places' angles of 20, 45 and 0
    // let a test tell a place's angle from a release tilt.
    void SetUp() override {
        MechanicsTest::SetUp();
        makeLevel(
            game::LevelType::Placing,
            {{{"name", "G"},
              {"children",
               {item("a", {-600, 0}), item("b", {-400, 0}, {{"isrotaion", false}}, 30),
                item("c", {-200, 0})}}}},
            {{{"name", "G"},
              {"children",
               {place("a", {300, 250}, 20), place("b", {300, 0}, 45), place("c", {300, -250})}}}});
    }
};

// The whole name must parse as a 32-bit number: a minus sign is accepted, while a plus sign, a
// space or a trailing letter is not. 2147483647 is the largest value that fits; 99999999999 does
// not fit and gives no number instead of a wrapped one.
TEST(SequenceNumber, OnlyAWholeDecimalNameIsANumber) {
    struct Case {
        const char* name;
        std::optional<std::int32_t> value;
    } cases[] = {{"0", 0},
                 {"7", 7},
                 {"12", 12},
                 {"-3", -3},
                 {"", std::nullopt},
                 {"1a", std::nullopt},
                 {" 1", std::nullopt},
                 {"1 ", std::nullopt},
                 {"+1", std::nullopt},
                 {"cup", std::nullopt},
                 {"99999999999", std::nullopt},
                 {"2147483647", 2147483647}};
    for (const Case& c : cases)
        EXPECT_EQ(game::sequenceNumber(c.name), c.value) << '"' << c.name << '"';
}

// Checks what an item stores at creation, before any touch: its links to controller and canvas,
// its index among its siblings and its starting angle. Later releases use these values to put the
// item back in order and to tilt it.
TEST_F(PlacingTest, CreationRecordsRestAngleOrderAndCanvas) {
    DragManager* a = drag("G/a");
    DragManager* b = drag("G/b");
    EXPECT_EQ(a->gameController.get(), gc);
    EXPECT_EQ(a->canvasRect.get(), canvas);
    EXPECT_EQ(a->objectRect.get(), itemNode("G/a"));
    // The default height for the bottom band; half of it, 125, is what keeps a dragged item's
    // lower edge off the bottom.
    EXPECT_EQ(a->bottomOffset, 250);
    EXPECT_EQ(a->SiblingIndex, 0);
    EXPECT_EQ(b->SiblingIndex, 1);
    EXPECT_EQ(a->Default_angle, glm::vec3(0));
    EXPECT_NEAR(b->Default_angle.z, 30, 1e-3);
    EXPECT_EQ(gc->TotalObj, 3);
}

TEST_F(PlacingTest, RightDropGlidesOntoThePlaceAndCounts) {
    Node* a = itemNode("G/a");
    Node* target = placeNode("G/a");
    pointer(Kind::Down, at(a));
    // Held: lifted, see-through to rays, on top, upright.
    auto* group = a->getComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha, 0.75f);
    EXPECT_FALSE(group->blocksRaycasts);
    // Lifting scales the item by 1.1; other tests use a scale still at exactly 1 as proof that a
    // press did not pick the item up.
    EXPECT_EQ(a->localScale(), glm::vec3(1.1f));
    // Index 2 is the last of three siblings, so the held item is drawn over the others.
    EXPECT_EQ(a->siblingIndex(), 2);
    // The item's position is read anew for each move, so each step covers a fraction of the way
    // still left. The last fraction is 6/6, which puts the pointer on the target wherever the item
    // was before.
    for (int i = 1; i <= 6; ++i) pointer(Kind::Move, at(a) + (at(target) - at(a)) * (i / 6.f));
    pointer(Kind::Up, at(target));

    // Read one frame after the release, while the item is still gliding: the drop is counted at
    // once, not when the glide arrives.
    EXPECT_EQ(gc->Taken, std::vector<std::string>{"a"});
    EXPECT_EQ(gc->getSetObjs(), 1);
    // The place's angle wins over the release tilt; back at its own place in the drawing order.
    EXPECT_NEAR(a->localEulerAngles().z, 20, 1e-3);
    // A right drop gives the item its recorded sibling index back; after a miss it stays on top,
    // as the next test checks.
    EXPECT_EQ(a->siblingIndex(), 0);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_TRUE(group->blocksRaycasts);
    seconds(0.6);
    EXPECT_NEAR(a->position().x, target->position().x, 0.01);
    EXPECT_NEAR(a->position().y, target->position().y, 0.01);
    // One of three is placed, so the level goes on.
    EXPECT_TRUE(gc->islvlPlaying);
}

// The two cases run on the same item one after the other: the second drag starts where the first
// left it, and the tilt's sign carries over.
TEST_F(PlacingTest, LetGoOverNothingStaysAndOverAWrongPlaceGlidesOff) {
    struct Case {
        const char* what;
        glm::vec2 release;
        bool refused;
    } cases[] = {{"over nothing", kCentre + glm::vec2(0, 300), false},
                 {"over a place of another name", at(placeNode("G/b")), true}};
    Node* a = itemNode("G/a");
    const Node& canvas = *a->getComponentInParent<engine::Canvas>()->node();
    float tilt = -10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dragTo(a, c.release);
        seconds(0.6);
        if (c.refused) {
            // Off the place, clear of it, rather than lying there looking placed.
            EXPECT_FALSE(game::held::overlaps(game::held::boxOn(*a, canvas),
                                              game::held::boxOn(*placeNode("G/b"), canvas)));
            // Place b is at (1260, 540) and the drag began at (960, 840), about 424 away. The
            // limit of 400 therefore rules out an item that simply went back to where it was
            // picked up.
            EXPECT_LT(glm::length(glm::vec2(a->position()) - c.release), 400);
        } else {
            EXPECT_NEAR(a->position().x, c.release.x, 0.01);
            EXPECT_NEAR(a->position().y, c.release.y, 0.01);
        }
        // Angles are read back within 0 to 360, so the first tilt of -10 degrees reads as 350 and
        // the second as 10.
        EXPECT_NEAR(a->localEulerAngles().z, engine::normalizeDegrees(tilt), 1e-3);
        EXPECT_EQ(a->localScale(), glm::vec3(1));
        EXPECT_FLOAT_EQ(a->getComponent<engine::CanvasGroup>()->alpha, 1.f);
        EXPECT_TRUE(a->getComponent<engine::CanvasGroup>()->blocksRaycasts);
        // A miss leaves the item where it was lifted to in the drawing order, so the piece touched
        // last is not hidden under its siblings.
        EXPECT_EQ(a->siblingIndex(), 2) << "drawn above its siblings";
        EXPECT_TRUE(gc->Taken.empty());
        tilt = -tilt;  // the next release tilts the other way
    }
}

// The press at (390, 520) is (30, -20) from the item's centre at (360, 540). After moving by (200,
// 80) the finger is at (590, 600), and the centre must be at (560, 620), the same offset away.
TEST_F(PlacingTest, HeldItemKeepsTheTouchedPointUnderTheFinger) {
    Node* a = itemNode("G/a");
    glm::vec2 press = at(a) + glm::vec2(30, -20);
    pointer(Kind::Down, press);
    EXPECT_NEAR(drag("G/a")->pointerOffset.x, 30, 1e-3);
    EXPECT_NEAR(drag("G/a")->pointerOffset.y, -20, 1e-3);
    pointer(Kind::Move, press + glm::vec2(100, 50));
    pointer(Kind::Move, press + glm::vec2(200, 80));
    EXPECT_NEAR(a->position().x, press.x + 200 - 30, 0.01);
    EXPECT_NEAR(a->position().y, press.y + 80 + 20, 0.01);
    pointer(Kind::Up, press + glm::vec2(200, 80));
}

// Two limits act together. From the screen centre the free area reaches 680 to either side and 330
// up, which gives x 280 to 1640 and y up to 870. Below, the band is the stricter one: 125 plus
// half the item, 50, gives 175.
TEST_F(PlacingTest, DragIsHeldInsideTheFreeAreaAboveTheBottomBand) {
    struct Case {
        glm::vec2 to, expected;
    } cases[] = {
        {{-500, -500}, {280, 175}},   // free area's left edge; lower edge 125 above the bottom
        {{3000, 2000}, {1640, 870}},  // free area's right and top edges, clear of the HUD
        {{900, 300}, {900, 300}},     // inside: as it is
    };
    // Each case picks the item up where the last one left it. None of the release points lies on a
    // place, so the item stays put and can be checked without waiting for a glide.
    Node* a = itemNode("G/a");
    for (const Case& c : cases) {
        dragTo(a, c.to);
        EXPECT_NEAR(a->position().x, c.expected.x, 0.01) << c.to.x << "," << c.to.y;
        EXPECT_NEAR(a->position().y, c.expected.y, 0.01) << c.to.x << "," << c.to.y;
    }
}

// Item b has `isrotaion` off, so lifting does not turn it upright as it does item a.
TEST_F(PlacingTest, ItemsWithTheirOwnAngleKeepItWhenHeld) {
    Node* b = itemNode("G/b");
    pointer(Kind::Down, at(b));
    EXPECT_NEAR(b->localEulerAngles().z, 30, 1e-3);
    pointer(Kind::Up, at(b));
    // The release tilt of -10 is added to the item's own 30 degrees.
    EXPECT_NEAR(b->localEulerAngles().z, 20, 1e-3);
    dragTo(b, at(placeNode("G/b")));
    // On its own place the item takes the place's 45 degrees, and neither its own angle nor the
    // tilt remains.
    EXPECT_NEAR(b->localEulerAngles().z, 45, 1e-3);
}

// Follows `Taken` and the count as they part. Tapping a takes its name out, leaving b, while the
// count stays at 2. Placing c brings `Taken` back to two names, so the count still reads 2 and the
// level does not end early.
TEST_F(PlacingTest, TapOnAPlacedItemTakesItBackUntilItIsPlacedAgain) {
    Node *a = itemNode("G/a"), *b = itemNode("G/b"), *c = itemNode("G/c");
    dragTo(a, at(placeNode("G/a")));
    dragTo(b, at(placeNode("G/b")));
    // The taps below aim at the items' current positions, so the glides are let finish first.
    seconds(0.6);
    tap(at(a));
    EXPECT_EQ(gc->Taken, std::vector<std::string>{"b"});
    EXPECT_EQ(gc->getSetObjs(), 2) << "the count is not lowered by a take-back";
    dragTo(c, at(placeNode("G/c")));
    EXPECT_EQ(gc->getSetObjs(), 2);
    EXPECT_TRUE(gc->islvlPlaying);
    EXPECT_EQ(game::Prefs::LevelCompleted(7), 0);

    // The tap took a back but left it lying on its place. It is dragged clear first, and the
    // second drag is then the drop that makes three names and ends the level.
    dragTo(a, kCentre);
    dragTo(a, at(placeNode("G/a")));
    EXPECT_EQ(gc->getSetObjs(), 3);
    EXPECT_FALSE(gc->islvlPlaying);
    EXPECT_EQ(game::Prefs::LevelCompleted(7), 1);

    // Finished: presses and drags do nothing.
    glm::vec2 was = at(b);
    // Once the level is finished a press must not lift the item or take its name out: its scale
    // stays 1, its position is unchanged and `Taken` keeps three names.
    pointer(Kind::Down, at(b));
    EXPECT_EQ(b->localScale(), glm::vec3(1));
    pointer(Kind::Move, was + glm::vec2(-300, 0));
    pointer(Kind::Move, was + glm::vec2(-400, 0));
    pointer(Kind::Up, was + glm::vec2(-400, 0));
    EXPECT_EQ(at(b), was);
    EXPECT_EQ(gc->Taken.size(), 3u);
}

// The list is seeded with the name twice because the press itself removes one entry. One "a" is
// then still there at the release, and the drop onto the right place is refused as a duplicate.
TEST_F(PlacingTest, NameAlreadyTakenIsRefusedOverItsOwnPlace) {
    gc->Taken = {"a", "a"};
    Node* a = itemNode("G/a");
    dragTo(a, at(placeNode("G/a")));
    EXPECT_EQ(gc->Taken, std::vector<std::string>{"a"}) << "the press took one out, no more";
    EXPECT_EQ(gc->getSetObjs(), 0);
    // 350 is the release tilt of -10; an accepted drop would have given the place's 20.
    EXPECT_NEAR(a->localEulerAngles().z, 350, 1e-3) << "not given the place's angle";
}

// The place starts inactive, so it has to be switched on by the first move to be there for the
// drop, and off again after the release.
TEST_F(PlacingTest, PlaceLightsUpOnlyWhileItsItemIsDragged) {
    Node* a = itemNode("G/a");
    Node* target = placeNode("G/a");
    target->setActive(false);
    pointer(Kind::Down, at(a));
    EXPECT_FALSE(target->activeSelf()) << "a press alone shows nothing";
    // A move of 40 units is enough to count as a drag and light the place, long before the item
    // reaches it.
    pointer(Kind::Move, at(a) + glm::vec2(40, 0));
    EXPECT_TRUE(target->activeSelf());
    pointer(Kind::Move, at(target));
    pointer(Kind::Up, at(target));
    EXPECT_EQ(gc->Taken, std::vector<std::string>{"a"}) << "the lit place took the drop";
    EXPECT_FALSE(target->activeSelf());
}

// The last drop ends the level before the place is put out, so putting it out must not depend on
// the level still being in play; otherwise place c would stay lit on the finished level.
TEST_F(PlacingTest, TheDropThatCompletesTheLevelStillPutsItsPlaceOut) {
    for (const char* n : {"a", "b", "c"}) placeNode(std::string("G/") + n)->setActive(false);
    dragTo(itemNode("G/a"), at(placeNode("G/a")));
    dragTo(itemNode("G/b"), at(placeNode("G/b")));
    dragTo(itemNode("G/c"), at(placeNode("G/c")));
    EXPECT_FALSE(gc->islvlPlaying);
    EXPECT_FALSE(placeNode("G/c")->activeSelf());
}

TEST_F(PlacingTest, PressDuringTheGlideTakesTheItemFromIt) {
    Node* a = itemNode("G/a");
    dragTo(a, at(placeNode("G/a")));
    // Three frames leave the item part of the way along its glide, so the next press catches it
    // moving.
    frames(3);
    glm::vec2 away = kCentre + glm::vec2(-100, -200);
    dragTo(a, away);
    seconds(0.6);
    // If the first glide were still running it would pull the item back to place a; resting at
    // `away` shows that the press ended it.
    EXPECT_NEAR(a->position().x, away.x, 0.01);
    EXPECT_NEAR(a->position().y, away.y, 0.01);
    // The drop on place a had already been counted, so the press had to take the name out again as
    // well.
    EXPECT_TRUE(gc->Taken.empty());
}

TEST_F(PlacingTest, DroppedObjectWithoutDragManagerIsNotPlaced) {
    // A tutorial piece of the same name as place "a".
    game::TidoraTutorial::isStart = true;
    // Hung directly under the canvas, outside the level, with the name place "a" looks for. A
    // matching name alone must not count: the dropped object needs a DragManager too.
    Node* stranger = canvas->addChild("a");
    stranger->setAnchoredPosition({0, -300});
    stranger->addComponent<engine::Image>();
    stranger->addComponent<engine::CanvasGroup>();
    stranger->addComponent<game::TutorialDrag>();
    // One frame for the new components to start before the piece is dragged.
    frames(1);
    dragTo(stranger, at(placeNode("G/a")));
    EXPECT_TRUE(gc->Taken.empty());
    EXPECT_EQ(gc->getSetObjs(), 0);
}

TEST_F(MechanicsTest, ItemWithoutCanvasGroupGetsOneSoItsPlaceStillTakesIt) {
    // The capture must exist before `makeLevel`, since the message is logged while the level is
    // being built.
    engine::log::Capture log;
    // Made with `quad` instead of `item`, because `item` would add the CanvasGroup this test needs
    // to be absent.
    Json bare = quad("a", {-600, 0}, {{{"type", "DragManager"}}});
    makeLevel(game::LevelType::Placing, {{{"name", "G"}, {"children", {bare}}}},
              {{{"name", "G"}, {"children", {place("a", {300, 0})}}}});
    EXPECT_TRUE(log.contains("has no CanvasGroup; one is added"));
    dragTo(itemNode("G/a"), at(placeNode("G/a")));
    // A held item lets rays through by way of its CanvasGroup; without one it would lie between
    // the finger and the place. The accepted drop shows that the added group is really used.
    EXPECT_EQ(gc->Taken, std::vector<std::string>{"a"});
}

TEST_F(MechanicsTest, SeeThroughItemTakesTouchesOnlyOnItsPicture) {
    Json fork = item("fork", {0, 0}, {{"isTrancsperancy", true}});
    // Component 0 is the Image that `quad` puts first. The size is set too, since the default
    // square would stretch the picture.
    fork["components"][0]["sprite"] = "items/fork";
    fork["rect"]["size"] = {108, 256};
    makeLevel(game::LevelType::Placing, {{{"name", "G"}, {"children", {fork}}}},
              {{{"name", "G"}, {"children", {place("fork", {400, 0})}}}});
    Node* n = itemNode("G/fork");
    auto* image = n->getComponent<engine::Image>();
    ASSERT_TRUE(image->sprite) << "the game's sprites are built with the tests";
    // `isTrancsperancy` on the item becomes this threshold on its Image: a touch counts where the
    // picture's alpha is at least one half.
    EXPECT_FLOAT_EQ(image->alphaHitTestMinimumThreshold, 0.5f);
    image->hitReach = 0;  // its own shape only; presses near it: hit_tolerance_test.cpp

    // A gap between the tines (alpha 0 with picture on both sides), and a solid point.
    std::optional<glm::vec2> gap, solid;
    // Looks for the gap instead of fixing a point, so the test survives a change to the picture.
    // It scans downwards from near the top and takes the first clear point with solid picture 0.08
    // of the width to either side; `!gap` in both conditions ends both loops.
    for (float v = 0.95f; v > 0.6f && !gap; v -= 0.01f)
        for (float u = 0.3f; u < 0.7f && !gap; u += 0.01f)
            if (image->sprite->alphaAt({u, v}) == 0 &&
                image->sprite->alphaAt({u - 0.08f, v}) > 0.9f &&
                image->sprite->alphaAt({u + 0.08f, v}) > 0.9f)
                gap = glm::vec2(u, v);
    // Walks up the middle line from near the bottom to the first solid point, well below where the
    // gap was sought.
    for (float v = 0.1f; v < 0.5f && !solid; v += 0.01f)
        if (image->sprite->alphaAt({0.5f, v}) > 0.9f) solid = glm::vec2(0.5f, v);
    // Stops the test if either search failed, since both optionals are dereferenced below.
    ASSERT_TRUE(gap && solid);
    // Turns picture coordinates, 0 to 1 from the lower left, into a screen point. For the 108 x
    // 256 fork centred at (960, 540), (0.5, 0.1) is 0.4 of the height below the centre, about
    // (960, 437.6).
    auto screenAt = [&](glm::vec2 uv) { return at(n) + (uv - glm::vec2(0.5f)) * n->size(); };

    pointer(Kind::Down, screenAt(*gap));
    // Lifting would scale the fork to 1.1, so a scale of 1 means the press did not reach it.
    EXPECT_EQ(n->localScale(), glm::vec3(1)) << "a touch in the gap misses the fork";
    pointer(Kind::Up, screenAt(*gap));
    pointer(Kind::Down, screenAt(*solid));
    EXPECT_EQ(n->localScale(), glm::vec3(1.1f));
    pointer(Kind::Up, screenAt(*solid));
}

// Rings 0, 1, 2 and a ring whose name is not a number.
class SequenceTest : public MechanicsTest {
  protected:
    // A level of type Sequence, where an item's name is also its turn. "x" has a place of its own
    // name, so if it is refused, that cannot be for want of a matching place.
    void SetUp() override {
        MechanicsTest::SetUp();
        makeLevel(game::LevelType::Sequence,
                  {{{"name", "G"},
                    {"children",
                     {item("0", {-600, 200}), item("1", {-600, 0}), item("2", {-600, -200}),
                      item("x", {-300, 0})}}}},
                  {{{"name", "G"},
                    {"children",
                     {place("0", {300, -200}), place("1", {300, 0}), place("2", {300, 200}),
                      place("x", {0, 300})}}}});
    }
    // Drags an item from wherever it now lies onto the place of its own name, without waiting for
    // the glide.
    void put(const std::string& n) { dragTo(itemNode("G/" + n), at(placeNode("G/" + n))); }
};

// `sequenceTack` is the number whose turn it is. It starts at 0, so item 1 is refused; placing 0
// and then 1 moves it to 2, and from then on a press can take back item 1 but not item 0.
TEST_F(SequenceTest, ItemsArePlacedInOrderAndOnlyTheLastCanBeTakenBack) {
    put("1");
    EXPECT_TRUE(gc->Taken.empty()) << "1 before 0 is refused";
    EXPECT_EQ(gc->sequenceTack, 0);
    put("0");
    // The refused item is moving off its place, so it is brought to the centre before the second
    // try.
    dragTo(itemNode("G/1"), kCentre);
    put("1");
    EXPECT_EQ(gc->Taken, (std::vector<std::string>{"0", "1"}));
    EXPECT_EQ(gc->sequenceTack, 2);
    // Lets both items come to rest, so that the positions noted below are final ones.
    seconds(0.6);

    // Item 0: blocked from press to release, it neither lifts nor moves.
    Node* zero = itemNode("G/0");
    glm::vec2 was = at(zero);
    pointer(Kind::Down, was);
    // `SeqPlaced` marks the blocked item from press to release, so the moves between are ignored
    // as well; the release clears it, and a later press is judged afresh.
    EXPECT_TRUE(drag("G/0")->SeqPlaced);
    EXPECT_EQ(zero->localScale(), glm::vec3(1));
    pointer(Kind::Move, was + glm::vec2(-200, 0));
    pointer(Kind::Move, was + glm::vec2(-300, 0));
    pointer(Kind::Up, was + glm::vec2(-300, 0));
    EXPECT_FALSE(drag("G/0")->SeqPlaced);
    EXPECT_EQ(at(zero), was);
    EXPECT_EQ(gc->sequenceTack, 2);

    // Item 1, placed last: the press takes it back and lowers the counter.
    glm::vec2 one = at(itemNode("G/1"));
    pointer(Kind::Down, one);
    // The counter drops from 2 to 1 at the press itself, not at the release, so item 1 is again
    // the one that is due.
    EXPECT_EQ(gc->sequenceTack, 1);
    EXPECT_EQ(gc->Taken, std::vector<std::string>{"0"});
    pointer(Kind::Move, one + glm::vec2(-300, 100));
    pointer(Kind::Move, kCentre + glm::vec2(-300, 100));
    pointer(Kind::Up, kCentre + glm::vec2(-300, 100));

    // Item 2 may be dragged any time but is taken only after 1.
    put("2");
    // The counter is at 1, so item 2 dropped on its own place is refused and nothing advances.
    EXPECT_EQ(gc->sequenceTack, 1);
    // Takes the refused item well away from the places before 1 and then 2 are put down in order.
    dragTo(itemNode("G/2"), kCentre + glm::vec2(0, -300));
    put("1");
    put("2");
    EXPECT_EQ(gc->sequenceTack, 3);
    EXPECT_EQ(gc->Taken, (std::vector<std::string>{"0", "1", "2"}));
}

// The block on an item depends on the counter of the moment: item 0 is locked while 1 is placed,
// but once the tap on 1 has lowered the counter to 1, item 0 is the last one placed and can be
// dragged off.
TEST_F(SequenceTest, AnEarlierItemCanBeTakenBackOnceTheLaterOnesAreOff) {
    put("0");
    put("1");
    seconds(0.6);
    tap(at(itemNode("G/0")));  // blocked
    tap(at(itemNode("G/1")));  // taken back
    Node* zero = itemNode("G/0");
    glm::vec2 away = kCentre + glm::vec2(-200, -300);
    dragTo(zero, away);
    EXPECT_EQ(gc->sequenceTack, 0);
    EXPECT_TRUE(gc->Taken.empty());
    EXPECT_NEAR(zero->position().x, away.x, 0.01);
}

// "x" gives no sequence number, so it has no turn at all. It does not lift when pressed, and the
// drag onto its matching place leaves position, list and counter untouched.
TEST_F(SequenceTest, ItemNotNamedByANumberIsNeverLiftedNorPlaced) {
    Node* x = itemNode("G/x");
    glm::vec2 was = at(x);
    dragTo(x, at(placeNode("G/x")));
    EXPECT_EQ(at(x), was);
    EXPECT_EQ(x->localScale(), glm::vec3(1));
    EXPECT_TRUE(gc->Taken.empty());
    EXPECT_EQ(gc->sequenceTack, 0);
}

// The counter and the list are separate. Item 0 is due, so its drop moves the counter to 1, while
// the list still holds the single entry it was seeded with.
TEST_F(SequenceTest, TheCounterMovesOnEvenWhenTheNameIsAlreadyTaken) {
    gc->Taken = {"0"};
    put("0");
    EXPECT_EQ(gc->sequenceTack, 1);
    EXPECT_EQ(gc->Taken, std::vector<std::string>{"0"}) << "not placed twice";
}

// --- the tutorial, from the game's own tutorial level ------------------------------------------

class TutorialTest : public MechanicsTest {
  protected:
    // Builds its own scene and leaves `makeLevel` out, because here the controller stays enabled
    // and its start is what creates the tutorial. Its fields must all be filled before the first
    // frame, when that start runs.
    void SetUp() override {
        MechanicsTest::SetUp();
        Node* cam = root("Main Camera");
        cam->addComponent<engine::Camera>();
        canvas = root("Canvas");
        canvas->addComponent<engine::Canvas>();
        Node* background = canvas->addChild("Background");
        // Anchors at opposite corners with no size delta stretch the node over the whole canvas.
        background->setAnchors({0, 0}, {1, 1});
        background->setSizeDelta({0, 0});
        holder = canvas->addChild("TutorialHolder");
        holder->setAnchors({0, 0}, {1, 1});
        holder->setSizeDelta({0, 0});
        // The holder starts hidden; showing it is the controller's work, and it is hidden again at
        // the hand-over.
        holder->setActive(false);
        gc = cam->addComponent<GameController>();
        gc->Background = background;
        gc->TutorialObj = holder;
        gc->TutorialLevel = eng().resources().templ("Tutorial/TutorialLevel");
        ASSERT_TRUE(gc->TutorialLevel);
        frames(1);  // the controller's start shows the tutorial
        // The controller's start has built the tutorial as the holder's first child. The second
        // frame below lets the tutorial's own components start.
        tutorialNode = holder->child(0);
        ASSERT_NE(tutorialNode, nullptr);
        frames(1);
    }
    Node* part(const std::string& path) { return tutorialNode->find(path); }
    game::TidoraTutorial* tutorial() { return tutorialNode->getComponent<game::TidoraTutorial>(); }
    // Piece and place are named apart so that a test can also drop a piece on the wrong place.
    void put(const std::string& piece, const std::string& placeName) {
        dragTo(part("Base/" + piece), at(part("Places/" + placeName)));
    }
    // A loaded level becomes a child of the background, so its child count tells how many times
    // the tutorial has handed over.
    int levelsLoaded() { return gc->Background->childCount(); }

    Node* holder = nullptr;
    Node* tutorialNode = nullptr;
};

// Follows the tutorial along its timeline: drags are ignored until `isStart`, three right drops
// are then counted on the tutorial itself, and after a delay the controller loads the level. The
// waits fall just before and just after each change, so altering a delay in the tutorial breaks
// them.
TEST_F(TutorialTest, PiecesWaitForTheHandThenThreeDropsHandOverToTheLevel) {
    EXPECT_FALSE(gc->islvlPlaying);
    EXPECT_EQ(game::TidoraTutorial::instance.get(), tutorial());
    seconds(3.2);  // the picture is built, the hand not yet moving
    Node* one = part("Base/1");
    EXPECT_EQ(one->localScale(), glm::vec3(1));
    EXPECT_FALSE(game::TidoraTutorial::isStart);
    glm::vec2 was = at(one);
    // Before `isStart` a full drag onto the right place must neither move the piece nor count.
    put("1", "1");
    EXPECT_EQ(at(one), was);
    EXPECT_EQ(tutorial()->Objcount, 0);

    seconds(1.8);
    EXPECT_TRUE(game::TidoraTutorial::isStart);
    EXPECT_TRUE(part("Hand")->activeSelf());
    // Pieces 1, 7 and 13 of the picture stay; the rest turned into their counterparts.
    for (int i = 0; i < tutorial()->childCount; ++i) {
        // `i` is the child's position, not its name, and "Base" and "Ref" are matched by it: at
        // each index exactly one of the two is at full scale and the other at zero.
        bool kept = i == 1 || i == 7 || i == 13;
        EXPECT_EQ(part("Base")->child(i)->localScale().x, kept ? 1.f : 0.f) << i;
        EXPECT_EQ(part("Ref")->child(i)->localScale().x, kept ? 0.f : 1.f) << i;
    }

    put("1", "2");  // wrong place
    EXPECT_EQ(tutorial()->Objcount, 0);
    EXPECT_FALSE(part("Hand")->activeSelf()) << "pressing piece 1 hides the hand for good";
    // The tutorial has no glide off a wrong place: the piece stays where it was dropped and can be
    // picked up again.
    EXPECT_NEAR(one->position().x, part("Places/2")->position().x, 0.01);

    put("1", "1");
    EXPECT_EQ(tutorial()->Objcount, 1);
    // A piece placed right is locked, unlike a level's item, which a press takes back.
    EXPECT_FALSE(one->getComponent<game::TutorialDrag>()->isDragable);
    seconds(1.9);
    EXPECT_EQ(part("SkipButton")->localScale(), glm::vec3(0)) << "grows in from 2 s on";
    // 1.9 s is just short of the button's appearance; 1.2 s more, 3.1 s in all, is past the end of
    // its growth.
    seconds(1.2);
    EXPECT_EQ(part("SkipButton")->localScale(), glm::vec3(1));

    put("2", "2");
    put("3", "3");
    EXPECT_EQ(tutorial()->Objcount, 3);
    EXPECT_EQ(gc->getSetObjs(), 0) << "the controller's count is not the tutorial's";
    // The third drop does not load the level at once. The hand-over comes 1.5 s later, so the 1.6
    // s wait just covers it.
    EXPECT_EQ(levelsLoaded(), 0);
    seconds(1.6);
    EXPECT_TRUE(game::Prefs::LittleTutorial());
    EXPECT_FALSE(holder->activeSelf());
    EXPECT_TRUE(gc->islvlPlaying);
    EXPECT_EQ(levelsLoaded(), 1);
}

// Three calls reach the same hand-over: two made directly and the timed one, which comes due
// within the two seconds waited. One level loaded means that the later calls, the timer's
// included, did nothing.
TEST_F(TutorialTest, HandsOverOnceWhateverCallsTheSkip) {
    tutorial()->setSetObjs(3);   // the end: a timed SkipTutorial 1.5 s later
    tutorial()->SkipTutorial();  // and the skip button clicked meanwhile
    tutorial()->SkipTutorial();
    seconds(2);
    EXPECT_EQ(levelsLoaded(), 1);
    EXPECT_TRUE(game::Prefs::LittleTutorial());
}

}  // namespace

// --- a refused move's wiggle ------------------------------------------------------------------

#include "game/mechanics/MoveFeedback.h"

// The peaks of the sine show the shrinking: at t = 1/12 it is 1 and 11/12 of 12 is 11; at 1/4 it
// is -1 and 3/4 of 12 gives -9; at 3/4 it is 1 again and 1/4 of 12 gives 3. The tolerance is there
// because the sine of a float multiple of pi is not exactly zero.
TEST(MoveFeedback, TheWiggleSwingsThreeTimesShrinkingAndEndsWhereItBegan) {
    // 12 degrees × sin(6π t) × (1 − t), worked by hand.
    struct Case {
        float t, degrees;
    };
    for (Case c : {Case{0, 0}, Case{1.f / 12, 11}, Case{0.25f, -9}, Case{0.5f, 0}, Case{0.75f, 3},
                   Case{1, 0}, Case{1.5f, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(game::shakeOffset(c.t), c.degrees, 1e-4);
    }
}

// --- the moves every held item shares ---------------------------------------------------------

TEST(HeldItem, InCanvasKeepsTheCentreInsideAndAboveTheBottomBand) {
    // A 1920 x 1080 canvas, a 100 x 100 item, the 250 band: x in -910..910, y in -365..490.
    struct Case {
        // The offset is taken off first and the result is then held on each axis by itself.
        // Across, 960 less half the item is 910. Below, -540 plus half the band, 125, plus half
        // the item, 50, is -365.
        const char* name;
        glm::vec2 pointer, offset, expected;
    };
    const Case cases[] = {
        {"inside, offset taken off", {100, 50}, {20, -10}, {80, 60}},
        {"past the right edge", {1000, 0}, {0, 0}, {910, 0}},
        {"past the left edge", {-1000, 0}, {0, 0}, {-910, 0}},
        {"into the bottom band", {0, -400}, {0, 0}, {0, -365}},
        {"past the top", {0, 600}, {0, 0}, {0, 490}},
        {"corner: both held", {2000, -2000}, {0, 0}, {910, -365}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::held::inCanvas(c.pointer, c.offset, {1920, 1080}, {100, 100}, 250),
                  c.expected)
            << c.name;
    // Larger than the canvas: the low bound wins.
    EXPECT_EQ(game::held::inCanvas({0, 0}, {0, 0}, {100, 100}, {300, 100}, 0).x, 100);
}

// The function gets the centre alone, so the bounds hold for a centre, whatever the item's size.
// Each axis is held by itself: from the hint button just x changes, from the back button both do.
// A point on the bounds is left as it is.
TEST(HeldItem, InFreeAreaKeepsTheCentreClearOfTheHudAndBanner) {
    // x in -680..680, y in -415..330: the back (-840, 425), hint (-840, 220) and settings
    // (840, 425) buttons and the banner's band lie outside.
    struct Case {
        const char* name;
        glm::vec2 centre, expected;
    };
    const Case cases[] = {
        {"inside", {100, -200}, {100, -200}},
        {"on the back button", {-840, 425}, {-680, 330}},
        {"on the hint button", {-840, 220}, {-680, 220}},
        {"on the settings button", {840, 425}, {680, 330}},
        {"on the banner", {0, -520}, {0, -415}},
        {"on the edges", {680, -415}, {680, -415}},
    };
    for (const Case& c : cases) EXPECT_EQ(game::held::inFreeArea(c.centre), c.expected) << c.name;
}

TEST(HeldItem, ARefusedItemGoesToTheNearestSpotClearOfEveryPlace) {
    using game::held::Box;
    // Spots keep kClearGap (12) and half a unit from a place's edge.
    struct Case {
        const char* name;
        glm::vec2 from, item;
        std::vector<Box> places;
        glm::vec2 expected;
    };
    // In the third case up is nearer, 112.5 against 122.5, but y would be 442.5, past the limit of
    // 330. In the fourth, 162.5 lands on the second place, so the spot is counted from that one:
    // 210 + 100 + 50 + 12.5 = 372.5. In the last, the ways out are at x ±762.5 and y 422.5 or
    // -502.5, all outside.
    const Case cases[] = {
        {"clear already: stays", {300, 0}, {100, 100}, {{{0, 0}, {200, 200}}}, {300, 0}},
        {"the nearest side", {30, 0}, {100, 100}, {{{0, 0}, {200, 200}}}, {162.5f, 0}},
        {"up would leave the free area",
         {40, 330},
         {100, 60},
         {{{0, 300}, {200, 200}}},
         {162.5f, 330}},
        {"past the neighbour it would land on",
         {150, 0},
         {100, 100},
         {{{0, 0}, {200, 600}}, {{210, 0}, {200, 600}}},
         {372.5f, 0}},
        {"nowhere clear: stays, in the free area",
         {0, 300},
         {100, 100},
         {{{0, -40}, {1400, 800}}},
         {0, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::held::nearestSpotOutside(c.from, c.item, c.places), c.expected) << c.name;
    // On an upright canvas the upright free area holds: up, past the landscape one, is taken;
    // sideways, past the narrower canvas's edge, is not.
    const Case upright[] = {
        {"up, in the upright free area",
         {0, 380},
         {100, 100},
         {{{0, 300}, {800, 200}}},
         {0, 462.5f}},
        {"not off the narrow canvas: down instead",
         {330, 0},
         {200, 100},
         {{{300, 0}, {300, 400}}},
         {330, -262.5f}},
    };
    // The last argument is the canvas size. In the second case right would be x = 562.5, past the
    // half width of 540, and left costs 292.5. Up and down both cost 262.5, and the lower spot is
    // the one expected.
    for (const Case& c : upright)
        EXPECT_EQ(game::held::nearestSpotOutside(c.from, c.item, c.places, {1080, 1920}),
                  c.expected)
            << c.name;
}

TEST(LevelChecks, OverlapDepthIsTheLeastOverlapAlongAnyEdgeOfEitherRectangle) {
    // Corners of a turned square, in order round its edge: u is the direction of one side, v the
    // same turned by 90 degrees.
    auto square = [](glm::vec2 c, float side, float degrees) {
        float r = glm::radians(degrees);
        glm::vec2 u(std::cos(r), std::sin(r)), v(-u.y, u.x);
        float h = side / 2;
        return std::array<glm::vec2, 4>{c - u * h - v * h, c + u * h - v * h, c + u * h + v * h,
                                        c - u * h + v * h};
    };
    struct Case {
        const char* name;
        glm::vec2 other;
        float degrees, expected;
    };
    // The turned cases need the diamond's own edges. At (115, 115) its tip reaches x = 44.3,
    // inside the square's 50, so along x and y the two seem to overlap; along the diagonal the
    // centres are 162.6 apart and the halves add up to 120.7, so they are apart. At (0, 110) the
    // overlap is 50 + 70.7 - 110 = 10.7.
    const Case cases[] = {
        {"apart", {150, 0}, 0, 0},
        {"edges touching", {100, 0}, 0, 0},
        {"overlapping by 10 sideways", {90, 0}, 0, 10},
        {"the least of both ways", {80, 95}, 0, 5},
        // A diamond whose corner only reaches into the square's corner gap: apart.
        {"turned, corner in the gap", {115, 115}, 45, 0},
        {"turned, corner inside", {0, 110}, 45, 50 * std::sqrt(2.f) + 50 - 110},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(game::overlapDepth(square({0, 0}, 100, 0), square(c.other, 100, c.degrees)),
                    c.expected, 1e-3)
            << c.name;
}

TEST(PileRule, ItemsInABinOrAJarLieApartAndTheJarsHeapStaysInsideTheGlass) {
    // Two sorted items never share a spot, and each is turned.
    for (int k = 0; k < 8; ++k)
        for (int j = 0; j < k; ++j)
            EXPECT_GT(glm::length(game::sorting::pileSpot(k).at - game::sorting::pileSpot(j).at),
                      15)
                << k << " and " << j;
    // Jar and item sizes are full widths and heights, and spots are measured from the jar's
    // centre. For the 150 x 84 item a spot may be at most 50 to either side and 108 up or down.
    const glm::vec2 jar{250, 300};
    for (glm::vec2 item : {glm::vec2(150, 84), glm::vec2(100, 120)}) {
        float lowest = -INFINITY;
        for (int k = 0; k < 6; ++k) {
            game::containers::Spot spot = game::containers::heapSpot(k, jar, item);
            SCOPED_TRACE(k);
            EXPECT_LE(std::abs(spot.at.x) + item.x / 2, jar.x / 2);
            EXPECT_LE(spot.at.y + item.y / 2, jar.y / 2);
            EXPECT_GE(spot.at.y - item.y / 2, -jar.y / 2);
            // Compares each even spot with the even one before it. The odd spots are checked
            // against the glass but not for height, and the small allowance lets two even spots be
            // equally high.
            if (k % 2 == 0) {
                EXPECT_GT(spot.at.y, lowest - 1e-3) << "the heap grows upwards";
                lowest = spot.at.y;
            }
        }
    }
}

// --- the sorting kinds' rules on small levels ---------------------------------------------------

class SortingKindsTest : public MechanicsTest {
  protected:
    // A bare node with a name and children and no rect or components, for the levels' containers.
    static Json group(const std::string& name, Json children = Json::array()) {
        return {{"name", name}, {"children", children}};
    }
    // A braced list of children is always a list: a one-element `Json{x}` is x itself under
    // clang but a list under GCC.
    static Json group(const std::string& name, std::initializer_list<Json> children) {
        Json list = Json::array();
        for (const Json& c : children) list.push_back(c);
        return group(name, list);
    }
    // The controller as in MechanicsTest, and `root` built under the canvas as the level.
    void build(const Json& levelRoot) {
        Node* cam = this->root("Main Camera");
        cam->addComponent<engine::Camera>();
        gc = cam->addComponent<GameController>();
        gc->setEnabled(false);
        canvas = this->root("Canvas");
        canvas->addComponent<engine::Canvas>();
        engine::Template t;
        t.path = t.file = "sorting level";
        t.root = levelRoot;
        engine::LoadReport report;
        level = engine::instantiate(t, canvas, &report);
        ASSERT_NE(level, nullptr) << report.text();
        ASSERT_TRUE(report.ok()) << report.text();
        gc->levelNode = level;
        gc->ChildReference = level->child(0);
        // A total far above what these tests count, so that a full shelf or jar does not finish
        // the level.
        gc->TotalObj = 99;
        frames(1);
    }
};

// Two checks are told apart: `AreSame` compares the first three items, while `complete` also needs
// their number to match the slots. A, A, A, B passes the first and fails the second.
TEST_F(SortingKindsTest, AShelfCountsOnlyWithExactlyItsSlotsOfOneKind) {
    // Three slots, then the items of each case in order of arrival.
    struct Case {
        const char* name;
        std::vector<std::string> items;
        bool same, complete;
    };
    const Case cases[] = {
        {"two of a kind and one other", {"A", "A", "B"}, false, false},
        {"three of a kind", {"A", "A", "A"}, true, true},
        {"not full", {"A", "A"}, false, false},
        // The test of the first three still holds, but a fourth item spoils the shelf.
        {"one too many", {"A", "A", "A", "B"}, true, false},
    };
    Json slots = Json::array();
    for (int i = 0; i < 3; ++i)
        slots.push_back(quad("slot " + std::to_string(i), {-180.f + 180.f * i, 0},
                             {{{"type", "SameItemSort.ItemDrop"}}}));
    // The slots are the shelf's first three children, so the items of a case begin at child 3.
    build(group("L", {group("Shelves", {group("Wall", {group("Shelf", slots)})}),
                      group("Item Container")}));
    Node* shelf = level->find("Shelves/Wall/Shelf");
    auto* rule = shelf->child(0)->getComponent<game::SameItemSort::ItemDrop>();
    // Each case begins by removing children from index 3 on, which takes the last case's items off
    // and keeps the slots.
    for (const Case& c : cases) {
        while (shelf->childCount() > 3) shelf->child(3)->destroyNowInternal();
        // The items are bare nodes without components: their name is what makes them a kind.
        for (const std::string& name : c.items) shelf->addChild(name);
        EXPECT_EQ(rule->AreSame(shelf), c.same) << c.name;
        EXPECT_EQ(rule->complete(*shelf), c.complete) << c.name;
    }
}

// The jars have one configuration and differ in the name they start with. A jar is counted on the
// controller when it becomes full and uncounted when an item leaves it; the name matters just when
// the last item goes.
TEST_F(SortingKindsTest, AContainerCountsOnceWhileFullAndOnlyEmptyOnesGiveTheirNameBack) {
    Json jar = Json::object({{"type", "ContainerDrop"}, {"ChildCount", 3}, {"boundary", 100}});
    build(group("L",
                {group("Jars", {group("Shelf", {quad("candy", {-300, 0}, Json::array({jar})),
                                                quad("Empty", {300, 0}, Json::array({jar}))})})}));
    Node* named = level->find("Jars/Shelf/candy");
    Node* empty = level->find("Jars/Shelf/Empty");
    auto* drop = named->getComponent<game::ContainerDrop>();
    // Children added directly do not go through a drop, so the jar has to be told to look again by
    // `recount`.
    for (int i = 0; i < 3; ++i) named->addChild("candy");
    drop->recount();
    drop->recount();  // found full again: no second count
    EXPECT_EQ(gc->getSetObjs(), 1);
    EXPECT_TRUE(drop->counted());
    // Leaving a full jar of three uncounts it.
    drop->release(*named->child(2));
    // `release` is called while the item is still a child and gets the leaving item as its
    // argument; the node is destroyed after that. The same order is kept for the others below.
    named->child(2)->destroyNowInternal();
    EXPECT_EQ(gc->getSetObjs(), 0);
    // A named jar keeps its name when its last item leaves; one that began "Empty" gets it back.
    drop->release(*named->child(1));
    named->child(1)->destroyNowInternal();
    drop->release(*named->child(0));
    named->child(0)->destroyNowInternal();
    EXPECT_EQ(named->name(), "candy");
    // Stands in for what the first item does to a jar named "Empty": the jar takes on the item's
    // kind. The release must bring back the name it had at the start, not the one it has now.
    empty->setName("cookie");
    Node* cookie = empty->addChild("cookie");
    empty->getComponent<game::ContainerDrop>()->release(*cookie);
    EXPECT_EQ(empty->name(), "Empty");
    EXPECT_EQ(gc->getSetObjs(), 0);
}

// Builds each level of the catalogue and asks every mechanic whether it plays it. With none the
// level could not be played, and with two both would act on the same touches, so a new mechanic's
// `plays` must not overlap another's.
TEST_F(MechanicsTest, EveryLevelOfTheCatalogueIsPlayedByExactlyOneMechanic) {
    for (int model = 0; model < game::GlobalValues::LeftPuzzleModels; ++model) {
        auto templ = eng().resources().templ("Diveri Zevo/" + std::to_string(model));
        ASSERT_TRUE(templ) << model;
        // Each level gets a root of its own. No frame is run, so `plays` has to decide from the
        // nodes and components as built.
        Node* built = engine::instantiate(*templ, root("Holder " + std::to_string(model)));
        ASSERT_NE(built, nullptr) << model;
        int playing = 0;
        // `plays` gives a bool, which adds 1 for each mechanic that claims the level.
        for (const game::Mechanic* m : game::mechanics()) playing += m->plays(*built);
        EXPECT_EQ(playing, 1) << "model " << model;
    }
}

// --- the seam ------------------------------------------------------------------------------------

// A mechanic reaches the level only through LevelPlay: nothing in game/mechanics/ includes the
// controller's folder (game/play/) or any other but the game's state.
TEST(MechanicSeam, MechanicsIncludeOnlyTheirOwnFolderTheSeamAndTheGameState) {
    namespace fs = std::filesystem;
    // Matches quoted includes that begin with game/ and captures the path; engine and library
    // headers do not match and so are free. The raw string needs its own delimiter because the
    // pattern contains a bracket followed by a quote, which would end a plain one.
    const std::regex include(R"re(^\s*#\s*include\s+"(game/[^"]+)")re");
    const fs::path root = fs::path(NEATLY_TEST_DIR).parent_path() / "game" / "mechanics";
    ASSERT_TRUE(fs::is_directory(root));
    int files = 0;
    for (auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            const std::string to = m[1].str();
            // `rfind` with position 0 looks at the start of the string alone, so this is a test
            // for a prefix.
            EXPECT_TRUE(to.rfind("game/mechanics/", 0) == 0 || to.rfind("game/state/", 0) == 0 ||
                        to == "game/game_types.h")
                << entry.path().lexically_relative(root) << " includes " << to;
        }
    }
    // Without this the test would also pass on a nearly empty folder, having checked nothing.
    EXPECT_GT(files, 40);
}

// --- sorting, buttons, side zones ----------------------------------------------------------------

TEST(SortingRule, ABinTakesOnlyItsOwnKindNamedExactly) {
    // The comparison is exact in case and spacing, so a kind must be spelt the same on bin and
    // item; an empty name matches no bin here.
    struct Case {
        const char* bin;
        const char* item;
        bool takes;
    } cases[] = {
        {"apple", "apple", true},   {"apple", "pear", false},   {"apple", "Apple", false},
        {"apple", "apple ", false}, {"apple", "Placed", false}, {"apple", "", false},
        {"Placed", "Placed", true},  // no bin is named so: the level check keeps kinds apart
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::sorting::binTakes(c.bin, c.item), c.takes) << c.bin << " / " << c.item;
}

TEST(ButtonRule, EachEntryShowsTheNextPictureThenTheNextCountsItOnce) {
    using E = game::buttons::Entry;
    // Three pictures, starting at the first: two entries show stages 1 and 2, the third counts.
    const int stages = 3;
    // The index is that of the next picture to show, so it starts at 1 while picture 0 is on view.
    // Two entries move it to 3, equal to the number of stages, and the next entry counts.
    int index = 1;
    bool completed = false;
    std::vector<E> seen;
    std::vector<int> left;
    for (int entry = 0; entry < 5; ++entry) {
        // Read before the entry is applied. While the button is not completed it is the pictures
        // still to come plus the entry that counts: 3 - 1 + 1 = 3 at the start.
        left.push_back(game::buttons::entriesLeft(index, stages, completed));
        E what = game::buttons::entry(index, stages, completed);
        seen.push_back(what);
        // The rule just says what an entry does; index and flag belong to the caller, which must
        // update them or the same answer would come again.
        if (what == E::NextStage) ++index;
        if (what == E::Counted) completed = true;
    }
    EXPECT_EQ(seen,
              (std::vector<E>{E::NextStage, E::NextStage, E::Counted, E::Nothing, E::Nothing}));
    EXPECT_EQ(left, (std::vector<int>{3, 2, 1, 0, 0}));
    // A button with no pictures, or one already showing its cleanest, counts at the first entry.
    EXPECT_EQ(game::buttons::entry(1, 0, false), E::Counted);
    EXPECT_EQ(game::buttons::entry(3, 3, false), E::Counted);
    // An index past the pictures still leaves the one counting entry, not a negative number.
    EXPECT_EQ(game::buttons::entriesLeft(7, 3, false), 1) << "an index past the end";
}

// The zone's name must be exactly "Left" or "Right"; a lower-case letter or a trailing space makes
// it another zone. `counted` then stops a second touch from counting the same item again.
TEST(SideZoneRule, OnlyTheFirstTouchOfALeftOrRightZoneCounts) {
    struct Case {
        const char* zone;
        bool counted, counts;
    } cases[] = {
        {"Left", false, true},  {"Right", false, true},   {"Left", true, false},
        {"Right", true, false}, {"left", false, false},   {"Middle", false, false},
        {"", false, false},     {"Right ", false, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::sides::counts(c.zone, c.counted), c.counts)
            << c.zone << (c.counted ? " (counted)" : "");
}

// --- cleaning -----------------------------------------------------------------------------------

TEST(StainRule, EachWipeTakesATenthAndTheWipeThatLeavesNothingVisibleCleansIt) {
    // A quarter goes 0.25, 0.15, 0.05 and is clean at the third wipe, so a remainder smaller than
    // one step still costs a wipe. An alpha of 1/1024 is too faint to see and needs none.
    struct Case {
        const char* name;
        float alpha;
        int wipes;
    };
    // In single precision 0.3 - 0.1 - 0.1 - 0.1 leaves 2e-8: invisible, and clean at the third.
    const Case cases[] = {
        {"full", 1.0f, 10},
        {"a quarter", 0.25f, 3},
        {"0.3", 0.3f, 3},
        {"0.7", 0.7f, 7},
        {"one step", 0.1f, 1},
        {"already clean", 0.f, 0},
        {"invisible", 1.f / 1024.f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(game::stain::wipesToClean(c.alpha), c.wipes);
    }
    EXPECT_FLOAT_EQ(game::stain::wiped(1.f), 0.9f);
    // Compared exactly, since a leftover of 2e-8 would look clean and yet keep the stain from
    // being counted as done.
    EXPECT_EQ(game::stain::wiped(0.3f - 0.1f - 0.1f), 0.f);  // cleaned outright, not 2e-8
    EXPECT_EQ(game::stain::wiped(0.f), 0.f);
}

TEST(ClothRule, OnlyADraggedClothWipesAndItFollowsTheFingerInCanvasUnits) {
    // The first argument is whether a drag is under way, the second whether the cloth is what is
    // dragged; both are needed.
    EXPECT_TRUE(game::cloth::wipes(true, true));
    EXPECT_FALSE(game::cloth::wipes(false, true)) << "pressed, not yet moved";
    EXPECT_FALSE(game::cloth::wipes(true, false)) << "another item dragged";
    EXPECT_FALSE(game::cloth::wipes(false, false)) << "a bare hover";
    // Screen movement is divided by the canvas scale: at a scale of 2, 30 pixels are 15 canvas
    // units. A scale of zero or NaN leaves the movement unchanged, where a division would send the
    // cloth to an infinite or undefined position.
    EXPECT_EQ(game::canvasUnits({30, -12}, 2.f), glm::vec2(15, -6));
    EXPECT_EQ(game::canvasUnits({30, -12}, 0.5f), glm::vec2(60, -24));
    EXPECT_EQ(game::canvasUnits({30, -12}, 0.f), glm::vec2(30, -12)) << "no canvas scale yet";
    EXPECT_EQ(game::canvasUnits({30, -12}, std::nanf("")), glm::vec2(30, -12));
}

// The choice rests on the two ModelInfo flags: each level here has both children, yet a
// second-object level without `isReference` gives null. Callers must therefore expect null.
TEST_F(MechanicsTest, WhatPopsInIsTheItemGroupsOrThePlacesOfASecondObjectLevel) {
    struct Case {
        const char* name;
        bool second, reference;
        int child;  // -1: nothing
    } cases[] = {
        {"items", false, true, 0},
        {"places", true, true, 1},
        {"second object without places", true, false, -1},
        {"items without places", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* lvl = root(c.name);
        auto* info = lvl->addComponent<game::ModelInfo>();
        info->isSecondObj = c.second;
        info->isReference = c.reference;
        // The order counts: the expected index 0 is the items, 1 the places.
        lvl->addChild("Items");
        lvl->addChild("Places");
        EXPECT_EQ(game::popInRoot(*lvl), c.child < 0 ? nullptr : lvl->child(c.child));
    }
}

// --- click rotation ------------------------------------------------------------------------------

TEST(ClickRotateRule, UprightAtAWholeTurnWhicheverWayItIsRead) {
    struct Case {
        const char* name;
        float degrees;
        bool upright;
        int clicks;  // to upright, -1: never
    };
    // One click adds 30 degrees. From 270 it takes three to reach 360, from 30 eleven, and -90 is
    // the same as 270. At 15 the clicks go 45, 75 and so on past every whole turn, hence -1. Being
    // 0.2 off is still upright, being 1 degree off is not.
    const Case cases[] = {
        {"zero", 0.f, true, 0},
        {"a whole turn", 360.f, true, 0},
        {"just below a turn", 359.9f, true, 0},
        {"just below zero", -0.2f, true, 0},
        {"two turns", 720.f, true, 0},
        {"one click short", 330.f, false, 1},
        {"a quarter", 270.f, false, 3},
        {"minus a quarter", -90.f, false, 3},
        {"a click past", 30.f, false, 11},
        {"upside down", 180.f, false, 6},
        {"off the grid", 15.f, false, -1},
        {"one degree off", 1.f, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(game::clickrotate::isUpright(c.degrees), c.upright);
        EXPECT_EQ(game::clickrotate::clicksToUpright(c.degrees), c.clicks);
    }
    // Angles are brought into the range above -180 up to and including 180: 210 becomes 210 - 360
    // = -150, and the two names for a half turn both become 180.
    EXPECT_FLOAT_EQ(game::clickrotate::wrapped(210.f), -150.f);
    EXPECT_FLOAT_EQ(game::clickrotate::wrapped(180.f), 180.f);
    EXPECT_FLOAT_EQ(game::clickrotate::wrapped(-180.f), 180.f);
}

// Based on the plain engine fixture, since the component needs a scene and time but no level,
// canvas or controller.
class RotateSelfTest : public test::EngineTest {};

TEST_F(RotateSelfTest, SpinsCounterClockwiseAt35DegreesASecondFromItsStartAngle) {
    Node* sun = eng().scene().createRoot("Sun");
    sun->setLocalEulerAngles(glm::vec3(0, 0, 20));
    sun->addComponent<game::RotateSelf>();
    frames(1);  // the first frame takes the start angle and turns it by one frame
    float first = sun->localEulerAngles().z;
    // One frame is a sixtieth of a second, so the first turn is 35 / 60, about 0.58 degrees, added
    // to the 20 the node was given.
    EXPECT_NEAR(first, 20 + 35.f / 60, 0.01);
    seconds(2);
    EXPECT_NEAR(sun->localEulerAngles().z, first + 70, 0.05);
    seconds(10);  // past a whole turn: read back within one
    // Twelve seconds after the first reading the turn is 12 x 35 = 420 degrees. From 20.58 that is
    // 440.58, read back as 80.58. The tolerance is wider here because hundreds of small steps add
    // up their rounding.
    EXPECT_NEAR(sun->localEulerAngles().z, std::fmod(first + 420, 360.f), 0.1);
}
