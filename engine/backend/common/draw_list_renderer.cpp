#include "engine/backend/common/draw_list_renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>

#include "engine/assets/resources.h"

namespace engine {

namespace {

Uint8 channel(float v) {
    if (!(v > 0)) return 0;  // also NaN
    if (v >= 1) return 255;
    return static_cast<Uint8>(std::lround(v * 255.f));
}

SDL_Color toSdl(const Color& c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

constexpr SDL_Color kWhite{255, 255, 255, 255};

bool isWhite(SDL_Color c) {
    return (c.r & c.g & c.b & c.a) == 255;
}

// A corner far off screen (or not a number) would overflow the rasterizer's integer math.
bool drawable(const glm::vec2 corners[4]) {
    constexpr float kLimit = 1e6f;
    for (int i = 0; i < 4; ++i)
        if (!(std::abs(corners[i].x) < kLimit && std::abs(corners[i].y) < kLimit)) return false;
    return true;
}

double steadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

LineAlign lineAlign(TextAlign a) {
    switch (a) {
        case TextAlign::UpperLeft:
        case TextAlign::MiddleLeft:
        case TextAlign::LowerLeft:
            return LineAlign::Left;
        case TextAlign::UpperRight:
        case TextAlign::MiddleRight:
        case TextAlign::LowerRight:
            return LineAlign::Right;
        default:
            return LineAlign::Center;
    }
}

// 0 = top, 1 = middle, 2 = bottom of the box.
int rowOf(TextAlign a) {
    switch (a) {
        case TextAlign::UpperLeft:
        case TextAlign::UpperCenter:
        case TextAlign::UpperRight:
            return 0;
        case TextAlign::LowerLeft:
        case TextAlign::LowerCenter:
        case TextAlign::LowerRight:
            return 2;
        default:
            return 1;
    }
}

// The texels `first`, `count` of a texture `n` texels across that a copy of the coordinates
// a..b (0..1, a <= b) reads: those between the rounded ends, or, for a span under one texel (a
// band that repeats one line of a picture), the texel under its middle. Always inside the
// texture: SDL draws nothing of a source rectangle that lies outside it.
void sourceSpan(float a, float b, int n, int& first, int& count) {
    const int lo = static_cast<int>(std::lround(a * n)), hi = static_cast<int>(std::lround(b * n));
    if (hi > lo) {
        first = std::clamp(lo, 0, n - 1);
        count = std::clamp(hi, first + 1, n) - first;
        return;
    }
    first = std::clamp(static_cast<int>(std::floor((a + b) * 0.5f * n)), 0, std::max(n - 1, 0));
    count = 1;
}

// Whether corners bottom-left, top-left, top-right, bottom-right (or their texture coordinates)
// make an upright rectangle.
bool uprightBox(const SDL_FPoint p[4]) {
    constexpr float kEps = 1e-3f;
    auto same = [](float a, float b) { return std::abs(a - b) < kEps; };
    return same(p[0].x, p[1].x) && same(p[2].x, p[3].x) && same(p[1].y, p[2].y) &&
           same(p[0].y, p[3].y);
}

bool isSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    return renderer && SDL_GetRendererInfo(renderer, &info) == 0 &&
           (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

}  // namespace

DrawListRenderer::DrawListRenderer(SDL_Renderer* renderer)
    : renderer_(renderer),
      software_(isSoftware(renderer)),
      sprites_(renderer),
      text_(renderer),
      clock_(steadySeconds) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
}

DrawListRenderer::~DrawListRenderer() {
    releaseFillTiles(1e300);
}

void DrawListRenderer::setRenderer(SDL_Renderer* renderer) {
    releaseFillTiles(1e300);
    turned_.release();
    scaled_.release();
    software_ = isSoftware(renderer);
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
    sprites_.setRenderer(renderer);
    text_.setRenderer(renderer);
    renderer_ = renderer;
}

RendererStats DrawListRenderer::stats() const {
    RendererStats s;
    s.spriteTextures = sprites_.count();
    s.textRuns = text_.runCount();
    s.fonts = text_.fontCount();
    s.uploads = sprites_.uploads();
    s.textRenders = text_.renders();
    s.fillTiles = static_cast<int>(fillTiles_.size());
    s.tintedCopies = sprites_.tintedCount() + text_.tintedCount();
    s.scaledCopies = scaled_.count();
    return s;
}

void DrawListRenderer::draw(const DrawList& list) {
    drawFrame(list, nullptr);
}

bool DrawListRenderer::draw(const DrawList& list, const FrameChange& change) {
    return drawFrame(list, &change);
}

bool DrawListRenderer::drawFrame(const DrawList& list, const FrameChange* change) {
    if (!renderer_) return false;
    const double now = clock_ ? clock_() : steadySeconds();
    frameTime_ = now;
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    frame_ = {outW, outH};
    glm::vec2 screen(list.screen);
    if (screen.x <= 0 || screen.y <= 0) screen = glm::vec2(outW, outH);
    Mapping map{screen.y,
                {screen.x > 0 ? outW / screen.x : 1.f, screen.y > 0 ? outH / screen.y : 1.f}};

    const bool same = change && change->kind == FrameChange::Kind::None;
    // An unchanged frame is drawn once more with nothing to draw in, so that the copies a
    // second frame alike would make are made, and a whole frame drawn when they are (below):
    // what is shown is then what this frame drawn whole shows, however it was reached.
    if (same && (settled_ || !software_)) return false;
    damageOn_ = same || (change && software_ && change->kind == FrameChange::Kind::Area &&
                         damageIn(*change, map, outW, outH));
    if (same) damage_ = {-1, -1, 1, 1};
    scaled_.beginFrame(now);

    // A picture first drawn from a copy this frame (tinted or scaled) may differ by a level from
    // how it was drawn before; where it reaches past the changed area, the old way would stay on
    // beside the new one, so the frame is drawn again whole, from the copies now made.
    bool drew = !same;
    const long copiesBefore = copiesMade();
    const bool madePast = drawCommands(list, map, now, CopyAsk::Ask);
    settled_ = same && !madePast;
    if (madePast && damageOn_) {
        damageOn_ = false;
        drawCommands(list, map, now, CopyAsk::Look);
        drew = true;
    }
    // What needs showing: the area drawn; or, drawn whole for a change in parts, those parts,
    // unless a copy made this frame may have changed how a picture beside them looks.
    areas_.clear();
    if (damageOn_)
        areas_.push_back(damage_);
    else if (change && software_ && change->kind == FrameChange::Kind::Area &&
             copiesMade() == copiesBefore)
        partsIn(*change, map, outW, outH);

    if (now - lastSweep_ >= 0.5) {
        lastSweep_ = now;
        text_.evictUnusedSince(now - kTextRunLife, now - kFontLife);
        sprites_.evictUnusedSince(now - kSpriteLife);
        releaseFillTiles(now - kFillTileLife);
        scaled_.evictUnusedSince(now - kScaledCopyLife);
    }
    return drew;
}

long DrawListRenderer::copiesMade() const {
    return sprites_.tintsMade() + text_.tintsMade() + scaled_.made();
}

bool DrawListRenderer::drawCommands(const DrawList& list, const Mapping& map, double now,
                                    CopyAsk ask) {
    ask_ = ask;
    const int outW = frame_.x, outH = frame_.y;
    SDL_Color clear = toSdl(list.clearColor);
    SDL_RenderSetClipRect(renderer_, damageOn_ ? &damage_ : nullptr);
    clipOn_ = damageOn_;
    clip_ = damage_;
    opaqueTarget_ = clear.a == 255;
    // Under an opaque backdrop the clear would only be painted over; an opaque plain rectangle
    // over the whole frame is the clear, in its colour (one fill of the frame, not two).
    std::size_t first = 0;
    const Cover cover = list.commands.empty()
                            ? Cover::None
                            : coversOutput(list.commands.front(), map, outW, outH, now);
    if (cover == Cover::Plain) {
        clear = toSdl(list.commands.front().color);
        first = 1;
    }
    if (cover != Cover::Picture) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clear.r, clear.g, clear.b, clear.a);
        if (damageOn_)
            SDL_RenderFillRect(renderer_, &damage_);  // a clear ignores the clip
        else
            SDL_RenderClear(renderer_);
    }
    // Untextured geometry blends by the draw blend mode.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    bool madePast = false;  // a copy made for a command reaching past the changed area
    for (std::size_t i = first; i < list.commands.size(); ++i) {
        const DrawCommand& cmd = list.commands[i];
        if (channel(cmd.color.a) == 0 || !drawable(cmd.corners)) continue;
        setClip(cmd, map);
        const long made = copiesMade();
        if (cmd.kind == DrawCommand::Kind::Quad)
            drawQuad(cmd, map, now);
        else
            drawText(cmd, map, now);
        if (damageOn_ && copiesMade() != made && !insideDamage(cmd, map)) madePast = true;
    }
    flush();
    if (clipOn_) SDL_RenderSetClipRect(renderer_, nullptr);
    clipOn_ = false;
    ask_ = CopyAsk::Ask;
    return madePast;
}

