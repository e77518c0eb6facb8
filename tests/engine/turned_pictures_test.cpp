// Turned, mirrored and huge pictures on the software renderer (headless frames): drawn by the
// engine's own resampler, inside the picture's pixels and clipped to the frame before anything
// is copied. SDL 2.26 read outside a large panel's pixels drawing it turned and mirrored (and
// crashed), and scaled a huge picture to its whole drawn size before clipping.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/resource.h>

#include <cmath>
#include <memory>

#include "engine/assets/resources.h"
#include "engine/backend/common/turned_copy.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/render/draw_list.h"

namespace {

using engine::DrawCommand;

constexpr int kFrame = 300;

// The frame's pixel at (x, y), list pixels with y up.
SDL_Color pixel(engine::HeadlessBackend& b, int x, int y) {
    SDL_Surface* s = b.surface();
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + (s->h - 1 - y) * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

long peakKilobytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

class TurnedPictureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::HeadlessOptions o;
        o.screen = {kFrame, kFrame};
        backend_ = std::make_unique<engine::HeadlessBackend>(o);
        backend_->setKeepFrames(true);
        // A panel-sized picture: its left half red, its right half green, all opaque.
        panel_.name = "panel";
        panel_.pixelSize = panel_.size = {1200, 800};
        panel_.rgba.assign(1200 * 800 * 4, 0);
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 1200; ++x) {
                std::uint8_t* p = &panel_.rgba[(y * 1200 + x) * 4];
                p[x < 600 ? 0 : 1] = p[3] = 255;
            }
        list_.screen = {kFrame, kFrame};
        list_.clearColor = engine::Color(0, 0, 1, 1);
    }
    // The panel `w` x `h` list pixels centred at (cx, cy), turned `degrees` anticlockwise and
    // mirrored left to right when `mirrored`.
    DrawCommand panel(float w, float h, float degrees, bool mirrored, glm::vec2 centre) {
        DrawCommand c;
        const float sx = mirrored ? -w / 2 : w / 2;
        const glm::vec2 half[4] = {{-sx, -h / 2}, {-sx, h / 2}, {sx, h / 2}, {sx, -h / 2}};
        const float a = degrees * 3.14159265f / 180.f;
        for (int i = 0; i < 4; ++i)
            c.corners[i] = centre + glm::vec2(half[i].x * std::cos(a) - half[i].y * std::sin(a),
                                              half[i].x * std::sin(a) + half[i].y * std::cos(a));
        c.sprite = &panel_;
        return c;
    }
    std::unique_ptr<engine::HeadlessBackend> backend_;
    engine::Sprite panel_;
    engine::DrawList list_;
};

