// Reach: presses near an item's opaque pixels pick it up; clear parts far from the outline do
// not; among the images within reach the top-most one wins. Fixtures are made here: a thin
// bar (a knife's blade) and a ring (a key's ring), on a 1920 x 1080 screen where the reach is
// 4 % of 1080 = 43.2 pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/node.h"
#include "engine/input/event_system.h"
#include "engine/input/pointer_events.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/opaque_outline.h"
#include "support/engine_fixture.h"

using engine::Image;
using engine::Node;

namespace {

// A node the player can drag.
class Grabbable : public engine::Behaviour, public engine::DragHandler {
  public:
    void onDrag(engine::PointerEventData&) override {}
};

// A sprite of `size` pixels, one canvas unit each, opaque where `inside(x, y)` (y up, pixel
// centres).
template <class F>
std::shared_ptr<engine::Sprite> makeSprite(glm::ivec2 size, F inside) {
    auto s = std::make_shared<engine::Sprite>();
    s->pixelSize = size;
    s->size = glm::vec2(size);
    s->rgba.assign(static_cast<std::size_t>(size.x) * size.y * 4, 0);
    for (int row = 0; row < size.y; ++row)
        for (int x = 0; x < size.x; ++x) {
            float cy = static_cast<float>(size.y - 1 - row) + 0.5f;
            if (inside(static_cast<float>(x) + 0.5f, cy))
                s->rgba[(static_cast<std::size_t>(row) * size.x + x) * 4 + 3] = 255;
        }
    return s;
}

// 60 x 240 pixels, a bar 6 wide down the middle (x 27..33), 200 long (y 20..220).
std::shared_ptr<engine::Sprite> thinBar() {
    return makeSprite({60, 240},
                      [](float x, float y) { return x >= 27 && x <= 33 && y >= 20 && y <= 220; });
}

// 200 x 200 pixels, a ring around the centre: radius 60 to 80 (the hole's radius is 60).
std::shared_ptr<engine::Sprite> ring() {
    return makeSprite({200, 200}, [](float x, float y) {
        float r = std::hypot(x - 100, y - 100);
        return r >= 60 && r <= 80;
    });
}

class HitReachTest : public test::EngineTest {
  protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        eng().setScreenSize({1920, 1080});
        canvas_ = root("Canvas");
        canvas_->addComponent<engine::Canvas>();
        frames(1);
    }
    // An item at `centre` (screen pixels, y up) showing `sprite` at its own size in canvas units.
    Image* item(const std::string& name, std::shared_ptr<engine::Sprite> sprite, glm::vec2 centre,
                bool seeThrough, bool draggable = true) {
        Node* n = canvas_->addChild(name);
        n->setSizeDelta(sprite->size);
        float k = canvas_->getComponent<engine::Canvas>()->scaleFactor();
        n->setAnchoredPosition((centre - glm::vec2(eng().screenSize()) * 0.5f) / k);
        auto* img = n->addComponent<Image>();
        img->sprite = std::move(sprite);
        if (seeThrough) img->alphaHitTestMinimumThreshold = 0.5f;
        if (draggable) n->addComponent<Grabbable>();
        return img;
    }
    void clear() {  // every item goes
        for (int i = 0; i < canvas_->childCount(); ++i) canvas_->child(i)->destroy();
        frames(1);
    }
    std::string hitAt(glm::vec2 p) {
        Node* n = eng().events().raycastForPress(p);
        return n ? n->name() : "nothing";
    }
    Node* canvas_ = nullptr;
};

struct Press {
    const char* what;
    glm::vec2 offset;  // from the picture's centre, screen pixels
    bool hits;
};

TEST_F(HitReachTest, APressNearTheOpaquePixelsGrabsTheItem) {
    // The bar's blade runs from x = -3 to +3 and y = -100 to +100 around the centre.
    const Press barCases[] = {
        {"on the blade", {0, 0}, true},
        {"beside the blade, inside the picture", {25, 0}, true},
        {"beside the blade, outside the picture", {40, 40}, true},
        {"just beyond the reach sideways", {48, 0}, false},
        {"beyond the blade's tip, within reach", {0, 135}, true},
        {"off the tip's corner, out of reach", {35, 135}, false},
        {"far below the picture", {0, -170}, false},
    };
    // The ring: hole radius 60, outer radius 80, around the centre.
    const Press ringCases[] = {
        {"on the ring", {70, 0}, true},
        {"in the hole near the ring", {0, 25}, true},
        {"in the middle of the hole, 60 from the ring", {0, 0}, false},
        {"outside the ring, within reach", {0, -115}, true},
        {"outside the ring, beyond reach", {-95, -95}, false},
    };
    for (bool seeThrough : {true, false}) {
        SCOPED_TRACE(seeThrough ? "see-through items" : "items hit all over their rectangle");
        clear();
        item("bar", thinBar(), {400, 540}, seeThrough);
        item("ring", ring(), {1200, 540}, seeThrough);
        frames(1);
        for (const Press& p : barCases) {
            SCOPED_TRACE(p.what);
            EXPECT_EQ(hitAt(glm::vec2(400, 540) + p.offset), p.hits ? "bar" : "nothing");
        }
        for (const Press& p : ringCases) {
            SCOPED_TRACE(p.what);
            // A solid item takes every press inside its rectangle, the hole's middle too.
            bool inRect = std::abs(p.offset.x) <= 100 && std::abs(p.offset.y) <= 100;
            bool hits = p.hits || (!seeThrough && inRect);
            EXPECT_EQ(hitAt(glm::vec2(1200, 540) + p.offset), hits ? "ring" : "nothing");
        }
    }
}

