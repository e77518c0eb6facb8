// The shortcuts taken for speed give the same results as the long way round: the software
// renderer's copies and tile fills, the per-type cast answers, the early-out camera search, and
// the caps that keep caches and the recorder flat over long runs.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/node.h"
#include "engine/core/recorder.h"
#include "engine/render/camera.h"
#include "engine/render/interface_cast.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "support/engine_fixture.h"

namespace {

using engine::Color;
using engine::DrawCommand;
using engine::DrawList;
using engine::HeadlessBackend;

// An upright rectangle with its corners in the order bottom-left, top-left, top-right,
// bottom-right, in list space with y up. Tests below rely on this order when they move corners 2
// and 3, the right edge. The sprite is held as a plain pointer, so the caller keeps it alive until
// the frame is drawn.
DrawCommand rect(glm::vec2 min, glm::vec2 max, Color color,
                 const engine::Sprite* sprite = nullptr) {
    DrawCommand c;
    c.corners[0] = {min.x, min.y};
    c.corners[1] = {min.x, max.y};
    c.corners[2] = {max.x, max.y};
    c.corners[3] = {max.x, min.y};
    c.color = color;
    c.sprite = sprite;
    return c;
}

DrawList frame(glm::ivec2 screen, Color clear) {
    DrawList l;
    l.screen = screen;
    l.clearColor = clear;
    return l;
}

// The headless frame's pixels after drawing `l` (RGBA, top row first).
std::vector<std::uint8_t> drawn(HeadlessBackend& backend, const DrawList& l) {
    // Frames must be kept, asked for before the render, for surface() to be read afterwards. Rows
    // are copied one at a time because the pitch may be wider than the pixels; the result is
    // packed, with pixel (x, y) at (y·w + x)·4.
    backend.setKeepFrames(true);
    backend.render(l);
    SDL_Surface* s = backend.surface();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(s->w) * s->h * 4);
    for (int y = 0; y < s->h; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * s->w * 4,
                    static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch, s->w * 4);
    return out;
}

// Rounds to the nearest byte, halves upward: 0.5 gives 127.5 and so 128. v is expected within 0 to
// 1; nothing clamps it.
std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::lround(v * 255.f));
}

// The frame SDL's software renderer draws, cleared like ours, after `draw` (window pixels).
std::vector<std::uint8_t> sdlDrawn(glm::ivec2 size, Color clear,
                                   const std::function<void(SDL_Renderer*)>& draw) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size.x, size.y, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sr = SDL_CreateSoftwareRenderer(s);
    SDL_SetRenderDrawBlendMode(sr, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(sr, channel(clear.r), channel(clear.g), channel(clear.b),
                           channel(clear.a));
    SDL_RenderClear(sr);
    // Blending is switched on after the clear, for the calls draw makes; the clear colour lands in
    // the frame as it is, alpha included.
    SDL_SetRenderDrawBlendMode(sr, SDL_BLENDMODE_BLEND);
    draw(sr);
    // SDL may batch draw calls, so they are flushed before the surface's pixels are read.
    SDL_RenderFlush(sr);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size.x) * size.y * 4);
    for (int y = 0; y < size.y; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * size.x * 4,
                    static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch, size.x * 4);
    SDL_DestroyRenderer(sr);
    SDL_FreeSurface(s);
    return out;
}

// SDL's own blended rectangle fill of the same rectangle (window pixels, y down), on a software
// renderer cleared like the frame: what the renderer drew before its tile fill.
std::vector<std::uint8_t> sdlFill(glm::ivec2 size, Color clear, SDL_FRect r, Color c) {
    return sdlDrawn(size, clear, [&](SDL_Renderer* sr) {
        SDL_SetRenderDrawColor(sr, channel(c.r), channel(c.g), channel(c.b), channel(c.a));
        SDL_RenderFillRectF(sr, &r);
    });
}

// The largest difference per channel (r, g, b, a) between two frames of the same size.
glm::ivec4 largestDifference(const std::vector<std::uint8_t>& a,
                             const std::vector<std::uint8_t>& b) {
    // i % 4 is the channel, as the bytes run r, g, b, a. The loop ends with the shorter frame, so
    // a difference in size goes unnoticed and callers must pass frames of one size.
    glm::ivec4 worst(0);
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst[i % 4] = std::max(worst[i % 4], std::abs(int(a[i]) - int(b[i])));
    return worst;
}

