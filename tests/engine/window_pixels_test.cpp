// What the software renderer leaves on a window of another shape than the canvas: a dim stretched
// over the canvas darkens every pixel of the window, bands and last column included, and pieces
// of a picture that meet on a fractional edge (a panel's mirrored end beside its middle) meet
// without a line between them or a step along their outline.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/core/node.h"
#include "engine/render/draw_list.h"
#include "engine/render/drawable.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "support/drawn_frame.h"
#include "support/engine_fixture.h"

namespace {

using engine::Color;
using engine::DrawCommand;
using engine::DrawList;

std::shared_ptr<engine::Sprite> whiteSprite(glm::ivec2 size) {
    auto s = std::make_shared<engine::Sprite>();
    s->name = "test/white";
    s->pixelSize = size;
    s->rgba.assign(static_cast<std::size_t>(size.x) * size.y * 4, 255);
    return s;
}

class WindowDimTest : public test::EngineTest {};

// Home's and the game's dims: the 16-pixel white `ui/dim` tinted black at three quarters, over a
// white frame. Every pixel of the window comes out a quarter white.
TEST_F(WindowDimTest, ADimOverTheCanvasDarkensEveryPixelOfTheWindow) {
    const glm::ivec2 sizes[] = {
        {2400, 1080},  // bands of 240 pixels at the sides
        {1560, 720},   // bands on fractional edges, the last column among them
        {1280, 1024},  // bands above and below
        {1920, 1080},  // no bands
    };
    auto dim = whiteSprite({16, 16});
    engine::Node* root = scene().createRoot("Canvas");
    root->addComponent<engine::Canvas>();
    engine::Node* backdrop = root->addChild("Backdrop");
    backdrop->setAnchors({0, 0}, {1, 1});
    backdrop->setSizeDelta({0, 0});
    auto* image = backdrop->addComponent<engine::Image>();
    image->sprite = dim;
    image->color = {0, 0, 0, 0.75f};
    for (glm::ivec2 size : sizes) {
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        eng().setScreenSize(size);
        frames(1);
        DrawList list;
        engine::buildDrawList(eng(), list);
        list.clearColor = Color::white();
        // Its bands are copies of one line of the picture; the first is drawn under a colour
        // modulation, the others from a tinted copy.
        test::DrawnFrame f = test::drawFrame(list);
        int undimmed = 0, firstX = -1, firstY = -1;
        for (int y = 0; y < f.size.y; ++y)
            for (int x = 0; x < f.size.x; ++x)
                if (std::abs(f.at(x, y).r - 64) > 2 && undimmed++ == 0) firstX = x, firstY = y;
        EXPECT_EQ(undimmed, 0) << "first at (" << firstX << ", " << firstY << ")";
    }
}

// A picture cut in pieces that meet on fractional pixels, the right one mirrored (drawn by the
// resampler), the others copied: opaque white over black leaves no dark pixel inside the whole,
// and every piece's top and bottom edge land on the same rows.
TEST(WindowPixels, PiecesMeetingOnFractionalEdgesLeaveNoSeam) {
    auto white = whiteSprite({8, 8});
    DrawList list;
    list.screen = {200, 100};
    list.clearColor = {0, 0, 0, 1};
    const float edges[] = {20.4f, 40.6f, 120.3f, 150.7f};  // left end, middle, mirrored end
    const float bottom = 10.6f, top = 80.4f;
    for (int k = 0; k < 3; ++k) {
        DrawCommand c;
        const float x0 = edges[k], x1 = edges[k + 1];
        c.corners[0] = {x0, bottom};
        c.corners[1] = {x0, top};
        c.corners[2] = {x1, top};
        c.corners[3] = {x1, bottom};
        if (k == 2)
            for (auto& uv : c.uv) uv.x = 1 - uv.x;
        c.sprite = white.get();
        c.color = Color::white();
        list.commands.push_back(c);
    }
    test::DrawnFrame f = test::drawFrame(list);
    // Whole pixels: those whose centres lie inside (x 20..150, rows 20..89 from the top).
    for (int y = 0; y < f.size.y; ++y)
        for (int x = 0; x < f.size.x; ++x) {
            const bool inside = x >= 20 && x < 151 && y >= 20 && y < 89;
            ASSERT_EQ(f.at(x, y).r, inside ? 255 : 0) << "at (" << x << ", " << y << ")";
        }
}

}  // namespace