// Whether a picture's quad lies inside the changed area (a text's glyphs may reach past its box).
bool DrawListRenderer::insideDamage(const DrawCommand& cmd, const Mapping& map) const {
    if (cmd.kind != DrawCommand::Kind::Quad) return false;
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const glm::vec2& c : cmd.corners) {
        const SDL_FPoint p = map(c);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return std::floor(x0) >= float(damage_.x) && std::floor(y0) >= float(damage_.y) &&
           std::ceil(x1) <= float(damage_.x + damage_.w) &&
           std::ceil(y1) <= float(damage_.y + damage_.h);
}

// Whether `cmd` covers every output pixel upright and unclipped with opaque colour: an opaque
// picture in white, or a plain rectangle at full alpha.
DrawListRenderer::Cover DrawListRenderer::coversOutput(const DrawCommand& cmd, const Mapping& map,
                                                       int outW, int outH, double now) {
    const SDL_Color color = toSdl(cmd.color);
    if (cmd.kind != DrawCommand::Kind::Quad || cmd.clipped || !drawable(cmd.corners) ||
        (cmd.sprite ? !isWhite(color) : color.a != 255))
        return Cover::None;
    SDL_FPoint p[4];
    for (int i = 0; i < 4; ++i) p[i] = map(cmd.corners[i]);
    if (!uprightBox(p)) return Cover::None;
    if (std::min(p[0].x, p[2].x) > 0 || std::max(p[0].x, p[2].x) < float(outW) ||
        std::min(p[0].y, p[1].y) > 0 || std::max(p[0].y, p[1].y) < float(outH))
        return Cover::None;
    if (!cmd.sprite) return Cover::Plain;
    bool opaque = false;
    return sprites_.get(*cmd.sprite, now, &opaque) && opaque ? Cover::Picture : Cover::None;
}