TEST(SoftwareFastPaths, TranslucentRectanglesBlendAsSdlsOwnFillOverTheSamePixels) {
    const glm::ivec2 size{700, 400};
    struct Case {
        const char* what;
        glm::vec2 min, max;  // list space: origin bottom-left
        Color color, clear;
    };
    const Case cases[] = {
        {"whole pixels", {10, 10}, {90, 60}, {0, 0, 0, 0.6f}, {0.9f, 0.5f, 0.2f, 1}},
        {"fractional edges",
         {10.4f, 20.7f},
         {33.6f, 48.2f},
         {1, 1, 1, 0.3f},
         {0.1f, 0.2f, 0.3f, 1}},
        {"across tile seams", {5, 3}, {650, 390}, {0.2f, 0.8f, 0.4f, 0.45f}, {0.5f, 0.5f, 0.5f, 1}},
        {"partly off the frame", {-120, -40}, {300, 150}, {0.9f, 0.1f, 0.1f, 0.8f}, {0, 0, 0, 1}},
        {"a see-through frame", {50, 50}, {300, 200}, {0, 0, 0, 0.5f}, {0.3f, 0.6f, 0.9f, 0.25f}},
    };
    HeadlessBackend backend({size});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList l = frame(size, c.clear);
        l.commands.push_back(rect(c.min, c.max, c.color));
        auto ours = drawn(backend, l);
        // Over the whole pixels the renderer gives it: those whose centres the rectangle covers.
        const glm::vec2 lo = glm::round(c.min), hi = glm::round(c.max);
        // SDL counts y downward, so the top edge is the frame height less hi.y. For the fractional
        // case, (10.4, 20.7) to (33.6, 48.2) rounds to (10, 21) to (34, 48), giving x 10, y 400 −
        // 48 = 352, width 24 and height 27.
        SDL_FRect r{lo.x, size.y - hi.y, hi.x - lo.x, hi.y - lo.y};
        auto sdl = sdlFill(size, c.clear, r, c.color);
        glm::ivec4 d = largestDifference(ours, sdl);
        // Two steps of rounding are allowed in the colours, since the two ways of blending need
        // not round alike; alpha must match exactly, also in the see-through frame.
        EXPECT_LE(d.r, 2);
        EXPECT_LE(d.g, 2);
        EXPECT_LE(d.b, 2);
        EXPECT_EQ(d.a, 0);
    }
}

// Opaque plain rectangles are written, not blended, and one over the whole frame becomes its
// clear: the frames must be those the blended fills drew, to the bit.
TEST(SoftwareFastPaths, OpaqueRectanglesGiveTheFramesTheirBlendedFillsGave) {
    const glm::ivec2 size{320, 200};
    struct Fill {
        glm::vec2 min, max;  // list space: origin bottom-left
        Color color;
        float turn = 0;  // degrees about the centre: drawn as triangles
    };
    struct Case {
        const char* what;
        Color clear;
        std::vector<Fill> fills;
    };
    const Color red{0.9f, 0.1f, 0.2f, 1}, blue{0.1f, 0.3f, 0.8f, 1};
    const Case cases[] = {
        {"inside the frame", {0.5f, 0.5f, 0.5f, 1}, {{{10.4f, 20.6f}, {150.2f, 90.7f}, red}}},
        {"over the whole frame, then another",
         {0, 0, 0, 1},
         {{{-10, -10}, {400, 300}, red}, {{30, 30}, {60, 80}, blue}}},
        {"over a see-through frame", {0.2f, 0.4f, 0.6f, 0.25f}, {{{50, 50}, {300, 180}, blue}}},
        {"over the whole see-through frame", {0, 0, 0, 0}, {{{0, 0}, {320, 200}, red}}},
        {"turned", {1, 1, 1, 1}, {{{100, 60}, {220, 140}, blue, 30}}},
    };
    HeadlessBackend backend({size});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList l = frame(size, c.clear);
        for (const Fill& f : c.fills) {
            DrawCommand cmd = rect(f.min, f.max, f.color);
            const glm::vec2 centre = (f.min + f.max) * 0.5f;
            const float r = glm::radians(f.turn);
            // Turns each corner about the centre. With turn 0 the sine is 0 and the cosine 1, and
            // corners 0 and 1 go through the same arithmetic, so their x stay equal; the reference
            // drawing uses that equality to tell upright rectangles from turned ones.
            for (glm::vec2& p : cmd.corners) {
                const glm::vec2 d = p - centre;
                p = centre + glm::vec2(d.x * std::cos(r) - d.y * std::sin(r),
                                       d.x * std::sin(r) + d.y * std::cos(r));
            }
            l.commands.push_back(cmd);
        }
        auto ours = drawn(backend, l);
        auto before = sdlDrawn(size, c.clear, [&](SDL_Renderer* sr) {
            for (const DrawCommand& cmd : l.commands) {
                const SDL_Color k{channel(cmd.color.r), channel(cmd.color.g), channel(cmd.color.b),
                                  255};
                SDL_FPoint p[4];
                for (int i = 0; i < 4; ++i) p[i] = {cmd.corners[i].x, size.y - cmd.corners[i].y};
                if (cmd.corners[0].x == cmd.corners[1].x) {  // upright: on whole pixels
                    // Corner 1 is the top left and corner 0 the bottom left once y points down.
                    // The first case, (10.4, 20.6) to (150.2, 90.7) in a frame 200 high, gives x
                    // 10 to 150 and y 109 to 179: 140 by 70 pixels.
                    const float x0 = std::round(p[0].x), x1 = std::round(p[2].x);
                    const float y0 = std::round(p[1].y), y1 = std::round(p[0].y);
                    SDL_SetRenderDrawColor(sr, k.r, k.g, k.b, k.a);
                    SDL_FRect r{x0, y0, x1 - x0, y1 - y0};
                    SDL_RenderFillRectF(sr, &r);
                    continue;
                }
                // A turned rectangle is two triangles, corners 0, 1, 2 and 0, 2, 3, sharing the
                // diagonal from 0 to 2. The split matters, as the comparison is to the bit.
                for (int t = 0; t < 2; ++t) {
                    const int idx[3] = {0, t == 0 ? 1 : 2, t == 0 ? 2 : 3};
                    SDL_Vertex v[3];
                    for (int i = 0; i < 3; ++i) v[i] = SDL_Vertex{p[idx[i]], k, {0, 0}};
                    SDL_RenderGeometry(sr, nullptr, v, 3, nullptr, 0);
                }
            }
        });
        EXPECT_EQ(largestDifference(ours, before), glm::ivec4(0));
    }
}

