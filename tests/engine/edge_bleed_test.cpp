#include "engine/backend/common/edge_bleed.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "support/engine_fixture.h"

// One row: an opaque red pixel, a half-clear blue one, then clear black pixels.
TEST(EdgeBleedTest, ClearPixelsBesideThePictureTakeItsColourAndKeepTheirAlpha) {
    std::vector<std::uint8_t> row = {255, 0, 0, 255, 0, 0, 255, 128, 0, 0,
                                     0,   0, 0, 0,   0, 0, 0,   0,   0, 0};
    const std::vector<std::uint8_t> before = row;
    engine::bleedClearPixels(row.data(), 5, 1, 2);
    const std::vector<std::uint8_t> expected = {255, 0, 0, 255, 0,   0, 255, 128, 0, 0,
                                                255, 0, 0, 0,   255, 0, 0,   0,   0, 0};
    EXPECT_EQ(row, expected) << "two pixels out from the picture, the last one stays black";
    // Pixels filled by the first run still have alpha 0, so they are no source for the second.
    // Otherwise the blue would creep on into the last pixel.
    auto again = row;
    engine::bleedClearPixels(again.data(), 5, 1, 2);
    EXPECT_EQ(again, row) << "running it again changes nothing";
    for (int i = 0; i < 5; ++i) EXPECT_EQ(row[i * 4 + 3], before[i * 4 + 3]) << "alpha of " << i;
}

TEST(EdgeBleedTest, AClearPixelTakesTheAverageOfItsColouredNeighbours) {
    // 3 x 1: red, clear, blue.
    std::vector<std::uint8_t> row = {200, 0, 0, 255, 0, 0, 0, 0, 0, 0, 100, 255};
    // Both neighbours weigh the same: (200 + 0) / 2 = 100 for red and (0 + 100) / 2 = 50 for blue.
    engine::bleedClearPixels(row.data(), 3, 1, 1);
    EXPECT_EQ((std::vector<std::uint8_t>{row[4], row[5], row[6], row[7]}),
              (std::vector<std::uint8_t>{100, 0, 50, 0}));
}

// The art pipeline bakes the bleed into its pictures and marks them; drawn scaled, where the
// filter reads the clear pixels, they must give the frame the picture bled on upload gave.
class BakedEdgesTest : public test::EngineTest {};

TEST_F(BakedEdgesTest, MarkedPicturesDrawTheFramesTheyDrewWhenBledOnUpload) {
    const glm::ivec2 screen{300, 200};
    for (const char* name : {"items/apple", "ui/panel_small", "ui/backdrop_home", "places/cup"}) {
        SCOPED_TRACE(name);
        std::shared_ptr<engine::Sprite> baked = eng().resources().sprite(name);
        ASSERT_TRUE(baked);
        EXPECT_TRUE(baked->edgesBled) << "marked by the pipeline";
        // As the SVG renderer wrote it: clear pixels transparent black, bled when first drawn.
        auto raw = std::make_shared<engine::Sprite>(*baked);
        raw->edgesBled = false;
        raw->texture = -1;
        for (std::size_t i = 0; i < raw->rgba.size(); i += 4)
            if (raw->rgba[i + 3] == 0) raw->rgba[i] = raw->rgba[i + 1] = raw->rgba[i + 2] = 0;

        std::vector<std::vector<std::uint8_t>> frames;
        for (const engine::Sprite* s : {raw.get(), baked.get()}) {
            engine::HeadlessBackend backend({screen});
            backend.setKeepFrames(true);
            engine::DrawList l;
            l.screen = screen;
            l.clearColor = {0.2f, 0.6f, 0.3f, 1};
            engine::DrawCommand c;  // scaled up and turned: filtered across every edge
            const glm::vec2 centre{150, 100};
            for (int k = 0; k < 4; ++k) {
                const float a = glm::radians(225.f + 90.f * k + 10.f);
                c.corners[k] = centre + 130.f * glm::vec2(std::cos(a), std::sin(a));
            }
            c.sprite = s;
            l.commands.push_back(c);
            engine::DrawCommand upright = c;  // and upright, scaled down
            upright.corners[0] = {10, 10};
            upright.corners[1] = {10, 60};
            upright.corners[2] = {77, 60};
            upright.corners[3] = {77, 10};
            l.commands.push_back(upright);
            backend.render(l);
            SDL_Surface* f = backend.surface();
            const auto* p = static_cast<const std::uint8_t*>(f->pixels);
            frames.emplace_back(p, p + static_cast<std::size_t>(f->pitch) * f->h);
        }
        EXPECT_TRUE(frames[0] == frames[1]) << "the same frame, pixel for pixel";
        EXPECT_EQ(raw->rgba, baked->rgba) << "the same pixels after the bleed on upload";
    }
}
