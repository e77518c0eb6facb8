/*
 * Drives the engine's event system with queued pointer input and checks which nodes receive which
 * events, and in what order. A test builds boxes under one canvas, attaches small recording
 * behaviours that share a log, sends pointer events one per frame, and compares the log with the
 * expected sequence. Ray casts decide what lies under the pointer; from that node the search for a
 * handler goes up through the parents. The tests cover drags, clicks, hovering, ray cast filters,
 * several pointers, and nodes that vanish while pressed.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/node.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/input/pointer_events.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/scroll_rect.h"
#include "support/engine_fixture.h"

using engine::Button;
using engine::Canvas;
using engine::CanvasGroup;
using engine::EventSystem;
using engine::Handle;
using engine::Image;
using engine::Node;
using engine::PointerEventData;
using engine::PointerInput;

namespace {

using Log = std::vector<std::string>;

// Records every pointer event it gets as "node:event". Optionally behaves like a held item of the
// game: lets rays through while pressed and follows the pointer while dragged.
class Probe : public engine::Behaviour,
              public engine::PointerDownHandler,
              public engine::PointerUpHandler,
              public engine::PointerClickHandler,
              public engine::PointerEnterHandler,
              public engine::PointerExitHandler,
              public engine::InitializePotentialDragHandler,
              public engine::BeginDragHandler,
              public engine::DragHandler,
              public engine::EndDragHandler,
              public engine::DropHandler {
  public:
    // May stay null, in which case nothing is recorded.
    Log* log = nullptr;
    // Needs a CanvasGroup on the same node, since the down and up handlers use it without a check.
    bool heldItem = false;
    std::string dropped;  // name of the dragged node at the last drop

    void note(const char* what) {
        if (log) log->push_back(name() + ":" + what);
    }
    void onPointerDown(PointerEventData&) override {
        note("down");
        // The item follows the pointer and would otherwise be hit itself, hiding the drop target
        // under it.
        if (heldItem) node()->getComponent<CanvasGroup>()->blocksRaycasts = false;
    }
    void onPointerUp(PointerEventData&) override {
        note("up");
        // Blocking is back on before the drop is delivered. The release tests still expect the
        // drop on the node below, so its target has to come from a ray cast made before this
        // handler runs.
        if (heldItem) node()->getComponent<CanvasGroup>()->blocksRaycasts = true;
    }
    void onPointerClick(PointerEventData&) override { note("click"); }
    void onPointerEnter(PointerEventData&) override { note("enter"); }
    void onPointerExit(PointerEventData&) override { note("exit"); }
    void onInitializePotentialDrag(PointerEventData&) override { note("initDrag"); }
    void onBeginDrag(PointerEventData&) override { note("beginDrag"); }
    void onDrag(PointerEventData& e) override {
        note("drag");
        // The pointer's screen position serves directly as the world position, which puts the
        // item's pivot under the pointer.
        if (heldItem) node()->setPosition({e.position, 0});
    }
    void onEndDrag(PointerEventData&) override { note("endDrag"); }
    void onDrop(PointerEventData& e) override {
        note("drop");
        // pointerDrag is still set during a drop, because the drag end comes after it.
        dropped = e.pointerDrag ? e.pointerDrag->name() : "";
    }
};

// Only pointer-down and click: a plain pressable thing.
class Clicker : public engine::Behaviour,
                public engine::PointerDownHandler,
                public engine::PointerClickHandler {
  public:
    // Must be set before the first event: unlike Probe, the handlers here write to it without a
    // null check.
    Log* log = nullptr;
    void onPointerDown(PointerEventData&) override { log->push_back(name() + ":down"); }
    void onPointerClick(PointerEventData&) override { log->push_back(name() + ":click"); }
};

// Only drag handlers (a scroll view's part).
class Dragger : public engine::Behaviour, public engine::DragHandler {
  public:
    Log* log = nullptr;
    void onDrag(PointerEventData&) override { log->push_back(name() + ":drag"); }
};

class EventSystemTest : public test::EngineTest {
  protected:
    // The base class sets up first; the canvas is then the common parent for the boxes of the
    // tests.
    void SetUp() override {
        test::EngineTest::SetUp();
        canvas = root("Canvas");
        canvas->addComponent<Canvas>();
    }

    // A node with an image, centred at (x, y) from the screen centre (scale 1 at 1920 x 1080).
    Node* box(Node* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
        // The image is what makes the box hittable: a node without an enabled one is passed over
        // by ray casts. The position is relative to the parent, so nested boxes add up.
        Node* n = parent->addChild(name);
        n->setSizeDelta(size);
        n->setAnchoredPosition(pos);
        n->addComponent<Image>();
        return n;
    }
    Probe* probe(Node* n) {
        auto* p = n->addComponent<Probe>();
        p->log = &log;
        return p;
    }
    // Turns an offset from the screen centre into screen coordinates, in the same units as box:
    // at(300, 0) is (1260, 540), the middle of a box placed at {300, 0} under the canvas.
    static glm::vec2 at(float x, float y) { return {960 + x, 540 + y}; }

    // Runs one frame per event, so the handlers have been called by the time this returns and a
    // test can check the log after any step. Pointer id 0 is the mouse; other ids act as fingers.
    void send(PointerInput::Kind kind, glm::vec2 p, int id = 0) {
        eng().input().queuePointer(kind, id, p);
        frames(1);
    }
    void down(glm::vec2 p, int id = 0) { send(PointerInput::Kind::Down, p, id); }
    void move(glm::vec2 p, int id = 0) { send(PointerInput::Kind::Move, p, id); }
    void up(glm::vec2 p, int id = 0) { send(PointerInput::Kind::Up, p, id); }

    // The log without enter/exit, which most tests do not look at.
    Log presses() const {
        Log out;
        for (auto& l : log)
            if (l.find(":enter") == std::string::npos && l.find(":exit") == std::string::npos)
                out.push_back(l);
        return out;
    }
    // Gives one node's events with the name cut off. The colon is part of the prefix, so that
    // asking for "Over" does not also pick up "OverChild:down".
    Log of(const std::string& node) const {
        Log out;
        for (auto& l : log)
            if (l.rfind(node + ":", 0) == 0) out.push_back(l.substr(node.size() + 1));
        return out;
    }

    Node* canvas = nullptr;
    Log log;
};

// Three moves give three drag events: the first one passes the drag threshold and brings both
// beginDrag and drag in the same frame. initDrag comes with the press, before it is known whether
// a drag will follow.
TEST_F(EventSystemTest, ReleaseAfterADragGoesUpThenDropThenDragEnd) {
    Node* target = box(canvas, "Target", {300, 0}, {200, 200});
    probe(target);
    Node* item = box(canvas, "Item", {0, 0}, {100, 100});
    item->addComponent<CanvasGroup>();
    probe(item)->heldItem = true;

    down(at(0, 0));
    move(at(50, 0));
    move(at(150, 0));
    move(at(300, 0));
    up(at(300, 0));

    // up comes before drop, so a held item can restore its state first, and endDrag comes last,
    // when the target has already had its say.
    EXPECT_EQ(presses(), (Log{"Item:down", "Item:initDrag", "Item:beginDrag", "Item:drag",
                              "Item:drag", "Item:drag", "Item:up", "Target:drop", "Item:endDrag"}));
    EXPECT_EQ(target->getComponent<Probe>()->dropped, "Item");
}

TEST_F(EventSystemTest, AHeldItemThatLetsRaysThroughShowsTheTargetUnderIt) {
    Node* target = box(canvas, "Target", {300, 0}, {200, 200});
    probe(target);
    Node* item = box(canvas, "Item", {0, 0}, {100, 100});
    item->addComponent<CanvasGroup>();
    probe(item)->heldItem = true;

    move(at(0, 0));
    down(at(0, 0));
    move(at(300, 0));  // the item comes along, but no longer blocks: the target is entered
    EXPECT_EQ(of("Target"), (Log{"enter"}));
    // exit stands before beginDrag: the hover state is brought up to date before the drag starts.
    // The item loses the hover without having moved, because its group stopped blocking at the
    // press.
    EXPECT_EQ(of("Item"), (Log{"enter", "down", "initDrag", "exit", "beginDrag", "drag"}));
    // The target covers 200 to 400 across, so 600 is well clear of it.
    move(at(600, 0));  // off the target, still dragging
    EXPECT_EQ(of("Target"), (Log{"enter", "exit"}));
    move(at(300, 0));
    up(at(300, 0));
    // The drop brings no further enter or exit in its frame, although the item blocks rays again
    // by then.
    EXPECT_EQ(of("Target"), (Log{"enter", "exit", "enter", "drop"}));
}

// A click is due when the release hits the object that took the press and no drag has begun in
// between.
TEST_F(EventSystemTest, ClickNeedsTheSameObjectAndNoDrag) {
    struct Case {
        const char* what;
        // True puts a Probe on A, which has all the handlers; false puts a Clicker there, which
        // has no drag handlers, so a slide across it stays a possible click.
        bool draggable;                // the pressed node also takes drags
        std::vector<glm::vec2> moves;  // while held
        glm::vec2 release;
        // Drag events are filtered out before the comparison, but a drop remains.
        Log expected;
    };
    // The wobble to (6, 6) is about 8.5 units long and still counts as a tap, while 60 units start
    // a drag. In the last case A does not let rays through, so it lies under the pointer at the
    // release and receives its own drop; coming back to the start does not bring the click back.
    const std::vector<Case> cases = {
        {"tap", false, {}, at(0, 0), {"A:down", "A:click"}},
        {"slide within, no drag handler", false, {at(40, 0)}, at(40, 0), {"A:down", "A:click"}},
        {"released on another", false, {at(300, 0)}, at(300, 0), {"A:down"}},
        {"released on nothing", false, {}, at(800, 400), {"A:down"}},
        {"wobble under the threshold", true, {at(6, 6)}, at(6, 6), {"A:down", "A:up", "A:click"}},
        {"drag and back", true, {at(60, 0), at(0, 0)}, at(0, 0), {"A:down", "A:up", "A:drop"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        for (auto& ch : canvas->children()) ch->destroy();
        // destroy takes effect at the end of a frame. Without this one, the boxes of the previous
        // case would still be there to be hit.
        frames(1);
        Node* a = box(canvas, "A", {0, 0}, {200, 200});
        Node* b = box(canvas, "B", {300, 0}, {200, 200});
        b->addComponent<Clicker>()->log = &log;
        if (c.draggable) {
            probe(a);
        } else {
            a->addComponent<Clicker>()->log = &log;
        }
        down(at(0, 0));
        for (auto p : c.moves) move(p);
        // The release carries its own position. In the "released on nothing" case no move comes
        // before it, so the ray has to be cast where the pointer is lifted, not where it was last
        // seen.
        up(c.release);
        Log got;
        // Both spellings are needed: "drag" catches the plain event, "Drag" catches initDrag,
        // beginDrag and endDrag.
        for (auto& l : presses())
            if (l.find("drag") == std::string::npos && l.find("Drag") == std::string::npos)
                got.push_back(l);
        EXPECT_EQ(got, c.expected);
    }
}

// An event goes to the nearest node, from the hit one upwards, that has a handler for it, and
// there to all its handlers of that kind.
TEST_F(EventSystemTest, HandlersAreFoundFromTheHitNodeUp) {
    Node* panel = box(canvas, "Panel", {0, 0}, {600, 400});
    probe(panel);
    box(panel, "Plain", {-150, 0}, {100, 100});  // no handlers of its own
    Node* own = box(panel, "Own", {150, 0}, {100, 100});
    probe(own);
    own->addComponent<Clicker>()->log = &log;  // a second handler on the same node

    down(at(-150, 0));
    up(at(-150, 0));
    // Plain has nothing to offer, so its parent gets the whole press as if it had been hit itself.
    EXPECT_EQ(presses(), (Log{"Panel:down", "Panel:initDrag", "Panel:up", "Panel:click"}));

    log.clear();
    down(at(150, 0));
    up(at(150, 0));
    // Probe and Clicker both answer down and click, which doubles those entries; up and initDrag
    // come from the Probe alone. Panel gets nothing, since the search stopped at Own.
    EXPECT_EQ(presses(),
              (Log{"Own:down", "Own:down", "Own:initDrag", "Own:up", "Own:click", "Own:click"}));
}

// The press is given to the nearest down handler, or to the nearest click handler if there is no
// down handler. The click at release goes through when its handler's node is the one that holds
// the press.
TEST_F(EventSystemTest, APressWithoutADownHandlerGoesToTheClickHandler) {
    struct ClickOnly : engine::Behaviour, engine::PointerClickHandler {
        Log* log;
        void onPointerClick(PointerEventData&) override { log->push_back(name() + ":click"); }
    };
    struct DownOnly : engine::Behaviour, engine::PointerDownHandler {
        Log* log;
        void onPointerDown(PointerEventData&) override { log->push_back(name() + ":down"); }
    };
    Node* outer = box(canvas, "Outer", {0, 0}, {400, 400});
    outer->addComponent<ClickOnly>()->log = &log;
    Node* inner = box(outer, "Inner", {0, 0}, {100, 100});
    auto* downOnly = inner->addComponent<DownOnly>();
    downOnly->log = &log;

    // The press belongs to the down handler below, so the click handler above gets no click.
    down(at(0, 0));
    // Inner holds the press while the click handler sits on Outer. The two differ, so the release
    // below brings no click.
    EXPECT_EQ(eng().events().currentPressed(), inner);
    up(at(0, 0));
    EXPECT_EQ(presses(), (Log{"Inner:down"}));

    // Without a down handler the press goes to the click handler.
    downOnly->setEnabled(false);
    log.clear();
    down(at(0, 0));
    // A disabled behaviour does not count as a handler, so the search for a down handler finds
    // nothing and the press falls to Outer.
    EXPECT_EQ(eng().events().currentPressed(), outer);
    up(at(0, 0));
    EXPECT_EQ(presses(), (Log{"Outer:click"}));
}

TEST_F(EventSystemTest, RayCastsFollowDrawingOrderAndTheirFilters) {
    Node* back = box(canvas, "Back", {0, 0}, {800, 600});
    Node* front = box(canvas, "Front", {0, 0}, {200, 200});
    Node* child = box(back, "Child", {0, 0}, {100, 100});  // under Front: Front is drawn later
    auto& ev = eng().events();
    EXPECT_EQ(ev.raycast(at(0, 0)), front);
    // Topmost first: siblings added later lie over earlier ones with their whole subtrees, and a
    // child lies over its parent. That puts Child above Back but below Front.
    EXPECT_EQ(ev.raycastAll(at(0, 0)), (std::vector<Node*>{front, child, back}));

    // A later canvas is drawn over, and a higher sorting order over that.
    Node* top = root("Top");
    top->addComponent<Canvas>();
    Node* cover = box(top, "Cover", {0, 0}, {50, 50});
    EXPECT_EQ(ev.raycast(at(0, 0)), cover);
    // The sorting order outweighs the order of creation: 5 beats the 0 of the later canvas.
    canvas->getComponent<Canvas>()->sortingOrder = 5;
    EXPECT_EQ(ev.raycast(at(0, 0)), front);
    // Puts Cover on top again, which the checks below start from.
    canvas->getComponent<Canvas>()->sortingOrder = 0;

    // One way to take Cover out of the ray's path, and the step that brings it back. The cases
    // share one scene, so undo has to restore it fully before the next one runs.
    struct Filter {
        const char* what;
        std::function<void()> apply, undo;
    };
    // The group case adds a CanvasGroup to Top, and its undo leaves that component in place,
    // merely blocking again. The check after the loop fetches the same group, so this case must
    // have run by then.
    const std::vector<Filter> filters = {
        {"not a ray cast target", [&] { cover->getComponent<Image>()->raycastTarget = false; },
         [&] { cover->getComponent<Image>()->raycastTarget = true; }},
        {"image disabled", [&] { cover->getComponent<Image>()->setEnabled(false); },
         [&] { cover->getComponent<Image>()->setEnabled(true); }},
        {"node inactive", [&] { cover->setActive(false); }, [&] { cover->setActive(true); }},
        {"group lets rays by", [&] { top->addComponent<CanvasGroup>()->blocksRaycasts = false; },
         [&] { top->getComponent<CanvasGroup>()->blocksRaycasts = true; }},
        {"canvas disabled", [&] { top->getComponent<Canvas>()->setEnabled(false); },
         [&] { top->getComponent<Canvas>()->setEnabled(true); }},
    };
    for (auto& f : filters) {
        SCOPED_TRACE(f.what);
        f.apply();
        // With Cover out of the way the ray reaches the next box down, which belongs to the other
        // canvas.
        EXPECT_EQ(ev.raycast(at(0, 0)), front);
        f.undo();
        EXPECT_EQ(ev.raycast(at(0, 0)), cover);
    }
    // A group that lets rays by, disabled, blocks again.
    top->getComponent<CanvasGroup>()->blocksRaycasts = false;
    // A disabled group has no say at all, so its blocksRaycasts = false stops counting.
    top->getComponent<CanvasGroup>()->setEnabled(false);
    EXPECT_EQ(ev.raycast(at(0, 0)), cover);
}

// The first press shows the normal case: the child on top takes it, and neither its parent nor the
// box behind hears of it. With the group on Over set to let rays by, Over and its child are both
// skipped, though the group sits on the parent alone.
TEST_F(EventSystemTest, CanvasGroupThatDoesNotBlockPassesThePressOn) {
    Node* under = box(canvas, "Under", {0, 0}, {400, 400});
    under->addComponent<Clicker>()->log = &log;
    Node* over = box(canvas, "Over", {0, 0}, {400, 400});
    over->addComponent<Clicker>()->log = &log;
    Node* overChild = box(over, "OverChild", {0, 0}, {100, 100});
    overChild->addComponent<Clicker>()->log = &log;

    down(at(0, 0));
    up(at(0, 0));
    EXPECT_EQ(presses(), (Log{"OverChild:down", "OverChild:click"}));

    log.clear();
    over->addComponent<CanvasGroup>()->blocksRaycasts = false;  // the whole subtree lets rays by
    down(at(0, 0));
    up(at(0, 0));
    EXPECT_EQ(presses(), (Log{"Under:down", "Under:click"}));
}

// 16 x 16 picture, opaque inside a circle and transparent in its corners.
std::shared_ptr<engine::Sprite> writeCornerPicture(const std::filesystem::path& file) {
    // RGBA32 fixes the byte order in memory to red, green, blue, alpha on any machine, which the
    // writes to p[0] to p[3] rely on.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA32);
    EXPECT_NE(s, nullptr);
    auto* px = static_cast<std::uint8_t*>(s->pixels);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Rows are stepped by pitch, which may be larger than 16 · 4 bytes.
            std::uint8_t* p = px + y * s->pitch + x * 4;
            // Measured from pixel centres to the middle of the picture. Pixel (0, 0) gives 7.5² +
            // 7.5² = 112.5, more than 64, so it is clear; pixel (7, 0) gives 0.5² + 7.5² = 56.5
            // and is opaque.
            float dx = x + 0.5f - 8, dy = y + 0.5f - 8;
            p[0] = 200, p[1] = 40, p[2] = 40;
            p[3] = dx * dx + dy * dy <= 64 ? 255 : 0;
        }
    // EXPECT rather than ASSERT here, because ASSERT can be used just in functions that return
    // void.
    EXPECT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
    SDL_FreeSurface(s);

    auto sprite = std::make_shared<engine::Sprite>();
    std::string error;
    // Reads the file back through the engine's own decoder, so the ray casts test against alpha
    // that has been through a real PNG.
    EXPECT_TRUE(engine::Resources::decodePng(file, sprite->pixelSize, sprite->rgba, error))
        << error;
    sprite->name = "corners";
    sprite->size = glm::vec2(sprite->pixelSize);
    return sprite;
}

TEST_F(EventSystemTest, AlphaThresholdLetsTransparentCornersThrough) {
    auto sprite = writeCornerPicture(dataDir_ / "corners.png");
    ASSERT_EQ(sprite->pixelSize, glm::ivec2(16, 16));
    Node* back = box(canvas, "Back", {0, 0}, {800, 800});
    // 160 units for 16 pixels: one picture pixel covers 10 x 10 units.
    Node* round = box(canvas, "Round", {0, 0}, {160, 160});
    Image* img = round->getComponent<Image>();
    img->sprite = sprite;
    auto& ev = eng().events();

    // The corner point lies 5 units inside both edges, in the middle of the corner pixel, which is
    // clear. The rim point is as close to one edge but halfway along it, where the circle is
    // opaque.
    const glm::vec2 corner = at(-75, 75), centre = at(0, 0), rim = at(0, -75);
    EXPECT_EQ(ev.raycast(corner), round);  // no threshold: the whole rectangle
    // Any value above 0 and up to 1 would divide this picture the same way, since its alpha is
    // either 0 or 255.
    img->alphaHitTestMinimumThreshold = 0.5f;
    EXPECT_EQ(ev.raycast(corner), back);
    EXPECT_EQ(ev.raycast(centre), round);
    EXPECT_EQ(ev.raycast(rim), round);
    for (glm::vec2 c : {at(-75, -75), at(75, -75), at(75, 75)}) EXPECT_EQ(ev.raycast(c), back);

    // The test turns with the node.
    round->setLocalEulerAngles({0, 0, 90});
    // After a quarter turn the corner point still falls on a clear corner and the rim point on the
    // middle of another side, so the answers stay as they were.
    EXPECT_EQ(ev.raycast(corner), back);
    EXPECT_EQ(ev.raycast(rim), round);

    // Press goes through the corner to what lies behind.
    round->setLocalEulerAngles({0, 0, 0});
    back->addComponent<Clicker>()->log = &log;
    round->addComponent<Clicker>()->log = &log;
    // Two full presses: the first passes through the clear corner to Back, the second lands on the
    // opaque middle and stays with Round.
    down(corner);
    up(corner);
    down(centre);
    up(centre);
    EXPECT_EQ(presses(), (Log{"Back:down", "Back:click", "Round:down", "Round:click"}));
}

// Hovering covers the hit node and its parents. Enter and exit both run from the innermost node
// outwards.
TEST_F(EventSystemTest, EnterAndExitFollowTheHoveredChain) {
    Node* panel = box(canvas, "Panel", {0, 0}, {800, 400});
    probe(panel);
    Node* left = box(panel, "Left", {-200, 0}, {200, 200});
    probe(left);
    Node* right = box(panel, "Right", {200, 0}, {200, 200});
    probe(right);

    move(at(-200, 0));
    EXPECT_EQ(log, (Log{"Left:enter", "Panel:enter"}));
    log.clear();
    move(at(-190, 0));  // within: nothing
    EXPECT_TRUE(log.empty());
    // Panel is a parent of both boxes and stays hovered throughout, so the change stops below it.
    move(at(200, 0));  // the shared parent gets neither
    EXPECT_EQ(log, (Log{"Left:exit", "Right:enter"}));
    log.clear();
    move(at(900, 500));  // off everything
    EXPECT_EQ(log, (Log{"Right:exit", "Panel:exit"}));
}

// The event system keeps the pressed node between frames, so it has to notice when that node is
// switched off or gone before the release arrives.
TEST_F(EventSystemTest, InactiveOrDestroyedNodesGetNoMoreEvents) {
    Node* a = box(canvas, "A", {0, 0}, {200, 200});
    probe(a);
    down(at(0, 0));
    a->setActive(false);
    up(at(0, 0));
    EXPECT_EQ(presses(), (Log{"A:down", "A:initDrag"}));
    // The inactive node gets no up event, but its press is over all the same.
    EXPECT_EQ(eng().events().currentPressed(), nullptr);

    a->setActive(true);
    log.clear();
    down(at(0, 0));
    move(at(50, 0));
    // The drag is under way at this point. The move and release that follow find no node to tell,
    // so there is no endDrag either.
    a->destroy();  // gone at the end of this frame, before the release
    frames(1);
    move(at(80, 0));
    up(at(80, 0));
    EXPECT_EQ(presses(), (Log{"A:down", "A:initDrag", "A:beginDrag", "A:drag"}));
}

// destroy waits for the end of the frame, so the node still exists when the click would be due.
// The click has to be held back for a node already marked for removal.
TEST_F(EventSystemTest, AHandlerDestroyingItsNodeStopsTheRestOfTheRelease) {
    Node* a = box(canvas, "A", {0, 0}, {200, 200});
    struct DestroyOnUp : engine::Behaviour, engine::PointerUpHandler, engine::PointerClickHandler {
        // Points to a counter in the test, which can be read after the component is gone.
        int* clicks = nullptr;
        void onPointerUp(PointerEventData&) override { node()->destroy(); }
        void onPointerClick(PointerEventData&) override { ++*clicks; }
    };
    int clicks = 0;
    auto* h = a->addComponent<DestroyOnUp>();
    h->clicks = &clicks;
    // A Handle turns false when its object is destroyed; the plain pointer h would be left
    // dangling.
    Handle<DestroyOnUp> handle = h;
    down(at(0, 0));
    up(at(0, 0));  // the click would come right after the up, in the same frame
    EXPECT_FALSE(handle);
    EXPECT_EQ(clicks, 0);
}

// currentPressed follows the button down and up. lastSelected changes with a completed click, so
// it is still null while the first press is held.
TEST_F(EventSystemTest, PressedAndSelectedObjectsAreReadable) {
    Node* a = box(canvas, "A", {0, 0}, {200, 200});
    a->addComponent<Clicker>()->log = &log;
    Node* b = box(canvas, "B", {300, 0}, {200, 200});
    b->addComponent<Clicker>()->log = &log;
    auto* ev = EventSystem::current();
    ASSERT_EQ(ev, &eng().events());
    EXPECT_EQ(ev->currentPressed(), nullptr);
    down(at(0, 0));
    EXPECT_EQ(ev->currentPressed(), a);
    EXPECT_EQ(ev->lastSelected(), nullptr);
    up(at(0, 0));
    EXPECT_EQ(ev->currentPressed(), nullptr);
    EXPECT_EQ(ev->lastSelected(), a);
    down(at(300, 0));
    // The release lands on A while B holds the press, so B is not clicked and does not become the
    // selection.
    up(at(0, 0));  // no click: the selection stays
    EXPECT_EQ(ev->lastSelected(), a);
}

// Presses are kept per pointer id, so lifting one finger leaves the other's press alone.
TEST_F(EventSystemTest, EachPointerHasItsOwnPress) {
    Node* a = box(canvas, "A", {-300, 0}, {200, 200});
    a->addComponent<Clicker>()->log = &log;
    Node* b = box(canvas, "B", {300, 0}, {200, 200});
    b->addComponent<Clicker>()->log = &log;

    down(at(-300, 0), 1);
    down(at(300, 0), 2);
    up(at(300, 0), 2);
    // Finger 2 is up again, and finger 1 still holds A.
    EXPECT_EQ(eng().events().currentPressed(), a);
    up(at(-300, 0), 1);
    EXPECT_EQ(presses(), (Log{"A:down", "B:down", "B:click", "A:click"}));

    // With multi-touch off the second finger is ignored while the first is down.
    log.clear();
    // Both touches are up at this point, so the setting does not cut into a running press. From
    // here on the second finger's down and up both have no effect, and B logs nothing.
    eng().input().setMultiTouchEnabled(false);
    down(at(-300, 0), 1);
    down(at(300, 0), 2);
    up(at(300, 0), 2);
    up(at(-300, 0), 1);
    EXPECT_EQ(presses(), (Log{"A:down", "A:click"}));
}

// A finger is nowhere once lifted, so its release ends with an exit. The mouse, id 0, still has a
// position after its button goes up, so it stays over the node and no exit follows.
TEST_F(EventSystemTest, ALiftedFingerLeavesButTheMouseGoesOnHovering) {
    Node* a = box(canvas, "A", {0, 0}, {200, 200});
    probe(a);
    down(at(0, 0), 3);
    up(at(0, 0), 3);
    EXPECT_EQ(of("A").back(), "exit");
    log.clear();
    down(at(0, 0), 0);
    up(at(0, 0), 0);
    EXPECT_EQ(of("A").back(), "click");
    EXPECT_TRUE(eng().events().isPointerOverUi(0));
}

// The button takes the press but no drags, so the drag handler is found further up, on the scroll
// view. When the drag begins there, the button must give up its press without a click.
TEST_F(EventSystemTest, ADragThatGoesToAScrollViewLetsTheButtonGo) {
    Node* view = box(canvas, "View", {0, 0}, {1000, 400});
    auto* scroll = view->addComponent<engine::ScrollRect>();
    Node* content = view->addChild("Content");
    content->setSizeDelta({3000, 400});
    // With the pivot at the left edge and x at −500, the content starts flush with the left side
    // of the view and reaches to 2500. Its centre is then at 1000, which is why the cell's offset
    // of −1000 puts it at 0.
    content->setPivot({0, 0.5f});
    content->setAnchoredPosition({-500, 0});
    scroll->content = content;
    // With inertia the content could glide on after the release, and the position checked below
    // would not be fixed.
    scroll->inertia = false;
    Node* cell = box(content, "Cell", {-1000, 0}, {200, 200});  // centred on the screen
    auto* button = cell->addComponent<Button>();
    int clicks = 0;
    button->addListener([&] { ++clicks; });

    down(at(0, 0));
    EXPECT_TRUE(button->isPressed());
    EXPECT_FLOAT_EQ(cell->localScale().x, 0.95f);
    move(at(-5, 0));
    EXPECT_TRUE(button->isPressed());  // under the threshold
    move(at(-100, 0));                 // the drag begins here; the content follows from here on
    EXPECT_FALSE(button->isPressed());
    EXPECT_FLOAT_EQ(cell->localScale().x, 1.f);
    EXPECT_EQ(eng().events().currentPressed(), view);  // now held by the scroll view
    move(at(-300, 0));
    up(at(-300, 0));
    EXPECT_EQ(clicks, 0);
    // The 100 units that set off the drag do not move the content; just the way from −100 to −300
    // counts: −500 − 200 = −700.
    EXPECT_NEAR(content->anchoredPosition().x, -700, 0.01f);

    // The cell moved by the same 200 units. A plain tap there clicks, so the lost press has left
    // nothing behind in the button.
    down(at(-200, 0));  // where the cell is now
    up(at(-200, 0));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