// The two black rectangles differ only in alpha and share a tile, red needs a second, and the
// opaque white one needs none: two tiles for four commands.
TEST(SoftwareFastPaths, FillTilesAreSharedByColourAndReleasedWhenUnused) {
    HeadlessBackend backend({{300, 200}});
    double now = 50;
    // The renderer takes its time from now, captured by reference, so the test ages the tiles by
    // changing the variable instead of waiting.
    backend.renderer().setClock([&] { return now; });
    DrawList l = frame({300, 200}, {0, 0, 0, 1});
    l.commands.push_back(rect({0, 0}, {300, 200}, {0, 0, 0, 0.5f}));
    l.commands.push_back(rect({10, 10}, {100, 100}, {0, 0, 0, 0.25f}));  // same colour
    l.commands.push_back(rect({20, 20}, {60, 60}, {1, 0, 0, 0.5f}));
    l.commands.push_back(rect({0, 0}, {300, 200}, {1, 1, 1, 1}));  // opaque: a plain fill
    drawn(backend, l);
    EXPECT_EQ(backend.renderer().stats().fillTiles, 2);

    // One second past the tiles' life, an empty frame is drawn, so that nothing uses them and the
    // renderer can let them go.
    now += engine::DrawListRenderer::kFillTileLife + 1;
    drawn(backend, frame({300, 200}, {0, 0, 0, 1}));
    EXPECT_EQ(backend.renderer().stats().fillTiles, 0);
}

TEST(SoftwareFastPaths, OpaquePicturesInWhiteAreCopiedAndOthersStillBlend) {
    // 40 x 40, opaque, a different colour in every pixel.
    auto opaque = std::make_shared<engine::Sprite>();
    opaque->name = "test/opaque";
    opaque->pixelSize = {40, 40};
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            opaque->rgba.insert(opaque->rgba.end(),
                                {std::uint8_t(x * 6), std::uint8_t(y * 6), 77, 255});
    const Color clear{0.2f, 0.4f, 0.6f, 1};
    // The frame has the picture's own size, so the rectangle covers it pixel for pixel and the
    // whole frame can be compared with the sprite's bytes.
    HeadlessBackend backend({{40, 40}});

    DrawList l = frame({40, 40}, clear);
    l.commands.push_back(rect({0, 0}, {40, 40}, Color::white(), opaque.get()));
    EXPECT_EQ(drawn(backend, l), opaque->rgba) << "an exact copy";

    // Half transparent, it lets the clear colour through.
    l.commands[0].color = {1, 1, 1, 0.5f};
    auto half = drawn(backend, l);
    for (std::size_t i : {std::size_t(0), std::size_t(40 * 20 + 20) * 4}) {
        for (int k = 0; k < 3; ++k) {
            // (&clear.r)[k] reads r, g and b as neighbours in the colour. The blue of the first
            // pixel should be 0.5·77 + 0.5·255·0.6 = 115.
            float want = 0.5f * opaque->rgba[i + k] + 0.5f * 255.f * (&clear.r)[k];
            EXPECT_NEAR(half[i + k], want, 3) << "pixel byte " << i + k;
        }
    }
    // Drawn in white again, it is copied again: the blend mode follows each quad.
    l.commands[0].color = Color::white();
    EXPECT_EQ(drawn(backend, l), opaque->rgba);
}