TEST_F(HitReachTest, TheTopMostItemWithinReachWinsUnlessAnotherIsPressedSquarely) {
    // A table that takes presses, under everything: scenery, no reach of its own.
    Node* table = canvas_->addChild("table");
    table->setSizeDelta({1920, 1080});
    table->addComponent<Image>();
    // The ring drawn over the bar, its right edge (x = 80) 20 pixels left of the blade.
    item("bar", thinBar(), {600, 540}, true);
    item("ring", ring(), {500, 540}, true);
    frames(1);
    const struct {
        const char* what;
        glm::vec2 at;
        const char* hit;
    } cases[] = {
        {"on the blade, within the ring's reach: the item pressed on", {600, 540}, "bar"},
        {"between them, near both: the one on top", {590, 540}, "ring"},
        {"on the blade beyond the ring's reach", {600, 630}, "bar"},
        {"right of the blade, on the table", {625, 540}, "bar"},
        {"on the ring", {430, 540}, "ring"},
        {"in the ring's hole, near the ring", {500, 570}, "ring"},
        {"far from both", {800, 540}, "table"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(hitAt(c.at), c.hit);
    }
}

TEST_F(HitReachTest, TheReachIsAFingertipOnScreenAndOnlyDraggedImagesGetItUnasked) {
    struct Case {
        const char* what;
        glm::ivec2 screen;
        float scale;     // the item's own scale
        float hitReach;  // the setting; negative: automatic
        bool draggable;
        float reachPixels;  // expected: presses beside the blade hit up to here
    };
    const Case cases[] = {
        {"automatic on a dragged item", {1920, 1080}, 1, -1, true, 43.2f},
        {"a lifted item keeps the same reach on screen", {1920, 1080}, 1.1f, -1, true, 43.2f},
        {"a portrait phone: 4 % of its width", {1080, 1920}, 1, -1, true, 43.2f},
        {"a small window", {1280, 720}, 1, -1, true, 28.8f},
        {"automatic on a button: none", {1920, 1080}, 1, -1, false, 0},
        {"switched off", {1920, 1080}, 1, 0, true, 0},
        {"asked for on anything", {1920, 1080}, 1, 0.02f, false, 21.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        eng().setScreenSize(c.screen);
        frames(1);
        glm::vec2 centre = glm::vec2(c.screen) * 0.5f;
        Image* img = item("bar", thinBar(), centre, true, c.draggable);
        img->hitReach = c.hitReach;
        img->node()->setLocalScale({c.scale, c.scale, 1});
        frames(1);
        // The blade's edge on screen, right of the centre.
        float canvasScale = canvas_->getComponent<engine::Canvas>()->scaleFactor();
        float edge = 3.f * canvasScale * c.scale;
        float near = c.reachPixels > 0 ? c.reachPixels - 1.5f : 10.f;
        EXPECT_EQ(hitAt(centre + glm::vec2(edge + near, 0)), c.reachPixels > 0 ? "bar" : "nothing");
        EXPECT_EQ(hitAt(centre + glm::vec2(edge + c.reachPixels + 1.5f, 0)), "nothing");
    }
}

TEST(OpaqueOutlineTest, IsSharedPerSpriteAndCutoffAndAnswersInCallerUnits) {
    auto bar = thinBar();
    auto a = engine::OpaqueOutline::of(bar, 128);
    EXPECT_EQ(engine::OpaqueOutline::of(bar, 128), a) << "built once";
    EXPECT_NE(engine::OpaqueOutline::of(bar, 1), a) << "another cutoff, another outline";
    // Pixels drawn two units wide: 10 pixels from the blade are 20 units.
    EXPECT_TRUE(a->within({42.5f, 120}, 21, {2, 1}));
    EXPECT_FALSE(a->within({42.5f, 120}, 19, {2, 1}));
    EXPECT_TRUE(a->within({30, 120}, 0)) << "on the shape";
    auto empty = std::make_shared<engine::Sprite>();  // nothing decoded: opaque all over
    EXPECT_TRUE(engine::OpaqueOutline::of(empty, 128)->within({0.5f, 0.5f}, 0));
}

}  // namespace