namespace {

constexpr int kDamageMargin = 2;  // output pixels, for filtered and antialiased edges

// `min`, `max` in list pixels to whole output pixels with the margin, within the frame; false
// when none of it is on the frame (`out` is then a pixel beside it) or it is not finite.
bool toOutput(glm::vec2 min, glm::vec2 max, const auto& map, int outW, int outH, SDL_Rect& out) {
    out = {-1, -1, 1, 1};
    const SDL_FPoint a = map({min.x, max.y}), b = map({max.x, min.y});
    if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)))
        return false;
    const float x0 = std::max(0.f, std::floor(a.x) - kDamageMargin);
    const float y0 = std::max(0.f, std::floor(a.y) - kDamageMargin);
    const float x1 = std::min(float(outW), std::ceil(b.x) + kDamageMargin);
    const float y1 = std::min(float(outH), std::ceil(b.y) + kDamageMargin);
    if (x1 - x0 < 1 || y1 - y0 < 1) return false;
    out = {int(x0), int(y0), int(x1 - x0), int(y1 - y0)};
    return true;
}

}  // namespace

// The changed area in whole output pixels, with a margin; false when drawing it alone would gain
// little over the whole frame.
bool DrawListRenderer::damageIn(const FrameChange& change, const Mapping& map, int outW, int outH) {
    const SDL_FPoint a = map({change.min.x, change.max.y}), b = map({change.max.x, change.min.y});
    if (!(std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(b.x) && std::isfinite(b.y)))
        return false;
    if (!toOutput(change.min, change.max, map, outW, outH, damage_))
        return true;  // changed only beyond the frame: nothing to draw
    return float(damage_.w) * float(damage_.h) <= 0.5f * float(outW) * float(outH);
}