TEST(SoftwareFastPaths, APictureWithOneSeeThroughPixelStillBlendsInWhite) {
    // Red pictures with their last pixel see-through (where the opacity scan ends last), and
    // one without.
    const glm::ivec2 sizes[] = {{2, 1}, {3, 1}, {5, 5}, {33, 7}, {1, 1}};
    for (glm::ivec2 size : sizes) {
        const bool hole = size != glm::ivec2(1, 1);
        SCOPED_TRACE(testing::Message() << size.x << "x" << size.y);
        auto sprite = std::make_shared<engine::Sprite>();
        sprite->name = "test/red";
        sprite->pixelSize = size;
        for (int i = 0; i < size.x * size.y; ++i)
            sprite->rgba.insert(sprite->rgba.end(), {255, 0, 0, 255});
        // The last byte is the alpha of the last pixel. Its colour stays red, so a picture wrongly
        // taken as opaque would write red there where the blue clear should show.
        if (hole) sprite->rgba.back() = 0;
        HeadlessBackend backend({size});
        DrawList l = frame(size, {0, 0, 1, 1});
        l.commands.push_back(rect({0, 0}, glm::vec2(size), Color::white(), sprite.get()));
        auto px = drawn(backend, l);
        EXPECT_EQ(glm::ivec4(px[0], px[1], px[2], px[3]), glm::ivec4(255, 0, 0, 255));
        const std::size_t last = px.size() - 4;
        glm::ivec4 want = hole ? glm::ivec4(0, 0, 255, 255) : glm::ivec4(255, 0, 0, 255);
        EXPECT_EQ(glm::ivec4(px[last], px[last + 1], px[last + 2], px[last + 3]), want);
    }
}

// A clipped command draws only inside its clip; the next, unclipped one anywhere; an empty clip
// draws nothing. Clips are in window pixels, y up.
TEST(SoftwareFastPaths, ClippedCommandsDrawOnlyInsideTheirClip) {
    const glm::ivec2 size{20, 20};
    HeadlessBackend backend({size});
    DrawList l = frame(size, {0, 0, 1, 1});
    // Covers the whole frame, so what is red afterwards shows the clip itself: x from 5 to 14 and
    // y from 2 to 7, as the upper bounds 15 and 8 are excluded.
    DrawCommand red = rect({0, 0}, {20, 20}, {1, 0, 0, 1});
    red.clipped = true;
    red.clipMin = {5, 2};
    red.clipMax = {15, 8};
    DrawCommand nothing = rect({0, 0}, {20, 20}, {1, 1, 1, 1});
    nothing.clipped = true;
    nothing.clipMin = nothing.clipMax = {10, 10};
    // The green one, unclipped and drawn last in the top-left corner outside both clips, shows
    // that a clip does not carry over to the next command.
    l.commands = {red, nothing, rect({0, 18}, {2, 20}, {0, 1, 0, 1})};
    auto px = drawn(backend, l);
    auto at = [&](int x, int yUp) {
        // Turns y up into the frame's rows from the top: for (5, 2), row 20 − 1 − 2 = 17 and byte
        // (17·20 + 5)·4 = 1380.
        std::size_t i = (static_cast<std::size_t>(size.y - 1 - yUp) * size.x + x) * 4;
        return glm::ivec3(px[i], px[i + 1], px[i + 2]);
    };
    const glm::ivec3 kRed{255, 0, 0}, kBlue{0, 0, 255}, kGreen{0, 255, 0};
    struct Case {
        int x, y;
        glm::ivec3 want;
    };
    // Points just inside and just outside the edges of the clip, then (10, 10), where the empty
    // clip sits, and the green corner.
    const Case cases[] = {{5, 2, kRed},    {14, 7, kRed},   {10, 5, kRed},  {4, 5, kBlue},
                          {15, 5, kBlue},  {10, 1, kBlue},  {10, 8, kBlue}, {10, 10, kBlue},
                          {0, 19, kGreen}, {1, 18, kGreen}, {19, 19, kBlue}};
    for (const Case& c : cases) EXPECT_EQ(at(c.x, c.y), c.want) << c.x << "," << c.y;
}

// A 30 x 30 picture of soft stripes with see-through corners.
std::shared_ptr<engine::Sprite> stripes() {
    auto s = std::make_shared<engine::Sprite>();
    s->name = "test/stripes";
    s->pixelSize = {30, 30};
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            // Outside the corners alpha runs from 120 to 120 + 29·4 = 236, so no pixel is fully
            // opaque and the whole picture has to be blended.
            bool corner = (x < 5 || x >= 25) && (y < 5 || y >= 25);
            s->rgba.insert(s->rgba.end(), {std::uint8_t(x * 8), std::uint8_t(255 - y * 8),
                                           std::uint8_t((x + y) % 2 ? 200 : 40),
                                           std::uint8_t(corner ? 0 : 120 + x * 4)});
        }
    return s;
}

DrawCommand label(const std::string& s, float size = 30);