// Each case: where the picture's left (red) and right (green) halves must land.
TEST_F(TurnedPictureTest, TurnedAndMirroredPanelsLandWhereTheirCornersSay) {
    struct Case {
        const char* name;
        float degrees;
        bool mirrored;
        glm::ivec2 red, green;
    };
    const glm::vec2 centre(150, 150);
    const Case cases[] = {
        {"upright", 0, false, {100, 150}, {200, 150}},
        {"mirrored", 0, true, {200, 150}, {100, 150}},
        {"turned 30", 30, false, {107, 125}, {193, 175}},
        {"turned and mirrored", 30, true, {193, 175}, {107, 125}},
        {"turned 90 and mirrored", 90, true, {150, 200}, {150, 100}},
        {"turned -150", -150, false, {193, 175}, {107, 125}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drawn 240 x 160 (a fifth of the picture's size) and at the picture's own size, so the
        // resampler reads the whole picture up to its last row and column.
        for (float scale : {0.2f, 1.f}) {
            list_.commands = {panel(1200 * scale, 800 * scale, c.degrees, c.mirrored, centre)};
            backend_->render(list_);
            const SDL_Color red = pixel(*backend_, c.red.x, c.red.y);
            const SDL_Color green = pixel(*backend_, c.green.x, c.green.y);
            EXPECT_EQ(red.r, 255);
            EXPECT_EQ(red.g, 0);
            EXPECT_EQ(green.g, 255);
            EXPECT_EQ(green.r, 0);
            if (scale < 1) {
                EXPECT_EQ(pixel(*backend_, 2, 2).b, 255) << "the clear colour beyond";
            }
        }
    }
}

TEST_F(TurnedPictureTest, AHugeTurnedPictureIsClippedToTheFrameBeforeItIsCopied) {
    // 24 000 x 16 000 list pixels: SDL scaled a copy of that whole size (1.5 GB) before
    // turning it (2.6 GB more) and clipping.
    const engine::FrameQuad quad{{{-12000, 8000}, {-12000, -8000}, {12000, -8000}, {12000, 8000}},
                                 {{0, 1}, {0, 0}, {1, 0}, {1, 1}}};
    const SDL_Rect area = engine::quadFootprint(quad, {0, 0, kFrame, kFrame});
    EXPECT_EQ(area.x, 0);
    EXPECT_EQ(area.y, 0);
    EXPECT_EQ(area.w, kFrame);
    EXPECT_EQ(area.h, kFrame);

    const long before = peakKilobytes();
    for (bool mirrored : {false, true}) {
        list_.commands = {panel(24000, 16000, 10, mirrored, {150, 150})};
        backend_->render(list_);
        // The frame lies inside the red half left of the centre line, the green half right.
        EXPECT_EQ(pixel(*backend_, 100, 150).r, mirrored ? 0 : 255);
        EXPECT_EQ(pixel(*backend_, 200, 150).g, mirrored ? 0 : 255);
    }
    EXPECT_LT(peakKilobytes() - before, 200 * 1024) << "kilobytes more at the peak";
}

// Upright, a picture scaled larger than the frame and past its edge was scaled by SDL to its
// whole drawn size into a temporary surface first (1.5 GB here; 64 MB for a 4000-pixel dim).
// One scaled by two across an edge lands where its corners say, its edge included.
TEST_F(TurnedPictureTest, AnUprightPictureScaledPastTheFrameIsDrawnFromWhatIsOnIt) {
    const long before = peakKilobytes();
    list_.commands = {panel(24000, 16000, 0, false, {150, 150})};
    backend_->render(list_);
    EXPECT_EQ(pixel(*backend_, 100, 150).r, 255);
    EXPECT_EQ(pixel(*backend_, 200, 150).g, 255);
    EXPECT_LT(peakKilobytes() - before, 200 * 1024) << "kilobytes more at the peak";

    list_.commands = {panel(2400, 1600, 0, false, {-900, 150})};  // x -2100..300: green on it
    backend_->render(list_);
    for (int x : {0, 150, 299}) {
        const SDL_Color c = pixel(*backend_, x, 150);
        EXPECT_EQ(glm::ivec4(c.r, c.g, c.b, c.a), glm::ivec4(0, 255, 0, 255)) << "x " << x;
    }
}

TEST(TurnedCopyTest, OnlyParallelogramsOtherThanUprightCopiesAreResampled) {
    struct Case {
        const char* name;
        engine::FrameQuad quad;
        bool resampled;
    };
    const SDL_FPoint full[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    auto quad = [&](SDL_FPoint a, SDL_FPoint b, SDL_FPoint c, SDL_FPoint d) {
        return engine::FrameQuad{{a, b, c, d}, {full[0], full[1], full[2], full[3]}};
    };
    const Case cases[] = {
        {"upright", quad({0, 10}, {0, 0}, {20, 0}, {20, 10}), false},
        {"mirrored", quad({20, 10}, {20, 0}, {0, 0}, {0, 10}), true},
        {"upside down", quad({0, 0}, {0, 10}, {20, 10}, {20, 0}), true},
        {"turned", quad({0, 10}, {5, 0}, {25, 10}, {20, 20}), true},
        {"not a parallelogram", quad({0, 10}, {5, 0}, {25, 10}, {30, 30}), false},
        {"not a number", quad({0, NAN}, {0, 0}, {20, 0}, {20, 10}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::drawnByResampler(c.quad), c.resampled) << c.name;
}

}  // namespace
