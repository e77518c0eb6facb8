// The software renderer (headless frames, SDL_RENDER_DRIVER=software) draws a turned picture as
// a rotated, filtered copy where it lies, and keeps every command inside its clip rectangle.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/render/draw_list.h"

namespace {

using engine::DrawCommand;

// The frame's pixel at (x, y), window pixels with y up.
SDL_Color pixel(engine::HeadlessBackend& b, int x, int y) {
    SDL_Surface* s = b.surface();
    const auto* p = static_cast<const std::uint8_t*>(s->pixels) + (s->h - 1 - y) * s->pitch + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

class SoftwareDrawTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::HeadlessOptions o;
        o.screen = {200, 200};
        backend_ = std::make_unique<engine::HeadlessBackend>(o);
        backend_->setKeepFrames(true);
        red_.name = "red";
        red_.pixelSize = {40, 20};
        red_.size = {40, 20};
        red_.rgba.assign(40 * 20 * 4, 0);
        for (std::size_t i = 0; i < red_.rgba.size(); i += 4) red_.rgba[i] = red_.rgba[i + 3] = 255;
        list_.screen = {200, 200};
        list_.clearColor = engine::Color(0, 0, 1, 1);
    }
    // The 40 x 20 red picture centred at (100, 100), turned `degrees` anticlockwise.
    DrawCommand turned(float degrees) {
        DrawCommand c;
        const glm::vec2 half[4] = {{-20, -10}, {-20, 10}, {20, 10}, {20, -10}};
        float a = degrees * 3.14159265f / 180.f;
        for (int i = 0; i < 4; ++i)
            c.corners[i] =
                glm::vec2(100, 100) + glm::vec2(half[i].x * std::cos(a) - half[i].y * std::sin(a),
                                                half[i].x * std::sin(a) + half[i].y * std::cos(a));
        c.sprite = &red_;
        return c;
    }
    std::unique_ptr<engine::HeadlessBackend> backend_;
    engine::Sprite red_;
    engine::DrawList list_;
};

TEST_F(SoftwareDrawTest, ATurnedPictureLiesWhereItsCornersSay) {
    struct Case {
        float degrees;
        glm::ivec2 inside, outside;
    };
    const Case cases[] = {{90, {100, 116}, {116, 100}},  // upright now: tall and thin
                          {30, {115, 108}, {85, 112}},   // along the 30-degree line
                          {-30, {115, 92}, {115, 108}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        list_.commands = {turned(c.degrees)};
        backend_->render(list_);
        EXPECT_EQ(pixel(*backend_, c.inside.x, c.inside.y).r, 255);
        EXPECT_EQ(pixel(*backend_, c.outside.x, c.outside.y).b, 255) << "the clear colour";
        EXPECT_EQ(pixel(*backend_, 100, 100).r, 255);
    }
}

TEST_F(SoftwareDrawTest, NothingIsDrawnOutsideTheClip) {
    DrawCommand c = turned(0);
    c.clipped = true;  // the right half only
    c.clipMin = {100, 0};
    c.clipMax = {200, 200};
    list_.commands = {c};
    backend_->render(list_);
    EXPECT_EQ(pixel(*backend_, 110, 100).r, 255);
    EXPECT_EQ(pixel(*backend_, 90, 100).b, 255);
    list_.commands[0].clipped = false;
    backend_->render(list_);
    EXPECT_EQ(pixel(*backend_, 90, 100).r, 255) << "and the next frame is not clipped";
}

}  // namespace