TEST(SoftwareFastPaths, TintedCopiesLookAsTheModulatedDraw) {
    auto sprite = stripes();
    const Color tints[] = {{0.23f, 0.2f, 0.33f, 1}, {1, 1, 1, 0.45f}, {0.9f, 0.6f, 0.3f, 0.7f}};
    const glm::vec2 placements[][2] = {{{10, 10}, {40, 40}},
                                       {{50, 20}, {110, 80}}};  // as is, scaled
    for (const Color& tint : tints) {
        for (const auto& place : placements) {
            SCOPED_TRACE(testing::Message() << tint.r << " " << tint.g << " " << tint.b << " "
                                            << tint.a << " at " << place[0].x);
            HeadlessBackend backend({{200, 100}});
            DrawList l = frame({200, 100}, {0.8f, 0.9f, 0.7f, 1});
            l.commands.push_back(rect(place[0], place[1], tint, sprite.get()));
            DrawCommand words = label("Tidy", 40);
            words.color = tint;
            l.commands.push_back(words);
            // The same list is drawn twice: the first frame tints while drawing, the second from
            // tinted copies, since the tint has now been seen on two frames running. The two
            // results must look alike.
            auto modulated = drawn(backend, l);
            EXPECT_EQ(backend.renderer().stats().tintedCopies, 0) << "not on the first sight";
            auto copied = drawn(backend, l);
            EXPECT_EQ(backend.renderer().stats().tintedCopies, 2) << "the picture and the run";
            glm::ivec4 d = largestDifference(modulated, copied);
            EXPECT_LE(d.r, 2);
            EXPECT_LE(d.g, 2);
            EXPECT_LE(d.b, 2);
            EXPECT_LE(d.a, 3) << "SDL's fast blend leaves the frame's alpha a shade below opaque";
        }
    }
}

TEST(SoftwareFastPaths, AFadeMakesNoTintedCopiesAndCopiesGoWithTheirPicture) {
    auto sprite = stripes();
    HeadlessBackend backend({{100, 100}});
    double now = 10;
    backend.renderer().setClock([&] { return now; });
    DrawList l = frame({100, 100}, {0, 0, 0, 1});
    l.commands.push_back(rect({0, 0}, {30, 30}, {1, 1, 1, 1}, sprite.get()));
    // Each frame has its own alpha, from 1 down to 1/30, so no tint is seen twice in a row and no
    // copy is worth making.
    for (int i = 0; i < 30; ++i) {
        now += 1.0 / 60;
        l.commands[0].color.a = 1.f - i / 30.f;
        drawn(backend, l);
    }
    EXPECT_EQ(backend.renderer().stats().tintedCopies, 0);
    // The list still holds the last alpha of the loop, so this is the second frame with that tint
    // and the copy is made.
    drawn(backend, l);
    EXPECT_EQ(backend.renderer().stats().tintedCopies, 1) << "the fade has stopped";

    // Past the sprite's life a frame without it releases its texture, and the tinted copy must go
    // with it rather than stay behind.
    now += engine::DrawListRenderer::kSpriteLife + 1;
    drawn(backend, frame({100, 100}, {0, 0, 0, 1}));
    EXPECT_EQ(backend.renderer().stats().spriteTextures, 0);
    EXPECT_EQ(backend.renderer().stats().tintedCopies, 0);
}

// A picture drawn scaled at one size frame after frame is drawn from a copy already at that size
// (a 1:1 copy clips exactly, where SDL resamples a cut scaled copy differently), and looks as the
// scaled copy SDL draws straight, frame by frame: a translucent picture, one fading (under a
// modulation) across the frame's edge. One whose size changes every frame makes no copies.
TEST(SoftwareFastPaths, ScaledPicturesComeFromCopiesThatLookAsSdlsScaledCopy) {
    auto sprite = stripes(), twin = stripes();
    HeadlessBackend backend({{200, 100}});
    double now = 10;
    backend.renderer().setClock([&] { return now; });
    DrawList l = frame({200, 100}, {0.8f, 0.9f, 0.7f, 1});
    // Three uses of a 30 x 30 picture: 57 x 43 and steady; 80 x 70 and fading, reaching past the
    // right and top edges of the frame; and 40 x 40, to be widened from frame to frame.
    l.commands.push_back(rect({10, 10}, {67, 53}, Color::white(), sprite.get()));
    l.commands.push_back(rect({150, 60}, {230, 130}, Color::white(), sprite.get()));
    l.commands.push_back(rect({80, 20}, {120, 60}, Color::white(), sprite.get()));
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        now += 1.0 / 60;
        l.commands[1].color.a = 0.9f - 0.1f * i;
        // Moves the right edge by 3 a frame, so the widths are 40, 43, 46, 49 and 52 and no size
        // comes up twice.
        l.commands[2].corners[2].x = l.commands[2].corners[3].x = 120.f + 3 * i;
        const std::vector<std::uint8_t> pixels = drawn(backend, l);
        // No copies on the first frame, then one for each of the two steady sizes. The fade does
        // not stop the second, because its alpha is applied when the copy is drawn.
        EXPECT_EQ(backend.renderer().stats().scaledCopies, i == 0 ? 0 : 2);
        // Drawn once by a renderer of its own, from a twin sprite (a sprite keeps one
        // renderer's texture).
        HeadlessBackend straight({{200, 100}});
        DrawList same = l;
        for (DrawCommand& c : same.commands) c.sprite = twin.get();
        EXPECT_EQ(largestDifference(pixels, drawn(straight, same)), glm::ivec4(0));
    }
    now += engine::DrawListRenderer::kScaledCopyLife + 1;
    drawn(backend, frame({200, 100}, {0, 0, 0, 1}));
    EXPECT_EQ(backend.renderer().stats().scaledCopies, 0);
}

DrawCommand label(const std::string& s, float size) {
    DrawCommand c = rect({0, 0}, {400, 100}, Color::white());
    c.kind = DrawCommand::Kind::Text;
    c.text = s;
    c.fontSize = size;
    return c;
}