// The change's parts in output pixels, into `areas_`; none when they hold most of the frame (a
// copy of all of it costs no more than of most of it, in one piece).
void DrawListRenderer::partsIn(const FrameChange& change, const Mapping& map, int outW, int outH) {
    float sum = 0;
    for (const FrameChange::Part& part : change.parts) {
        SDL_Rect r;
        if (!toOutput(part.min, part.max, map, outW, outH, r)) continue;
        areas_.push_back(r);
        sum += float(r.w) * float(r.h);
    }
    if (areas_.empty() || sum > 0.75f * float(outW) * float(outH)) areas_.clear();
}

void DrawListRenderer::setClip(const DrawCommand& cmd, const Mapping& map) {
    SDL_Rect want{0, 0, 0, 0};
    bool on = cmd.clipped;
    if (cmd.clipped) {
        // Whole output pixels: those whose centres lie inside.
        SDL_FPoint a = map({cmd.clipMin.x, cmd.clipMax.y}), b = map({cmd.clipMax.x, cmd.clipMin.y});
        want.x = static_cast<int>(std::lround(a.x));
        want.y = static_cast<int>(std::lround(a.y));
        want.w = std::max(0, static_cast<int>(std::lround(b.x)) - want.x);
        want.h = std::max(0, static_cast<int>(std::lround(b.y)) - want.y);
    }
    if (damageOn_) {  // every command inside the changed area too
        SDL_Rect both{0, 0, 0, 0};
        if (!on)
            both = damage_;
        else if (!SDL_IntersectRect(&want, &damage_, &both))
            both = {0, 0, 0, 0};
        want = both;
        on = true;
    }
    if (on == clipOn_ && (!clipOn_ || SDL_RectEquals(&want, &clip_))) return;
    flush();
    clipOn_ = on;
    clip_ = want;
    // SDL takes an empty rectangle as no clip at all: a clip of nothing is one pixel off screen.
    SDL_Rect none{-1, -1, 1, 1};
    SDL_RenderSetClipRect(renderer_, !clipOn_ ? nullptr : want.w > 0 && want.h > 0 ? &want : &none);
}

