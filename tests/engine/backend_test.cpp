/*
 * Draws hand-made draw lists and checks the pixels that come out, and feeds made-up SDL events
 * into the engine's input. For drawing, small helpers build the commands, a backend renders and
 * captures them to a PNG in a folder of the test's own, and the picture is read back with y up so
 * that checks use the same coordinates as the commands. For events, a translator fills the input,
 * and the results can be read once the next input frame begins. Other tests cover the texture and
 * text caches, failed captures, the choice of font files and the window backend, which is skipped
 * where SDL cannot provide one.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/assets/resources.h"
#include "engine/backend/common/draw_list_renderer.h"
#include "engine/backend/common/text_cache.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/sdl/sdl_events.h"
#include "engine/core/engine.h"
#include "engine/core/engine_config.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;
using engine::Color;
using engine::DrawCommand;
using engine::DrawList;
using engine::HeadlessBackend;
using engine::Sprite;
using engine::TextAlign;

namespace {

// About 26, 51 and 77 as bytes. No channel is 0 or full, so an untouched pixel cannot be mistaken
// for the pure colours that the tests draw.
const Color kClear{0.1f, 0.2f, 0.3f, 1};

// A decoded capture, read in the draw list's space (origin bottom-left, y up).
struct Picture {
    glm::ivec2 size{0, 0};
    std::vector<std::uint8_t> rgba;

    // Returns a value, so it cannot use an ASSERT macro: a failed decode marks the test as failed,
    // but the caller still gets the picture and goes on.
    static Picture load(const fs::path& file) {
        Picture p;
        std::string error;
        EXPECT_TRUE(engine::Resources::decodePng(file, p.size, p.rgba, error)) << error;
        return p;
    }
    glm::ivec4 at(int x, int y) const {
        // Rows are stored from the top down, so y is flipped. In a picture 1080 high, y = 150
        // reads row 1080 - 1 - 150 = 929. Both coordinates must lie inside the picture.
        std::size_t i = (static_cast<std::size_t>(size.y - 1 - y) * size.x + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
    bool isClear(int x, int y) const { return near(at(x, y), kClear); }
    // Compares each channel by itself in steps of 1/255. The default allows for rounding; callers
    // pass more where a picture is scaled or glyph edges are blended.
    static bool near(glm::ivec4 px, Color c, int tolerance = 3) {
        glm::ivec4 want(glm::round(glm::vec4(c.r, c.g, c.b, c.a) * 255.f));
        glm::ivec4 d = glm::abs(px - want);
        return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance && d.w <= tolerance;
    }
    // The bounding box of pixels that differ from the clear colour inside [min, max).
    struct Box {
        // Starts inside out, so the first inked pixel sets both ends. A max still at -1 means that
        // no pixel was found.
        glm::ivec2 min{1 << 30}, max{-1};
        bool empty() const { return max.x < 0; }
        glm::vec2 center() const { return glm::vec2(min + max) * 0.5f; }
        // Both ends are inked pixels, hence the 1: ink from x = 10 to x = 12 is 3 wide.
        glm::ivec2 size() const { return max - min + 1; }
    };
    Box inked(glm::ivec2 from, glm::ivec2 to) const {
        Box b;
        for (int y = from.y; y < to.y; ++y)
            for (int x = from.x; x < to.x; ++x)
                if (!isClear(x, y)) {
                    b.min = glm::min(b.min, glm::ivec2(x, y));
                    b.max = glm::max(b.max, glm::ivec2(x, y));
                }
        return b;
    }
};

// The corners run bottom-left, top-left, top-right, bottom-right, and tests that move single
// corners rely on that order. Only a plain pointer to the sprite is kept, so the caller must hold
// the sprite until the list has been drawn.
DrawCommand quad(glm::vec2 min, glm::vec2 max, Color color, const Sprite* sprite = nullptr) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Quad;
    c.corners[0] = {min.x, min.y};
    c.corners[1] = {min.x, max.y};
    c.corners[2] = {max.x, max.y};
    c.corners[3] = {max.x, min.y};
    c.color = color;
    c.sprite = sprite;
    return c;
}

// The quad's corners become the text's box. Wrapping stays at its default, which is on, as the
// wrapping test shows.
DrawCommand text(std::string s, glm::vec2 min, glm::vec2 max, Color color,
                 TextAlign align = TextAlign::MiddleCenter, float size = 40) {
    DrawCommand c = quad(min, max, color);
    c.kind = DrawCommand::Kind::Text;
    c.text = std::move(s);
    c.align = align;
    c.fontSize = size;
    return c;
}

// A 2x2 picture: top row green | green, bottom row blue | yellow.
std::shared_ptr<Sprite> cornerSprite() {
    auto s = std::make_shared<Sprite>();
    s->name = "test/corners";
    s->pixelSize = {2, 2};
    s->size = {2, 2};
    // Four bytes a pixel, top row first.
    s->rgba = {0, 255, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255};
    return s;
}

// A 4 x 4 picture in one colour, with channels from 0 to 255. Its 16 pixels fill 64 bytes, which
// is what its pixelSize calls for.
std::shared_ptr<Sprite> solidSprite(const std::string& name, glm::ivec4 rgba) {
    auto s = std::make_shared<Sprite>();
    s->name = name;
    s->pixelSize = {4, 4};
    s->size = {4, 4};
    for (int i = 0; i < 16; ++i)
        s->rgba.insert(s->rgba.end(), {std::uint8_t(rgba.x), std::uint8_t(rgba.y),
                                       std::uint8_t(rgba.z), std::uint8_t(rgba.w)});
    return s;
}

// 64 x 64: top half green, bottom-left blue, bottom-right yellow.
std::shared_ptr<Sprite> quadrantSprite() {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "test/quadrants";
    sprite->pixelSize = {64, 64};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Here y counts down from the picture's top, so y < 32 is the upper half, the reverse
            // of the draw list's direction.
            glm::ivec4 c = y < 32   ? glm::ivec4(0, 255, 0, 255)
                           : x < 32 ? glm::ivec4(0, 0, 255, 255)
                                    : glm::ivec4(255, 255, 0, 255);
            sprite->rgba.insert(sprite->rgba.end(), {std::uint8_t(c.x), std::uint8_t(c.y),
                                                     std::uint8_t(c.z), std::uint8_t(c.w)});
        }
    return sprite;
}

// The box of half-size `half` round `centre`, turned counter-clockwise.
DrawCommand turnedQuad(glm::vec2 centre, float half, float degrees, Color color,
                       const Sprite* sprite = nullptr) {
    // Supplies the colour, the sprite and the default texture coordinates; the corners are
    // placeholders, replaced below.
    DrawCommand q = quad({0, 0}, {0, 0}, color, sprite);
    // The same corner order as in quad(), so each corner keeps its part of the picture when it
    // turns.
    const glm::vec2 local[4] = {{-half, -half}, {-half, half}, {half, half}, {half, -half}};
    const float a = glm::radians(degrees);
    // A plain rotation about the centre. At 90 degrees the local corner (-h, -h) goes to (h, -h),
    // so the picture's bottom-left ends up at the lower right.
    for (int i = 0; i < 4; ++i)
        q.corners[i] = centre + glm::vec2(local[i].x * std::cos(a) - local[i].y * std::sin(a),
                                          local[i].x * std::sin(a) + local[i].y * std::cos(a));
    return q;
}

class BackendTest : public ::testing::Test {
  protected:
    void SetUp() override { dir_ = test::makeTempDir("backend"); }
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    DrawList list(glm::ivec2 screen = {1920, 1080}) {
        DrawList l;
        l.screen = screen;
        l.clearColor = kClear;
        return l;
    }
    // Renders and then captures, since a headless render need not draw anything until a capture
    // asks for it. The default name is reused, so a second shot overwrites the first file, but
    // pictures already returned hold their own pixels.
    Picture shoot(HeadlessBackend& backend, const DrawList& l, const std::string& name = "f.png") {
        backend.render(l);
        std::string error;
        EXPECT_TRUE(backend.capture(dir_ / name, error)) << error;
        return Picture::load(dir_ / name);
    }
    fs::path dir_;
};

TEST_F(BackendTest, HeadlessCaptureDrawsQuadsPicturesAndTextTheRightWayUp) {
    HeadlessBackend backend;
    auto sprite = cornerSprite();
    DrawList l = list();
    l.commands.push_back(quad({100, 100}, {300, 200}, {1, 0, 0, 1}));
    l.commands.push_back(quad({400, 100}, {600, 300}, Color::white(), sprite.get()));
    l.commands.push_back(text("Neatly", {800, 400}, {1400, 600}, {1, 1, 0, 1}));
    // Opaque in colour but with alpha 0, so any trace of red here would mean that alpha was
    // ignored.
    l.commands.push_back(quad({1500, 100}, {1700, 300}, {1, 0, 0, 0}));
    DrawCommand hidden = text("hidden", {1500, 400}, {1900, 600}, {1, 1, 1, 0});
    l.commands.push_back(hidden);
    Picture p = shoot(backend, l);

    ASSERT_EQ(p.size, glm::ivec2(1920, 1080));
    // The red quad sits 100..200 px above the bottom edge, not below the top.
    EXPECT_TRUE(Picture::near(p.at(200, 150), {1, 0, 0, 1}));
    EXPECT_TRUE(Picture::near(p.at(101, 101), {1, 0, 0, 1}));
    // These two points lie 10 px outside the quad's top and bottom edges, at 200 and 100.
    EXPECT_TRUE(p.isClear(200, 210));
    EXPECT_TRUE(p.isClear(200, 90));
    // The same distance from the top as the first check is from the bottom. An upside-down capture
    // would show red here.
    EXPECT_TRUE(p.isClear(200, 1080 - 150));
    // The picture's top row is at the quad's top, its left column at the quad's left.
    EXPECT_TRUE(Picture::near(p.at(450, 150), {0, 0, 1, 1}, 8));
    // Each of the 2 x 2 pixels covers 100 x 100 px, so x = 450 and x = 550 at y = 150 are the
    // centres of the two lower ones, where a neighbour's colour mixes in least.
    EXPECT_TRUE(Picture::near(p.at(550, 150), {1, 1, 0, 1}, 8));
    EXPECT_TRUE(Picture::near(p.at(500, 260), {0, 1, 0, 1}, 8));
    // The text is drawn, tinted, inside its box.
    auto ink = p.inked({800, 400}, {1400, 600});
    ASSERT_FALSE(ink.empty());
    EXPECT_GT(ink.size().x, 60);
    EXPECT_NEAR(ink.center().x, 1100, 20);
    EXPECT_NEAR(ink.center().y, 500, 20);
    // Glyph edges blend with the background, so one pixel of nearly full yellow anywhere in the
    // ink is enough.
    bool yellow = false;
    for (int y = ink.min.y; y <= ink.max.y && !yellow; ++y)
        for (int x = ink.min.x; x <= ink.max.x && !yellow; ++x)
            yellow = Picture::near(p.at(x, y), {1, 1, 0, 1}, 24);
    EXPECT_TRUE(yellow) << "text pixels take the command's colour";
    // Fully transparent commands leave the background as it was.
    EXPECT_TRUE(p.inked({1480, 80}, {1720, 320}).empty());
    EXPECT_TRUE(p.inked({1480, 380}, {1920, 620}).empty());
    // No video subsystem was needed for any of it.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

TEST_F(BackendTest, TextIsPlacedByItsAlignmentInItsBox) {
    struct Case {
        TextAlign align;
        glm::vec2 anchor;  // where the ink's matching corner or centre is expected
        int corner;        // 0 = top-left, 1 = centre, 2 = bottom-right
    };
    // With y up, the upper-left anchor is (min.x, max.y) = (200, 600) and the lower-right one is
    // (1000, 200).
    const glm::vec2 min{200, 200}, max{1000, 600};
    const Case cases[] = {{TextAlign::UpperLeft, {200, 600}, 0},
                          {TextAlign::MiddleCenter, {600, 400}, 1},
                          {TextAlign::LowerRight, {1000, 200}, 2}};
    HeadlessBackend backend({{1200, 800}});
    for (const Case& c : cases) {
        DrawList l = list({1200, 800});
        l.commands.push_back(text("Tidy up", min, max, Color::white(), c.align, 60));
        Picture p = shoot(backend, l);
        // Searches the whole screen, not just the box, so text placed outside its box would shift
        // the result and be caught.
        auto ink = p.inked({0, 0}, {1200, 800});
        ASSERT_FALSE(ink.empty());
        SCOPED_TRACE(static_cast<int>(c.align));
        // Line boxes carry some padding above and below the glyphs.
        if (c.corner == 0) {
            EXPECT_NEAR(ink.min.x, c.anchor.x, 8);
            EXPECT_NEAR(ink.max.y, c.anchor.y, 24);
            // The ink may hang up to 24 px below the top edge but must not reach it. The
            // lower-right case checks the same at the bottom edge.
            EXPECT_LT(ink.max.y, c.anchor.y);
        } else if (c.corner == 1) {
            EXPECT_NEAR(ink.center().x, c.anchor.x, 8);
            EXPECT_NEAR(ink.center().y, c.anchor.y, 16);
        } else {
            EXPECT_NEAR(ink.max.x, c.anchor.x, 8);
            EXPECT_NEAR(ink.min.y, c.anchor.y, 24);
            EXPECT_GT(ink.min.y, c.anchor.y);
        }
    }
}

TEST_F(BackendTest, TextWrapsToItsBoxAndTurnsWithIt) {
    HeadlessBackend backend({{1000, 1000}});
    const std::string words = "put every item back in its place";

    DrawList oneLine = list({1000, 1000});
    oneLine.commands.push_back(text(words, {300, 300}, {600, 700}, Color::white()));
    // Shows the same words on a single line, as the measure for the wrapped drawing below.
    oneLine.commands.back().wrap = false;
    auto wide = shoot(backend, oneLine).inked({0, 0}, {1000, 1000});
    ASSERT_FALSE(wide.empty());
    // Proves that the words do not fit the 300 px box on one line, so the wrapped case has
    // something to wrap.
    EXPECT_GT(wide.size().x, 300);

    DrawList wrapped = list({1000, 1000});
    wrapped.commands.push_back(text(words, {300, 300}, {600, 700}, Color::white()));
    auto ink = shoot(backend, wrapped).inked({0, 0}, {1000, 1000});
    ASSERT_FALSE(ink.empty());
    EXPECT_LE(ink.size().x, 300);
    // Compares with one and a half times the height of the single line.
    EXPECT_GT(ink.size().y, wide.size().y * 3 / 2) << "several lines";
    EXPECT_NEAR(ink.center().x, 450, 10);
    EXPECT_NEAR(ink.center().y, 500, 10);

    // The same one-line box turned a quarter turn counter-clockwise: the text runs upwards.
    DrawList turned = list({1000, 1000});
    // The empty box is a placeholder. With the corners below, the text's left-to-right direction
    // leads from (600, 200) to (600, 800), straight up, along a side 600 long in a box 100 across.
    DrawCommand c = text("Neatly Neatly", {0, 0}, {0, 0}, Color::white());
    c.corners[0] = {600, 200};  // bottom-left
    c.corners[1] = {500, 200};  // top-left
    c.corners[2] = {500, 800};  // top-right
    c.corners[3] = {600, 800};  // bottom-right
    turned.commands.push_back(c);
    auto up = shoot(backend, turned).inked({0, 0}, {1000, 1000});
    ASSERT_FALSE(up.empty());
    EXPECT_GT(up.size().y, 2 * up.size().x);
    EXPECT_NEAR(up.center().x, 550, 10);
    EXPECT_NEAR(up.center().y, 500, 10);
}

TEST_F(BackendTest, TurnedAndMirroredPicturesKeepTheirOrientation) {
    auto sprite = quadrantSprite();
    const Color green{0, 1, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
    struct Case {
        float degrees;  // counter-clockwise
        bool flipX;
        glm::vec2 top, bottomLeft, bottomRight;  // where the picture's parts land, from the centre
    };
    // The offsets follow from turning the unturned ones. At 90 degrees the top (0, 50) goes to
    // (-50, 0) and the bottom-left (-50, -50) to (50, -50). At 45 degrees that same corner goes to
    // about (0, -70), as its distance from the centre stays 70.7. The mirrored row swaps left and
    // right only.
    const Case cases[] = {
        {0, false, {0, 50}, {-50, -50}, {50, -50}}, {0, true, {0, 50}, {50, -50}, {-50, -50}},
        {90, false, {-50, 0}, {50, -50}, {50, 50}}, {180, false, {0, -50}, {50, 50}, {-50, 50}},
        {45, false, {-35, 35}, {0, -70}, {70, 0}},
    };
    HeadlessBackend backend({{1000, 1000}});
    const glm::vec2 centre{500, 500};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.degrees) + (c.flipX ? " mirrored" : ""));
        DrawCommand q = turnedQuad(centre, 100, c.degrees, Color::white(), sprite.get());
        // Mirrors by flipping the texture coordinates; the corners stay where they are, so only
        // the picture inside the quad changes sides.
        if (c.flipX)
            for (auto& uv : q.uv) uv.x = 1 - uv.x;
        DrawList l = list({1000, 1000});
        l.commands.push_back(q);
        Picture p = shoot(backend, l);
        // Offsets are from the centre, so the table holds for any centre.
        auto at = [&](glm::vec2 offset) {
            glm::vec2 s = centre + offset;
            return p.at(int(s.x), int(s.y));
        };
        EXPECT_TRUE(Picture::near(at(c.top), green, 16));
        EXPECT_TRUE(Picture::near(at(c.bottomLeft), blue, 16));
        EXPECT_TRUE(Picture::near(at(c.bottomRight), yellow, 16));
        EXPECT_TRUE(p.isClear(int(centre.x) - 140, int(centre.y) - 140) || c.degrees == 0 ||
                    c.degrees == 180);
    }

    // A half-transparent turned quad is one even colour: its two triangles neither overlap nor
    // leave a gap along the diagonal they share.
    DrawCommand glass = turnedQuad(centre, 150, 30, {1, 0, 0, 0.5f});
    DrawList l = list({1000, 1000});
    l.commands.push_back(glass);
    Picture p = shoot(backend, l);
    // A reference point inside the quad but well away from both of its diagonals, so a fault along
    // a seam cannot affect it.
    const glm::ivec4 inside = p.at(int(centre.x) + 40, int(centre.y) - 60);
    // Red at alpha 0.5 over the clear colour should be halfway between them, about (0.55, 0.1,
    // 0.15).
    EXPECT_TRUE(Picture::near(inside, lerp(kClear, {1, 0, 0, 1}, 0.5f), 2));
    // Walks from near corners[0] through the centre to near corners[2] and stops short of the
    // ends, where the quad's outer edges would interfere. An overlap would blend twice and look
    // redder; a gap would let the clear colour through.
    for (float t = -0.8f; t <= 0.8f; t += 0.05f) {
        glm::vec2 onDiagonal = centre + (glass.corners[2] - centre) * t;
        glm::ivec4 px = p.at(int(std::round(onDiagonal.x)), int(std::round(onDiagonal.y)));
        glm::ivec4 d = glm::abs(px - inside);
        EXPECT_LE(std::max({d.x, d.y, d.z, d.w}), 2) << "at " << t;
    }
}

TEST_F(BackendTest, SpriteTexturesAreUploadedOnceAndNeverTakenFromAnotherSprite) {
    HeadlessBackend backend({{400, 400}});
    auto green = solidSprite("test/green", {0, 255, 0, 255});
    DrawList l = list({400, 400});
    l.commands.push_back(quad({100, 100}, {200, 200}, Color::white(), green.get()));
    shoot(backend, l);
    // The same list again: the upload count below must not rise.
    shoot(backend, l);
    EXPECT_EQ(backend.renderer().stats().uploads, 1);
    // Drawing has left a texture id in the sprite, which is what the copy below inherits.
    EXPECT_GE(green->texture, 0);

    // A copy carries the id but other pixels: it must show its own.
    auto red = std::make_shared<Sprite>(*green);
    red->name = "test/red";
    // Turns green into red by swapping two channels of each pixel; blue and alpha stay as they
    // are.
    for (std::size_t i = 0; i < red->rgba.size(); i += 4) red->rgba[i] = 255, red->rgba[i + 1] = 0;
    l.commands.push_back(quad({250, 100}, {350, 200}, Color::white(), red.get()));
    Picture p = shoot(backend, l);
    EXPECT_TRUE(Picture::near(p.at(150, 150), {0, 1, 0, 1}));
    EXPECT_TRUE(Picture::near(p.at(300, 150), {1, 0, 0, 1}));
    // The copy needed an upload of its own, while the green sprite kept its texture.
    EXPECT_EQ(backend.renderer().stats().uploads, 2);

    // A new surface means a new renderer: the old ids are stale, the pictures come back.
    backend.setScreenSize({500, 500});
    // Checked before anything is drawn at the new size, so the cache has to be empty at this
    // point.
    EXPECT_EQ(backend.renderer().stats().spriteTextures, 0);
    l.screen = {500, 500};
    p = shoot(backend, l);
    ASSERT_EQ(p.size, glm::ivec2(500, 500));
    EXPECT_TRUE(Picture::near(p.at(150, 150), {0, 1, 0, 1}));
    EXPECT_TRUE(Picture::near(p.at(300, 150), {1, 0, 0, 1}));
    // The upload count carries over the change of size: two before it, and one more for each
    // sprite after it.
    EXPECT_EQ(backend.renderer().stats().uploads, 4);
}

TEST_F(BackendTest, BadCommandsAreSkippedWithoutHarm) {
    HeadlessBackend backend({{400, 400}});
    engine::log::Capture logs;
    auto broken = solidSprite("test/broken", {255, 0, 0, 255});
    // A 4 x 4 picture needs 64 bytes, so reading by its size would run far past these 10.
    broken->rgba.resize(10);  // fewer bytes than its size says
    auto empty = std::make_shared<Sprite>();
    empty->name = "test/empty";
    DrawList l = list({400, 400});
    l.commands.push_back(quad({0, 0}, {200, 200}, Color::white(), broken.get()));
    l.commands.push_back(quad({200, 0}, {400, 200}, Color::white(), empty.get()));
    DrawCommand far = quad({0, 200}, {400, 400}, {1, 0, 0, 1});
    // One bad corner among three good ones must drop the whole quad, not just the triangle that
    // uses it.
    far.corners[2] = {1e30f, NAN};
    l.commands.push_back(far);
    l.commands.push_back(text("", {0, 0}, {400, 400}, Color::white()));
    DrawCommand nosize = text("x", {0, 0}, {400, 400}, Color::white());
    // A negative size must be turned away before it reaches the font code.
    nosize.fontSize = -3;
    l.commands.push_back(nosize);
    Picture p = shoot(backend, l);
    // The commands cover the whole screen between them, so a clear screen means that none drew
    // even in part.
    EXPECT_TRUE(p.inked({0, 0}, {400, 400}).empty());
    // Both unusable sprites have to be reported by name, so that the asset can be found.
    EXPECT_TRUE(logs.contains("test/broken"));
    EXPECT_TRUE(logs.contains("test/empty"));
}

TEST_F(BackendTest, GlyphRunsAreSharedAcrossColoursAndReleasedWhenUnused) {
    HeadlessBackend backend({{600, 200}});
    double now = 100;
    // The lambda reads the variable by reference, so the test moves the renderer's time just by
    // adding to it.
    backend.renderer().setClock([&] { return now; });
    DrawList l = list({600, 200});
    l.commands.push_back(text("Level 1", {0, 0}, {600, 200}, Color::white()));
    l.commands.push_back(text("Level 1", {0, 0}, {600, 200}, {1, 0, 0, 0.5f}));
    shoot(backend, l);
    // Two commands with the same words in different colours share one run, so colour must not be
    // part of what the cache looks up.
    EXPECT_EQ(backend.renderer().stats().textRenders, 1);
    EXPECT_EQ(backend.renderer().stats().textRuns, 1);

    // A counter that changes every frame for ten seconds keeps only the last few seconds.
    for (int frame = 0; frame < 600; ++frame) {
        now += 1.0 / 60;
        // Replaces the whole list, so the number of the previous frame is no longer in use and
        // starts to age.
        l.commands.assign(1, text(std::to_string(frame), {0, 0}, {600, 200}, Color::white()));
        // A headless frame that is not kept is not drawn until it is captured; keeping frames
        // makes each of these renders draw its text.
        backend.setKeepFrames(true);
        backend.render(l);
    }
    // One new run per frame at 60 frames a second gives at most 60 for each second of a run's
    // life, plus one second of slack. All 600 frames must not still be there.
    const int limit = static_cast<int>((engine::DrawListRenderer::kTextRunLife + 1) * 60);
    EXPECT_LE(backend.renderer().stats().textRuns, limit);
    EXPECT_GE(backend.renderer().stats().textRuns, 1);

    // Jumps past a font's life in one step. The empty frame that follows uses no text, so both the
    // runs and the fonts should go.
    now += engine::DrawListRenderer::kFontLife + 1;
    l.commands.clear();
    backend.render(l);
    EXPECT_EQ(backend.renderer().stats().textRuns, 0);
    EXPECT_EQ(backend.renderer().stats().fonts, 0);
}

TEST_F(BackendTest, FramesAreDrawnOnlyWhenKeptOrCaptured) {
    HeadlessBackend backend({{100, 100}});
    // Reads the surface's memory directly, without a capture, because a capture would itself cause
    // the drawing that is being checked.
    auto firstPixel = [&] {
        const auto* px = static_cast<const std::uint8_t*>(backend.surface()->pixels);
        return glm::ivec4(px[0], px[1], px[2], px[3]);
    };
    DrawList l = list({100, 100});
    l.clearColor = {1, 0, 0, 1};
    backend.render(l);
    // Still all zeros: not even the red clear colour has been painted.
    EXPECT_EQ(firstPixel(), glm::ivec4(0));
    std::string error;
    ASSERT_TRUE(backend.capture(dir_ / "a.png", error)) << error;
    // The capture drew the list that render() had been given earlier.
    EXPECT_EQ(firstPixel(), glm::ivec4(255, 0, 0, 255));

    backend.setKeepFrames(true);
    l.clearColor = {0, 0, 1, 1};
    backend.render(l);
    // With frames kept, render() paints at once and no capture is needed.
    EXPECT_EQ(firstPixel(), glm::ivec4(0, 0, 255, 255));
}

TEST_F(BackendTest, AFailedCaptureSaysWhyAndLeavesNoFile) {
    HeadlessBackend backend({{64, 64}});
    backend.render(list({64, 64}));
    // A plain file stands where the target needs a folder, so the capture cannot create its path
    // whatever permissions the test runs with.
    std::ofstream(dir_ / "blocker") << "a file, not a folder";
    std::string error;
    fs::path target = dir_ / "blocker" / "shot.png";
    EXPECT_FALSE(backend.capture(target, error));
    EXPECT_NE(error.find("shot.png"), std::string::npos) << error;
    // Not even the partly written file beside the target may remain.
    EXPECT_FALSE(fs::exists(target.string() + ".part"));

    // Folders that do not exist yet must be made by the capture itself.
    ASSERT_TRUE(backend.capture(dir_ / "new" / "folder" / "shot.png", error)) << error;
    EXPECT_EQ(Picture::load(dir_ / "new" / "folder" / "shot.png").size, glm::ivec2(64, 64));
}

TEST_F(BackendTest, AnEngineFrameIsCapturedAtItsEnd) {
    engine::EngineConfig config;
    config.dataDir = dir_ / "data";
    config.assetRoots = {fs::path(NEATLY_TEST_DIR) / "assets", NEATLY_ASSET_DIR};
    auto owned = std::make_unique<HeadlessBackend>(engine::HeadlessOptions{{800, 600}});
    // Ownership moves to the engine on the next line, so this plain pointer is good only while the
    // engine lives.
    HeadlessBackend* backend = owned.get();
    engine::Engine eng(config, std::move(owned));
    ASSERT_EQ(eng.screenSize(), glm::ivec2(800, 600));

    engine::Node* cam = eng.scene().createRoot("Camera");
    auto* camera = cam->addComponent<engine::Camera>();
    // The size is half the visible height: 600 px / (2 * 3 units) = 100 px per unit.
    camera->orthographicSize = 3;  // 100 px per unit on a 600 px tall screen
    camera->background = kClear;
    engine::Node* item = eng.scene().createRoot("Item");
    item->setLocalPosition({2, 1, 0});
    auto* sr = item->addComponent<engine::SpriteRenderer>();
    sr->sprite = solidSprite("test/item", {255, 0, 0, 255});
    sr->pixelsPerUnit = 4;  // a 4 px picture one unit wide

    // Starts out non-empty, so the assert below also fails if the callback is never called.
    std::string error = "not called";
    // A successful capture clears the text; a failed one leaves the reason that it wrote.
    eng.atEndOfFrame(
        [&] { backend->capture(dir_ / "engine.png", error) ? error.clear() : void(); });
    eng.frame(1.f / 60);
    ASSERT_TRUE(error.empty()) << error;
    Picture p = Picture::load(dir_ / "engine.png");
    // World (2, 1) is 200 px right of and 100 px above the centre (400, 300).
    EXPECT_TRUE(Picture::near(p.at(600, 400), {1, 0, 0, 1}));
    // The item's mirror image below the centre, where it would land if y were flipped.
    EXPECT_TRUE(p.isClear(600, 200));
    EXPECT_TRUE(p.isClear(400, 300));
}

TEST(FontFiles, TheFirstPlainFaceAndItsBoldVariantArePicked) {
    struct Case {
        std::vector<std::string> files;
        std::string regular, bold;
    };
    // The rows show the order of choice. A Regular face wins over bold and italic ones; an oblique
    // bold is not taken as the bold; a light face will do when nothing plainer exists, and bold
    // then stays empty. In the last row a.ttf is picked although it is listed second, and the text
    // file is ignored.
    const Case cases[] = {
        {{"Nunito-Bold.ttf", "Nunito-Italic.ttf", "Nunito-Regular.ttf"},
         "Nunito-Regular.ttf",
         "Nunito-Bold.ttf"},
        {{"Sans-Bold.ttf", "Sans-BoldOblique.ttf", "Sans.ttf", "Serif.ttf"},
         "Sans.ttf",
         "Sans-Bold.ttf"},
        {{"Round-Light.ttf", "Round-Oblique.ttf"}, "Round-Light.ttf", ""},
        {{"b.TTF", "a.ttf", "notes.txt"}, "a.ttf", ""},
    };
    for (const Case& c : cases) {
        fs::path dir = test::makeTempDir("fonts");
        // The files hold a single letter, not a font, so the choice has to rest on their names
        // alone.
        for (auto& f : c.files) std::ofstream(dir / f) << "x";
        // The first folder does not exist and must be passed over, not end the search.
        auto found = engine::findFonts({dir / "missing", dir});
        ASSERT_TRUE(found.has_value()) << c.files.front();
        EXPECT_EQ(found->regular.filename().string(), c.regular);
        EXPECT_EQ(found->bold.filename().string(), c.bold);
        fs::remove_all(dir);
    }
    fs::path none = test::makeTempDir("fonts");
    EXPECT_FALSE(engine::findFonts({none}).has_value());
    fs::remove_all(none);
}

// --- window events --------------------------------------------------------------------------

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
SDL_Event mouseButton(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// SDL gives finger positions as fractions of the window, from 0 to 1, unlike the mouse's window
// points. The default touch id is an arbitrary one that is not SDL's marker for touches made from
// the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// Runs events through the translator without a window or SDL's queue, so each test sets the exact
// order. feed() may be called many times; frame() then begins an input frame and returns what was
// gathered.
class EventsTest : public ::testing::Test {
  protected:
    using Action = engine::SdlEventTranslator::Action;
    using Kind = engine::PointerInput::Kind;
    Action feed(const SDL_Event& e) { return translator.translate(e, metrics, input); }
    std::vector<engine::PointerInput> frame() {
        input.beginFrame();
        return input.frameEvents();
    }
    // A high-DPI window: 640 x 360 points, 1280 x 720 pixels.
    engine::WindowMetrics metrics{{640, 360}, {1280, 720}};
    engine::SdlEventTranslator translator;
    engine::Input input;
};

TEST_F(EventsTest, TheMouseIsPointerZeroInBottomLeftPixels) {
    feed(mouseMotion(10, 20));  // hover, no button
    feed(mouseButton(true, 0, 0));
    // The right button must add nothing, which is why three events are expected from these four.
    feed(mouseButton(true, 0, 0, SDL_BUTTON_RIGHT));
    feed(mouseButton(false, 639, 359));
    auto events = frame();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, Kind::Move);
    EXPECT_EQ(events[0].id, 0);
    // Point (10, 20) is two pixels wide and high, and its centre is at pixel (21, 41) from the
    // top-left. Counted from the bottom, y is 720 - 41 = 679.
    EXPECT_EQ(events[0].position, glm::vec2(21, 679));
    EXPECT_EQ(events[1].kind, Kind::Down);
    EXPECT_EQ(events[1].position, glm::vec2(1, 719));  // the top-left pixel
    EXPECT_EQ(events[2].kind, Kind::Up);
    EXPECT_EQ(events[2].position, glm::vec2(1279, 1));  // the bottom-right pixel
}

TEST_F(EventsTest, FingersArePointersFromOneAndMouseEchoesOfTouchesAreDropped) {
    feed(finger(SDL_FINGERDOWN, 501, 0.25f, 0.25f));
    // SDL marks a mouse event made from a touch with this id. Letting it through would press twice
    // for a single finger.
    feed(mouseButton(true, 160, 90, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
    feed(finger(SDL_FINGERDOWN, 502, 0.5f, 0.5f));
    // The reverse case, a touch that SDL made from the mouse, which pointer 0 already covers.
    feed(finger(SDL_FINGERDOWN, 503, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    feed(finger(SDL_FINGERMOTION, 501, 0.75f, 1.0f));
    feed(finger(SDL_FINGERUP, 501, 0.75f, 1.0f));
    feed(finger(SDL_FINGERDOWN, 504, 0, 0));  // takes the number the first finger freed
    feed(finger(SDL_FINGERUP, 999, 0, 0));    // never went down
    auto events = frame();
    // Eight events went in. The two echoes and the release of a finger that never went down are
    // dropped.
    ASSERT_EQ(events.size(), 5u);
    EXPECT_EQ(events[0].id, 1);
    // 0.25 * 1280 = 320 across, and 720 - 0.25 * 720 = 540 up from the bottom.
    EXPECT_EQ(events[0].position, glm::vec2(320, 540));
    EXPECT_EQ(events[1].id, 2);
    EXPECT_EQ(events[2].kind, Kind::Move);
    EXPECT_EQ(events[2].position, glm::vec2(960, 0));
    EXPECT_EQ(events[3].kind, Kind::Up);
    EXPECT_EQ(events[4].kind, Kind::Down);
    EXPECT_EQ(events[4].id, 1);
    EXPECT_EQ(events[4].position, glm::vec2(0, 720));
    // Fingers 502 and 504 are still down; the ignored ones must not be counted.
    EXPECT_EQ(translator.fingersDown(), 2);
}

TEST_F(EventsTest, KeysAndWindowRequests) {
    struct Case {
        SDL_Event event;
        Action action;
        engine::Key key;  // Unknown: none expected
    };
    // A repeated Escape is a key being held, not a new press, so it reports nothing. F11 gives
    // both an action and a key, while the letter gives neither.
    const Case cases[] = {
        {key(SDLK_ESCAPE), Action::None, engine::Key::Escape},
        {key(SDLK_AC_BACK), Action::None, engine::Key::Back},
        {key(SDLK_ESCAPE, true), Action::None, engine::Key::Unknown},
        {key(SDLK_F11), Action::ToggleFullscreen, engine::Key::F11},
        {key(SDLK_a), Action::None, engine::Key::Unknown},
        {windowEvent(SDL_WINDOWEVENT_CLOSE), Action::Quit, engine::Key::Unknown},
        {windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED), Action::Resized, engine::Key::Unknown},
        {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), Action::Pause, engine::Key::Unknown},
        {windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), Action::Resume, engine::Key::Unknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event.type == SDL_KEYDOWN ? SDL_GetKeyName(c.event.key.keysym.sym)
                                                 : "window event");
        EXPECT_EQ(feed(c.event), c.action);
        // A new input frame for each row, so a press from one row cannot be seen in the next.
        input.beginFrame();
        if (c.key != engine::Key::Unknown) {
            EXPECT_TRUE(input.keyPressedThisFrame(c.key));
        }
        // Escape and Back both count as going back; the other rows must not, F11 included.
        EXPECT_EQ(input.backPressedThisFrame(),
                  c.key == engine::Key::Escape || c.key == engine::Key::Back);
    }
    // The application's own quit event must lead to the same action as closing the window.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(feed(quit), Action::Quit);
}

TEST_F(EventsTest, LosingFocusEndsThePointersThatAreDown) {
    feed(mouseButton(true, 100, 100));
    feed(finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
    // Takes the two presses out of the way, so the next frame holds only what losing focus adds.
    frame();
    EXPECT_TRUE(input.pointerHeld());
    // One event does two things: it returns the pause action and also queues a cancel for each
    // pointer that is down.
    EXPECT_EQ(feed(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)), Action::Pause);
    auto events = frame();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::Cancel);
    EXPECT_EQ(events[1].kind, Kind::Cancel);
    EXPECT_FALSE(input.pointerHeld());
    EXPECT_EQ(input.touchCount(), 0);
    // The release that arrives later is not a second one.
    feed(mouseButton(false, 100, 100));
    EXPECT_TRUE(frame().empty());
}

// The window backend itself, on SDL's dummy video driver (no display needed).
TEST_F(BackendTest, TheWindowBackendDrawsCapturesAndQuitsOnClose) {
    engine::SdlBackendOptions options;
    options.windowSize = {320, 240};
    options.videoDriver = "dummy";
    std::string error;
    auto owned = engine::SdlBackend::create(options, error);
    if (!owned) GTEST_SKIP() << "no dummy video driver: " << error;
    engine::SdlBackend* backend = owned.get();
    EXPECT_FALSE(backend->isHeadless());
    // Asked for instead of assumed, because the size in pixels may differ from the window size
    // requested above.
    glm::ivec2 screen = backend->screenSize();
    ASSERT_GT(screen.x, 0);

    engine::EngineConfig config;
    config.dataDir = dir_ / "data";
    config.assetRoots = {NEATLY_ASSET_DIR};
    {
        // The engine takes over the backend, so both end with this block. The check after it
        // relies on that to see SDL's video shut down.
        engine::Engine eng(config, std::move(owned));
        DrawList l = list(screen);
        l.commands.push_back(quad({0, 0}, {40, 30}, {1, 0, 0, 1}));
        backend->render(l);
        ASSERT_TRUE(backend->capture(dir_ / "window.png", error)) << error;
        Picture p = Picture::load(dir_ / "window.png");
        EXPECT_EQ(p.size, screen);
        EXPECT_TRUE(Picture::near(p.at(10, 10), {1, 0, 0, 1}));
        // Above the quad, which is 30 px high. If y were flipped, the quad would not be at the
        // bottom at all.
        EXPECT_TRUE(p.isClear(10, 40));

        EXPECT_TRUE(eng.frame(1.f / 60));
        SDL_Event close{};
        close.type = SDL_QUIT;
        // SDL copies the event into its queue, and the next frame picks it up and returns false to
        // say that the program should end.
        SDL_PushEvent(&close);
        EXPECT_FALSE(eng.frame(1.f / 60));
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}

// With a display (a desktop, or xvfb-run in CI) the window's own renderer draws the same frame.
TEST_F(BackendTest, TheWindowShowsWhatAHeadlessCaptureShows) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    engine::SdlBackendOptions options;
    options.windowSize = {480, 320};
    std::string error;
    auto window = engine::SdlBackend::create(options, error);
    if (!window) GTEST_SKIP() << error;
    const glm::ivec2 screen = window->screenSize();
    // Scales a layout made for 480 x 320 to the real pixel size. A window of 960 x 640 pixels, for
    // example, gives a factor of 2 both ways.
    const glm::vec2 unit = glm::vec2(screen) / glm::vec2(480, 320);
    auto sprite = quadrantSprite();
    DrawList l = list(screen);
    l.commands.push_back(
        turnedQuad(glm::vec2(120, 160) * unit, 70 * unit.y, 45, Color::white(), sprite.get()));
    // Half transparent, with an opaque picture drawn at the same centre afterwards, so the
    // comparison also covers blending and drawing order.
    l.commands.push_back(turnedQuad(glm::vec2(340, 160) * unit, 90 * unit.y, 30, {1, 0, 0, 0.5f}));
    l.commands.push_back(
        turnedQuad(glm::vec2(340, 160) * unit, 40 * unit.y, 0, Color::white(), sprite.get()));
    // Mirrored and partly transparent at once, which combines changed texture coordinates with a
    // tint on a sprite.
    DrawCommand mirrored =
        turnedQuad(glm::vec2(440, 60) * unit, 30 * unit.y, 0, {1, 1, 1, 0.7f}, sprite.get());
    for (auto& uv : mirrored.uv) uv.x = 1 - uv.x;
    l.commands.push_back(mirrored);
    l.commands.push_back(text("Neatly", glm::vec2(40, 250) * unit, glm::vec2(440, 310) * unit,
                              {1, 1, 0, 1}, TextAlign::MiddleCenter, 40 * unit.y));

    window->render(l);
    ASSERT_TRUE(window->capture(dir_ / "window.png", error)) << error;
    // Given the window's pixel size, so the two pictures can be compared point by point.
    HeadlessBackend headless({screen});
    Picture a = Picture::load(dir_ / "window.png");
    Picture b = shoot(headless, l, "headless.png");
    ASSERT_EQ(a.size, b.size);
    int differing = 0;
    for (int y = 0; y < a.size.y; ++y)
        for (int x = 0; x < a.size.x; ++x) {
            glm::ivec4 d = glm::abs(a.at(x, y) - b.at(x, y));
            // Only red, green and blue are compared, and a pixel counts once when its worst
            // channel is more than 40 steps off.
            if (std::max({d.x, d.y, d.z}) > 40) ++differing;
        }
    // Edges and glyphs are filtered a little differently; the picture is the same.
    EXPECT_LT(differing, a.size.x * a.size.y / 50) << window->rendererName();
}

}  // namespace