TEST(TextCacheLimits, AChangingTextKeepsAFewRunsHoweverFastFramesCome) {
    HeadlessBackend backend({{400, 100}});
    double now = 10;
    backend.renderer().setClock([&] { return now; });
    // A thousand frames in a tenth of a second: too fast for the time limit to release any.
    for (int i = 0; i < 1000; ++i) {
        now += 1e-4;
        DrawList l = frame({400, 100}, {0, 0, 0, 1});
        // A new number makes a new text and so a new run in each frame. The count is asserted
        // inside the loop, so a peak between frames is caught and not just the final state.
        l.commands.push_back(label("Score " + std::to_string(i)));
        drawn(backend, l);
        ASSERT_LE(backend.renderer().stats().textRuns,
                  static_cast<int>(engine::TextCache::kMaxRuns));
    }
    // Scaling text: a new pixel size every frame opens a font for each.
    for (int i = 0; i < 100; ++i) {
        now += 1e-4;
        DrawList l = frame({400, 100}, {0, 0, 0, 1});
        // Sizes 10 to 109, a hundred different ones, with the text unchanged: this loads the limit
        // on fonts rather than the one on texts.
        l.commands.push_back(label("Level complete", 10.f + i));
        drawn(backend, l);
        ASSERT_LE(backend.renderer().stats().fonts, static_cast<int>(engine::TextCache::kMaxFonts));
    }
}

// A text scaled in by a tween (a new size every frame or every few frames, its box and so its
// wrap width growing with it) keeps only the size it is drawn at; a text drawn at two sizes at
// once keeps both, and a run let go this way comes back when it is drawn again.
TEST(TextCacheLimits, ATextScaledFrameByFrameKeepsOnlyTheSizeItIsDrawnAt) {
    HeadlessBackend backend({{400, 100}});
    double now = 10;
    backend.renderer().setClock([&] { return now; });
    // Builds a frame with the title at the given size in a box ten times as wide, so the wrap
    // width changes with the size, and two steady texts that are equal but for their size.
    auto scene = [&](float size) {
        DrawList l = frame({400, 100}, {0, 0, 0, 1});
        DrawCommand title = label("Well done", size);
        title.wrap = true;
        title.corners[2].x = title.corners[3].x = size * 10;
        l.commands.push_back(title);
        l.commands.push_back(label("Level 3", 20));
        l.commands.push_back(label("Level 3", 30));
        return l;
    };
    for (int i = 0; i < 120; ++i) {
        now += 1.0 / 60;
        drawn(backend, scene(10.f + 0.4f * i));
        // Three runs: the title at its current size, and the text at 20 and at 30. A fourth would
        // be a title size left from an earlier frame.
        ASSERT_LE(backend.renderer().stats().textRuns, 3) << "frame " << i;
    }
    now += 1.0 / 60;
    // Size 40 is drawn, let go by the frame at size 12, then drawn again. It must come out the
    // same to the byte, with three runs held as before.
    const std::vector<std::uint8_t> last = drawn(backend, scene(40));
    now += 1.0 / 60;
    drawn(backend, scene(12));
    now += 1.0 / 60;
    EXPECT_EQ(drawn(backend, scene(40)), last) << "the size let go, drawn again the same";
    EXPECT_EQ(backend.renderer().stats().textRuns, 3);
}

TEST(TextCacheLimits, EveryTextOfOneFrameIsKeptAndDrawnPastTheLimit) {
    // 44 more texts than the limit, all different, so keeping to kMaxRuns within the frame would
    // lose some that the frame still uses.
    const int texts = static_cast<int>(engine::TextCache::kMaxRuns) + 44;
    HeadlessBackend backend({{400, 100}});
    double now = 10;
    backend.renderer().setClock([&] { return now; });
    DrawList l = frame({400, 100}, {0, 0, 0, 1});
    for (int i = 0; i < texts; ++i) l.commands.push_back(label("#" + std::to_string(i)));
    // All the texts share one box. The last is drawn over the others and is the one in red, so red
    // in the frame proves that even this text was drawn.
    l.commands.back().text = "Last";
    l.commands.back().color = {1, 0, 0, 1};
    auto px = drawn(backend, l);
    EXPECT_EQ(backend.renderer().stats().textRuns, texts);
    bool red = false;
    // High red with low green picks out the red text: white has high green and the black ground
    // has low red.
    for (std::size_t i = 0; i < px.size() && !red; i += 4) red = px[i] > 200 && px[i + 1] < 60;
    EXPECT_TRUE(red) << "the last text was drawn";

    // The next frame, with new texts, lets the old ones go.
    now += 0.01;
    DrawList next = frame({400, 100}, {0, 0, 0, 1});
    for (int i = 0; i < 10; ++i) next.commands.push_back(label("new " + std::to_string(i)));
    drawn(backend, next);
    EXPECT_LE(backend.renderer().stats().textRuns, texts);
    now += 0.01;
    for (int round = 0; round < 30; ++round) {
        now += 0.01;
        // Ten changed texts in each of 30 rounds, 300 new runs in all, after which the cache must
        // be back within its limit.
        for (auto& c : next.commands) c.text += "+";
        drawn(backend, next);
    }
    EXPECT_LE(backend.renderer().stats().textRuns, static_cast<int>(engine::TextCache::kMaxRuns));
}