void DrawListRenderer::drawQuad(const DrawCommand& cmd, const Mapping& map, double now) {
    SDL_Texture* texture = nullptr;
    SDL_Color color = toSdl(cmd.color);
    nextBlend_ = SDL_BLENDMODE_BLEND;
    source_ = {};
    sourceColor_ = color;
    if (cmd.sprite) {
        bool opaque = false;
        texture = sprites_.get(*cmd.sprite, now, &opaque);
        if (!texture) return;  // already reported; a blank box would look worse than nothing
        source_ = pixelsOf(*cmd.sprite);
        // The software renderer queues the blend mode with each copy, so it may change per quad;
        // a GPU batch takes the texture's mode at its flush, so there it stays.
        if (software_) {
            if (!isWhite(color)) {
                if (SDL_Texture* tinted = sprites_.tinted(*cmd.sprite, color, ask_)) {
                    texture = tinted;
                    color = kWhite;
                    opaque = false;
                }
            }
            SDL_SetTextureBlendMode(
                texture, opaque && isWhite(color) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        } else if (opaque && isWhite(color)) {
            nextBlend_ = SDL_BLENDMODE_NONE;  // a GPU batch takes it at its flush
        }
    }
    SDL_FPoint pos[4], uv[4];
    for (int i = 0; i < 4; ++i) {
        pos[i] = map(cmd.corners[i]);
        uv[i] = {cmd.uv[i].x, 1.f - cmd.uv[i].y};  // pictures are stored top row first
    }
    addQuad(texture, pos, uv, color);
}

void DrawListRenderer::drawText(const DrawCommand& cmd, const Mapping& map, double now) {
    if (!(cmd.fontSize >= 0.5f)) return;
    const int pixelSize = static_cast<int>(std::lround(std::min(cmd.fontSize, 1024.f)));

    // The box's own axes, so that a rotated box carries its text with it.
    const glm::vec2 bl = cmd.corners[0], tl = cmd.corners[1], tr = cmd.corners[2];
    glm::vec2 right = tr - tl, down = bl - tl;
    const float w = glm::length(right), h = glm::length(down);
    constexpr float kTiny = 1e-4f;
    if (w < kTiny && h < kTiny) return;
    if (w >= kTiny) right /= w;
    if (h >= kTiny) down /= h;
    if (w < kTiny) right = {-down.y, down.x};
    if (h < kTiny) down = {right.y, -right.x};

    const int wrap = cmd.wrap && w >= 1.f ? static_cast<int>(std::lround(w)) : 0;
    const LineAlign column = lineAlign(cmd.align);
    const TextRun* run = text_.run(cmd.text, pixelSize, cmd.bold, wrap, column, now);
    if (!run) return;

    const glm::vec2 size(run->size);
    const float x = column == LineAlign::Left    ? 0.f
                    : column == LineAlign::Right ? w - size.x
                                                 : (w - size.x) * 0.5f;
    const int row = rowOf(cmd.align);
    const float y = row == 0 ? 0.f : row == 2 ? h - size.y : (h - size.y) * 0.5f;
    glm::vec2 origin = tl + right * x + down * y;
    // Upright text on whole pixels stays crisp under linear filtering.
    const bool upright = std::abs(right.x - 1.f) < 1e-4f && std::abs(down.y + 1.f) < 1e-4f;
    if (upright && map.scale == glm::vec2(1, 1)) origin = glm::round(origin);

    const glm::vec2 corners[4] = {origin + down * size.y, origin, origin + right * size.x,
                                  origin + right * size.x + down * size.y};
    SDL_FPoint pos[4];
    for (int i = 0; i < 4; ++i) pos[i] = map(corners[i]);
    const SDL_FPoint uv[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    SDL_Texture* texture = run->texture;
    SDL_Color color = toSdl(cmd.color);
    source_ = run->pixels;
    sourceColor_ = color;
    if (software_ && !isWhite(color)) {
        if (SDL_Texture* tinted = text_.tinted(*run, color, ask_)) {
            texture = tinted;
            color = kWhite;
        }
    }
    addQuad(texture, pos, uv, color);
}

void DrawListRenderer::addQuad(SDL_Texture* texture, const SDL_FPoint pos[4],
                               const SDL_FPoint uv[4], SDL_Color color) {
    if (software_) {
        // SDL truncates a copy's or fill's position and size each on its own, so that
        // neighbouring rectangles overlap or leave a line between them, and one ending on the
        // window's edge stops short of it. An upright rectangle is given whole pixels here: those
        // whose centres it covers, as the clip and a GPU take them; a mirrored one too, so that it
        // meets its unmirrored neighbours without a seam.
        SDL_FPoint whole[4];
        const bool upright = uprightBox(pos);
        if (upright) {
            for (int i = 0; i < 4; ++i) whole[i] = {std::round(pos[i].x), std::round(pos[i].y)};
            pos = whole;
        }
        // Nothing is batched here (see the header): a copy, or one triangle a call.
        if (texture && turned_.draw(renderer_, source_, pos, uv, sourceColor_,
                                    upright && scaledPastTheFrame(pos, uv)))
            return;
        if (copyUpright(texture, pos, uv, color)) return;
        const bool opaqueFill = !texture && color.a == 255;
        if (opaqueFill) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        for (int t = 0; t < 2; ++t) {
            const int k[3] = {0, t == 0 ? 1 : 2, t == 0 ? 2 : 3};
            SDL_Vertex v[3];
            for (int i = 0; i < 3; ++i) v[i] = SDL_Vertex{pos[k[i]], color, uv[k[i]]};
            SDL_RenderGeometry(renderer_, texture, v, 3, nullptr, 0);
        }
        if (opaqueFill) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    // An opaque plain quad replaces what is under it: no blending on the GPU either.
    const SDL_BlendMode blend = texture          ? nextBlend_
                                : color.a == 255 ? SDL_BLENDMODE_NONE
                                                 : SDL_BLENDMODE_BLEND;
    nextBlend_ = SDL_BLENDMODE_BLEND;
    if (texture != batchTexture_ || blend != batchBlend_) flush();
    if (texture && vertices_.empty()) SDL_SetTextureBlendMode(texture, blend);
    batchTexture_ = texture;
    batchBlend_ = blend;
    const int base = static_cast<int>(vertices_.size());
    for (int i = 0; i < 4; ++i) vertices_.push_back(SDL_Vertex{pos[i], color, uv[i]});
    for (int i : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + i);
}

// Whether an upright picture is drawn scaled, larger than the frame, across its edge. SDL scales
// such a copy into a temporary surface of its whole drawn size before clipping it (a 4000-pixel
// square costs 64 MB and most of a frame), so the resampler draws it: only what lies on the
// frame. A smaller one (a panel sliding in) costs SDL less than the resampler would.
bool DrawListRenderer::scaledPastTheFrame(const SDL_FPoint pos[4], const SDL_FPoint uv[4]) const {
    if (!source_ || !uprightBox(uv)) return false;  // texture coordinates as corners too
    const float w = std::abs(pos[2].x - pos[0].x), h = std::abs(pos[0].y - pos[1].y);
    const float x0 = std::min(pos[0].x, pos[2].x), y0 = std::min(pos[0].y, pos[1].y);
    if (w * h <= float(frame_.x) * float(frame_.y) ||
        (x0 >= 0 && y0 >= 0 && x0 + w <= float(frame_.x) && y0 + h <= float(frame_.y)))
        return false;
    const float tw = std::abs(uv[2].x - uv[0].x) * float(source_.w);
    const float th = std::abs(uv[0].y - uv[1].y) * float(source_.h);
    return std::abs(w - tw) > 0.5f || std::abs(h - th) > 0.5f;
}

// An upright rectangle whose texture is upright too (mirrored at most) is a scaled copy: exact,
// where the software triangle filler smears small textures.
bool DrawListRenderer::copyUpright(SDL_Texture* texture, const SDL_FPoint pos[4],
                                   const SDL_FPoint uv[4], SDL_Color color) {
    if (!uprightBox(pos) || !uprightBox(uv)) return false;
    const bool leftFirst = pos[0].x <= pos[2].x;
    const bool topFirst = pos[1].y <= pos[0].y;
    SDL_FRect dst{std::min(pos[0].x, pos[2].x), std::min(pos[0].y, pos[1].y),
                  std::abs(pos[2].x - pos[0].x), std::abs(pos[0].y - pos[1].y)};
    if (dst.w <= 0 || dst.h <= 0) return true;  // nothing to cover
    if (!texture) {
        if (color.a < 255 && opaqueTarget_ && fillTranslucent(dst, color)) return true;
        // SDL blends every fill in the blend mode, even at full alpha, at several times the
        // cost of writing the colour; the result is the same.
        if (color.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &dst);
        if (color.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return true;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    const float uLeft = leftFirst ? uv[0].x : uv[2].x, uRight = leftFirst ? uv[2].x : uv[0].x;
    const float vTop = topFirst ? uv[1].y : uv[0].y, vBottom = topFirst ? uv[0].y : uv[1].y;
    const float u0 = std::clamp(std::min(uLeft, uRight), 0.f, 1.f);
    const float u1 = std::clamp(std::max(uLeft, uRight), 0.f, 1.f);
    const float v0 = std::clamp(std::min(vTop, vBottom), 0.f, 1.f);
    const float v1 = std::clamp(std::max(vTop, vBottom), 0.f, 1.f);
    SDL_Rect src;
    sourceSpan(u0, u1, tw, src.x, src.w);
    sourceSpan(v0, v1, th, src.y, src.h);
    int flip = SDL_FLIP_NONE;
    if (uLeft > uRight) flip |= SDL_FLIP_HORIZONTAL;
    if (vTop > vBottom) flip |= SDL_FLIP_VERTICAL;
    const int w = static_cast<int>(dst.w), h = static_cast<int>(dst.h);
    if (flip == SDL_FLIP_NONE && (w != src.w || h != src.h) &&
        float(w) * float(h) <= float(frame_.x) * float(frame_.y)) {
        // Drawn 1:1 from a copy already at this size where there is one (scaled_copy.h).
        if (SDL_Texture* scaled = scaled_.get(renderer_, texture, src, w, h, ask_)) {
            SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
            SDL_GetTextureBlendMode(texture, &blend);
            SDL_SetTextureBlendMode(scaled, blend);
            texture = scaled;
            src = {0, 0, w, h};
        }
    }
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(renderer_, texture, &src, &dst);
    else
        SDL_RenderCopyExF(renderer_, texture, &src, &dst, 0, nullptr, SDL_RendererFlip(flip));
    return true;
}

// Covers the pixels the blended fill of `dst` would cover with unscaled copies of an opaque tile
// of the colour, its alpha as the copies' modulation.
bool DrawListRenderer::fillTranslucent(const SDL_FRect& dst, SDL_Color color) {
    constexpr int kTile = 256;
    const Uint32 key = (Uint32(color.r) << 16) | (Uint32(color.g) << 8) | color.b;
    auto it = fillTiles_.find(key);
    if (it == fillTiles_.end()) {
        FillTile tile;
        tile.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XBGR8888,
                                         SDL_TEXTUREACCESS_STATIC, kTile, kTile);
        if (tile.texture) {
            std::vector<Uint32> pixels(
                kTile * kTile, Uint32(color.r) | (Uint32(color.g) << 8) | (Uint32(color.b) << 16));
            if (SDL_UpdateTexture(tile.texture, nullptr, pixels.data(), kTile * 4) != 0 ||
                SDL_SetTextureBlendMode(tile.texture, SDL_BLENDMODE_BLEND) != 0) {
                SDL_DestroyTexture(tile.texture);
                tile.texture = nullptr;
            }
        }
        it = fillTiles_.emplace(key, tile).first;
    }
    it->second.lastUsed = frameTime_;
    SDL_Texture* tile = it->second.texture;
    if (!tile) return false;
    SDL_SetTextureAlphaMod(tile, color.a);
    // The same whole pixels as the fill: SDL truncates a rectangle's position and size.
    const int x0 = static_cast<int>(dst.x), y0 = static_cast<int>(dst.y);
    const int w = std::max(static_cast<int>(dst.w), 1), h = std::max(static_cast<int>(dst.h), 1);
    int outW = 0, outH = 0;
    SDL_GetRendererOutputSize(renderer_, &outW, &outH);
    // Only the part on the surface: a far-off rectangle costs no copies.
    const int left = std::max(x0, 0), top = std::max(y0, 0);
    const int right = std::min(x0 + w, outW), bottom = std::min(y0 + h, outH);
    for (int y = top; y < bottom; y += kTile)
        for (int x = left; x < right; x += kTile) {
            SDL_Rect src{0, 0, std::min(kTile, right - x), std::min(kTile, bottom - y)};
            SDL_Rect to{x, y, src.w, src.h};
            SDL_RenderCopy(renderer_, tile, &src, &to);
        }
    return true;
}

void DrawListRenderer::releaseFillTiles(double unusedSince) {
    for (auto it = fillTiles_.begin(); it != fillTiles_.end();) {
        if (it->second.lastUsed < unusedSince) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = fillTiles_.erase(it);
        } else {
            ++it;
        }
    }
}

void DrawListRenderer::flush() {
    if (!vertices_.empty()) {
        // Untextured geometry takes the draw blend mode.
        if (!batchTexture_) SDL_SetRenderDrawBlendMode(renderer_, batchBlend_);
        SDL_RenderGeometry(renderer_, batchTexture_, vertices_.data(),
                           static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
        if (!batchTexture_) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    vertices_.clear();
    indices_.clear();
    batchTexture_ = nullptr;
}

}  // namespace engine