// --- casts ----------------------------------------------------------------------------------

class PlainBehaviour : public engine::Behaviour {};
// Drawable is a second base here, so a cast to it has to move the pointer as well as answer yes.
class DrawnBehaviour : public engine::Behaviour, public engine::Drawable {
  public:
    void draw(engine::DrawContext&) override {}
};
class FancyImage : public engine::Image {};
// Its interfaces sit past a padded base, at offsets no other type shares.
struct Padding {
    // Virtual, so the padding base has a table of its own, and with the bytes it pushes the engine
    // bases away from the start of the object.
    virtual ~Padding() = default;
    char bytes[24] = {};
};
class PaddedHandler : public Padding,
                      public engine::Behaviour,
                      public engine::AlphaGroup,
                      public engine::PointerClickHandler {
  public:
    float groupAlpha() const override { return 1; }
    float alphaSetting() const override { return 1; }
    void setAlphaSetting(float) override {}
    void onPointerClick(engine::PointerEventData&) override {}
};

template <class To>
void expectSameAsDynamicCast(engine::Component* c, const char* what) {
    // The first call may have to work the answer out and the second may use the remembered one;
    // both must match. Comparing pointers also catches a right answer with a wrong offset.
    for (int twice = 0; twice < 2; ++twice)
        EXPECT_EQ(engine::interfaceCast<To>(c), dynamic_cast<To*>(c))
            << what << " as " << typeid(To).name() << ", call " << twice + 1;
}

class FastPathsTest : public test::EngineTest {};

TEST_F(FastPathsTest, InterfaceCastsAnswerAsDynamicCastForEveryType) {
    engine::Node* n = root("Many");
    std::vector<std::pair<engine::Component*, const char*>> components = {
        {n->addComponent<engine::Image>(), "Image"},
        {n->addComponent<engine::Text>(), "Text"},
        {n->addComponent<engine::Button>(), "Button"},
        {n->addComponent<engine::CanvasGroup>(), "CanvasGroup"},
        {n->addComponent<engine::Canvas>(), "Canvas"},
        {n->addComponent<engine::Camera>(), "Camera"},
        {n->addComponent<PlainBehaviour>(), "PlainBehaviour"},
        {n->addComponent<DrawnBehaviour>(), "DrawnBehaviour"},
        {n->addComponent<FancyImage>(), "FancyImage"},
        {n->addComponent<PaddedHandler>(), "PaddedHandler"},
        // A second object of a type already seen: the remembered answer must fit it too.
        {n->addComponent<PaddedHandler>(), "another PaddedHandler"},
        {n->addComponent<DrawnBehaviour>(), "another DrawnBehaviour"},
    };
    for (auto [c, what] : components) {
        expectSameAsDynamicCast<engine::Drawable>(c, what);
        expectSameAsDynamicCast<engine::Graphic>(c, what);
        expectSameAsDynamicCast<engine::Image>(c, what);
        expectSameAsDynamicCast<engine::AlphaGroup>(c, what);
        expectSameAsDynamicCast<engine::OverlayRoot>(c, what);
        expectSameAsDynamicCast<engine::Camera>(c, what);
        expectSameAsDynamicCast<engine::PointerClickHandler>(c, what);
        // Three casts in one call must give what three separate ones give, and again when asked a
        // second time.
        for (int twice = 0; twice < 2; ++twice) {
            auto [a, g, k] = engine::interfaceCasts<engine::AlphaGroup, engine::Graphic,
                                                    engine::PointerClickHandler>(c);
            EXPECT_EQ(a, dynamic_cast<engine::AlphaGroup*>(c)) << what << ", together";
            EXPECT_EQ(g, dynamic_cast<engine::Graphic*>(c)) << what << ", together";
            EXPECT_EQ(k, dynamic_cast<engine::PointerClickHandler*>(c)) << what << ", together";
        }
    }
    EXPECT_EQ(engine::interfaceCast<engine::Drawable>(static_cast<engine::Component*>(nullptr)),
              nullptr);
}

TEST_F(FastPathsTest, TheMainCameraIsTheFirstActiveEnabledOneInTreeOrder) {
    engine::Node* a = root("A");
    engine::Node* nested = a->addChild("Nested");
    engine::Node* b = root("B");
    auto* off = a->addComponent<engine::Camera>();
    // A's camera comes first in the tree and is active, but isMain is false, so the search has to
    // pass over it.
    off->isMain = false;
    auto* inNested = nested->addComponent<engine::Camera>();
    auto* onB = b->addComponent<engine::Camera>();
    EXPECT_EQ(engine::Camera::main(), inNested) << "depth first: A's child before root B";

    // An inactive node hides its camera, then a disabled component does the same, until no camera
    // is left and main() returns null.
    nested->setActive(false);
    EXPECT_EQ(engine::Camera::main(), onB);
    onB->setEnabled(false);
    EXPECT_EQ(engine::Camera::main(), nullptr);

    engine::Node* kept = root("Kept");
    auto* keptCamera = kept->addComponent<engine::Camera>();
    eng().keepAlive(*kept);
    EXPECT_EQ(engine::Camera::main(), keptCamera) << "the keep-alive scene after the scene";
    // B comes back although Kept is still active, so a camera found earlier must not hold its
    // place.
    onB->setEnabled(true);
    EXPECT_EQ(engine::Camera::main(), onB);
}

// --- decoding pictures ----------------------------------------------------------------------

// What SDL makes of a PNG converted to RGBA32 as a whole surface, the long way.
std::vector<std::uint8_t> referenceDecode(const std::filesystem::path& file) {
    SDL_Surface* loaded = IMG_Load(file.string().c_str());
    SDL_Surface* conv = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(conv->w) * conv->h * 4);
    for (int y = 0; y < conv->h; ++y)
        std::memcpy(out.data() + static_cast<std::size_t>(y) * conv->w * 4,
                    static_cast<const std::uint8_t*>(conv->pixels) + y * conv->pitch, conv->w * 4);
    SDL_FreeSurface(conv);
    SDL_FreeSurface(loaded);
    return out;
}

TEST(PictureDecoding, EveryKindOfPngDecodesAsSdlConvertsIt) {
    auto dir = test::makeTempDir("decode");
    const int w = 7, h = 5;  // odd sizes: rows are padded in some formats
    struct Case {
        const char* name;
        Uint32 format;
        bool colourKey;
    };
    const Case cases[] = {{"rgba", SDL_PIXELFORMAT_RGBA32, false},
                          {"rgb", SDL_PIXELFORMAT_RGB24, false},
                          {"palette", SDL_PIXELFORMAT_INDEX8, false},
                          {"palette with a see-through colour", SDL_PIXELFORMAT_INDEX8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, c.format);
        ASSERT_NE(s, nullptr);
        // Indexed surfaces need their colours set before saving: their pixels hold indices 0 to 3
        // into this palette, while the other formats hold the channel bytes themselves.
        if (s->format->palette) {
            SDL_Color colours[4] = {
                {250, 10, 10, 255}, {10, 250, 10, 255}, {10, 10, 250, 255}, {200, 200, 0, 255}};
            SDL_SetPaletteColors(s->format->palette, colours, 0, 4);
        }
        SDL_LockSurface(s);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // The address steps by the pitch and not by the width: an RGB24 row of 7 pixels
                // has 21 bytes of colour, and the rows may be padded beyond that.
                auto* px = static_cast<std::uint8_t*>(s->pixels) + y * s->pitch +
                           x * s->format->BytesPerPixel;
                if (s->format->palette)
                    px[0] = static_cast<std::uint8_t>((x + y) % 4);
                else
                    for (int k = 0; k < s->format->BytesPerPixel; ++k)
                        px[k] = static_cast<std::uint8_t>(x * 30 + y * 7 + k * 50);
            }
        SDL_UnlockSurface(s);
        // Makes index 3 see-through before the save, so the file itself has to carry the
        // transparency and both decoders have to find it.
        if (c.colourKey) SDL_SetColorKey(s, SDL_TRUE, 3);
        auto file = dir / (std::string(c.name) + ".png");
        ASSERT_EQ(IMG_SavePNG(s, file.string().c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);

        glm::ivec2 size;
        std::vector<std::uint8_t> rgba;
        std::string error;
        ASSERT_TRUE(engine::Resources::decodePng(file, size, rgba, error)) << error;
        EXPECT_EQ(size, glm::ivec2(w, h));
        EXPECT_EQ(rgba, referenceDecode(file));
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

// --- the recorder ---------------------------------------------------------------------------

TEST(RecorderLimit, TheOldestEventsGoPastTheLimitAndTheRestStayInOrder) {
    engine::Recorder r;
    // Ten past the limit, each event carrying its own number n, so the test can tell which ones
    // were dropped.
    const std::size_t total = engine::Recorder::kLimit + 10;
    for (std::size_t i = 0; i < total; ++i) r.record("log", {{"n", i}});
    EXPECT_LE(r.events().size(), engine::Recorder::kLimit);
    // No event may vanish uncounted. The recorder may drop more than one at a time, so the test
    // fixes the sum and not the number dropped.
    EXPECT_EQ(r.events().size() + r.dropped(), total);
    // The first event left must have n equal to dropped(), and each next one a number higher: the
    // oldest went first and nothing was lost in between.
    for (std::size_t i = 0; i < r.events().size(); ++i)
        ASSERT_EQ(r.events()[i].data["n"].get<std::size_t>(), r.dropped() + i);
    r.clear();
    EXPECT_EQ(r.dropped(), 0u);
    EXPECT_TRUE(r.events().empty());
}

}  // namespace
