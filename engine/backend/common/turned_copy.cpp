/*
 * Draws turned, skewed or mirrored textured parallelograms by computing their pixels on the CPU,
 * with bilinear filtering, a soft outline and the colour multiplied in, then copying the result
 * unscaled onto the frame. TurnedCopies::draw accepts a quad through drawnByResampler unless told
 * it is upright, cuts the work down to quadFootprint, and has resampleQuad fill the locked corner
 * of a scratch texture. That texture is the state kept between draws, and it belongs to the
 * renderer that made it. Corner 1 is the origin, with corner 2 along the top edge, corner 0 down
 * the left one and corner 3 opposite.
 */
#include "engine/backend/common/turned_copy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/resources.h"

namespace engine {

namespace {

static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "pixel words are read as little-endian");

struct Vec {
    double x, y;
};
Vec operator-(SDL_FPoint a, SDL_FPoint b) {
    return {double(a.x) - b.x, double(a.y) - b.y};
}
double length(Vec v) {
    return std::hypot(v.x, v.y);
}

// Checked before any geometry because a NaN makes the "greater than tolerance" tests false and so
// would pass them, and casting NaN or infinity to int is undefined.
bool finite(const FrameQuad& q) {
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(q.pos[i].x) || !std::isfinite(q.pos[i].y) || !std::isfinite(q.uv[i].x) ||
            !std::isfinite(q.uv[i].y))
            return false;
    return true;
}

// Two words blended by `f` (0..256 of b), channel by channel, two channels at a time. Words are
// read and written in memory order: RGBA32 pixels are 0xAABBGGRR on a little-endian machine,
// ARGB8888 ones 0xAARRGGBB; either way alpha is the top byte.
inline Uint32 lerp(Uint32 a, Uint32 b, Uint32 f) {
    // No lane overflows into its neighbour: 255 * 256 is 0xFF00, which fits in 16 bits. The
    // weights sum to 256, so equal inputs come back unchanged and opaque alpha stays 255.
    const Uint32 g = 256 - f;
    const Uint32 rb = (((a & 0x00FF00FFu) * g + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    const Uint32 ag = (((a >> 8) & 0x00FF00FFu) * g + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// The texel indices a texture coordinate range covers, in 0..n-1.
void texelRange(float a, float b, int n, float& lo, float& hi) {
    // The 1e-3 slack absorbs float error at texel borders. With n = 64, 0.25 to 0.5 gives 16 to 32
    // and so texels 16 to 31; without the slack, 32.0001 would let in texel 32. Needs n of at
    // least 1, and an empty range still yields one texel.
    const double from = std::clamp(double(std::min(a, b)), 0.0, 1.0) * n;
    const double to = std::clamp(double(std::max(a, b)), 0.0, 1.0) * n;
    const int first = std::clamp(static_cast<int>(std::floor(from + 1e-3)), 0, n - 1);
    const int last = std::clamp(static_cast<int>(std::ceil(to - 1e-3)) - 1, first, n - 1);
    lo = float(first);
    hi = float(last);
}

// Walks the output pixels and maps their centres back into the quad and then into the source, so
// turned quads get no holes. Argb is a template parameter to keep the format test out of the pixel
// loop.
template <bool Argb>
void resample(const PixelsView& src, const FrameQuad& q, SDL_Color color, const SDL_Rect& area,
              std::uint8_t* out, int pitch) {
    const SDL_FPoint o = q.pos[1];
    const Vec e = q.pos[2] - q.pos[1], f = q.pos[0] - q.pos[1];
    const double det = e.x * f.y - e.y * f.x;
    // The locked memory may hold anything, and the loop below skips pixels it has nothing for, so
    // they must already be transparent.
    for (int y = 0; y < area.h; ++y)
        std::memset(out + static_cast<std::size_t>(y) * pitch, 0,
                    static_cast<std::size_t>(area.w) * 4);
    // A quad collapsed to a line or point has no inverse mapping and stays transparent. Written
    // negated so that a NaN also returns here.
    if (!(std::abs(det) > 1e-6)) return;
    // The parallelogram's width across each pair of edges, in frame pixels.
    const double acrossS = std::abs(det) / std::max(length(f), 1e-9);
    const double acrossT = std::abs(det) / std::max(length(e), 1e-9);
    const Vec us = q.uv[2] - q.uv[1], ut = q.uv[0] - q.uv[1];
    float xLo, xHi, yLo, yHi;
    // Taken over all four corners because mirrored or turned coordinates can have their extremes
    // at any of them.
    float ua = q.uv[0].x, ub = q.uv[0].x, va = q.uv[0].y, vb = q.uv[0].y;
    for (int i = 1; i < 4; ++i) {
        ua = std::min(ua, q.uv[i].x), ub = std::max(ub, q.uv[i].x);
        va = std::min(va, q.uv[i].y), vb = std::max(vb, q.uv[i].y);
    }
    texelRange(ua, ub, src.w, xLo, xHi);
    texelRange(va, vb, src.h, yLo, yHi);
    // s runs along the top edge, t down the left one; per frame pixel to the right:
    const double dsdx = f.y / det, dtdx = -e.y / det;
    auto cover = [](double v, double across) {
        // Coverage falls from 1 to 0 over the one pixel centred on the edge. With across = 10, v =
        // 0.05 gives 1, v = 0 gives 0.5 and v = -0.05 gives 0. The cap at across fades quads
        // thinner than a pixel instead of drawing them solid.
        const double c = std::clamp(std::min(v, 1 - v) * across + 0.5, 0.0, 1.0);
        return std::min(c, across);
    };
    // Where a pixel is wholly inside (coverage 1), and where it is wholly outside.
    const double inS = 0.5 / acrossS, inT = 0.5 / acrossT;
    const bool white = (color.r & color.g & color.b & color.a) == 255;
    // Precomputed channel x colour / 255, rounded down: 128 under 128 gives 64.
    std::uint8_t times[4][256];
    const Uint32 m[4] = {color.r, color.g, color.b, color.a};
    for (int k = 0; k < 4; ++k)
        for (Uint32 v = 0; v < 256; ++v) times[k][v] = static_cast<std::uint8_t>(v * m[k] / 255);
    const double dtxdx = (dsdx * us.x + dtdx * ut.x) * src.w;
    const double dtydx = (dsdx * us.y + dtdx * ut.y) * src.h;
    for (int row = 0; row < area.h; ++row) {
        const double py = area.y + row + 0.5 - o.y, px0 = area.x + 0.5 - o.x;
        // Solves p = s * e + t * f for the first column's centre. With e = (10, 0), f = (0, 5) and
        // p = (5, 2.5), det is 50 and both s and t are 0.5.
        const double s0 = (px0 * f.y - py * f.x) / det, t0 = (e.x * py - e.y * px0) / det;
        // The columns this row's pixels touch the parallelogram in.
        double from = 0, to = area.w;
        // Narrows [from, to) to the columns where v0 + column * dv lies within lo..hi. With v0 =
        // -0.32, dv = 0.1 and limits -0.05..1.05, the crossings 2.7 and 13.7 give columns 2 to 14.
        // Rounding outwards is harmless since coverage still decides per pixel. A constant value
        // keeps the whole row or empties it.
        auto keep = [&](double v0, double dv, double lo, double hi) {
            if (std::abs(dv) < 1e-12) {
                if (v0 < lo || v0 > hi) to = from;
                return;
            }
            double c0 = (lo - v0) / dv, c1 = (hi - v0) / dv;
            if (c0 > c1) std::swap(c0, c1);
            from = std::max(from, std::floor(c0));
            to = std::min(to, std::ceil(c1) + 1);
        };
        keep(s0, dsdx, -inS, 1 + inS);
        keep(t0, dtdx, -inT, 1 + inT);
        if (!(to > from)) continue;
        const int first = static_cast<int>(from), last = static_cast<int>(to);
        double s = s0 + first * dsdx, t = t0 + first * dtdx;
        // The half texel shift puts texel centres on whole numbers: 0.5 across 8 texels gives 3.5,
        // an equal mix of texels 3 and 4.
        double tx = (q.uv[1].x + s * us.x + t * ut.x) * src.w - 0.5;
        double ty = (q.uv[1].y + s * us.y + t * ut.y) * src.h - 0.5;
        auto* dst = reinterpret_cast<Uint32*>(out + static_cast<std::size_t>(row) * pitch) + first;
        for (int col = first; col < last;
             ++col, s += dsdx, t += dtdx, tx += dtxdx, ty += dtydx, ++dst) {
            const bool inside = s >= inS && s <= 1 - inS && t >= inT && t <= 1 - inT &&
                                acrossS >= 1 && acrossT >= 1;
            const double coverage = inside ? 1.0 : cover(s, acrossS) * cover(t, acrossT);
            if (coverage <= 0) continue;
            // Clamping to the quad's own texels keeps the filter from blending in neighbours when
            // the source holds several pictures.
            const float cx = std::clamp(float(tx), xLo, xHi), cy = std::clamp(float(ty), yLo, yHi);
            const int x0 = static_cast<int>(cx), y0 = static_cast<int>(cy);
            const int x1 = std::min(x0 + 1, static_cast<int>(xHi));
            const int y1 = std::min(y0 + 1, static_cast<int>(yHi));
            const float fx = cx - x0, fy = cy - y0;
            const std::uint8_t* r0 = src.data + static_cast<std::size_t>(y0) * src.pitch;
            const std::uint8_t* r1 = src.data + static_cast<std::size_t>(y1) * src.pitch;
            Uint32 p[4];
            std::memcpy(&p[0], r0 + x0 * 4, 4);
            std::memcpy(&p[1], r0 + x1 * 4, 4);
            std::memcpy(&p[2], r1 + x0 * 4, 4);
            std::memcpy(&p[3], r1 + x1 * 4, 4);
            // Alpha is the top byte, so a combined word below 0x01000000 means all four alphas are
            // zero.
            if ((p[0] | p[1] | p[2] | p[3]) < 0x01000000u) continue;  // all four clear
            Uint32 v;
            if (inside && (p[0] & p[1] & p[2] & p[3]) >= 0xFF000000u) {
                // Opaque inside: the four words filtered two channels at a time.
                const Uint32 wx = static_cast<Uint32>(fx * 256), wy = static_cast<Uint32>(fy * 256);
                v = lerp(lerp(p[0], p[1], wx), lerp(p[2], p[3], wx), wy);
            } else {
                // Filtered with alpha weighting, so clear texels lend no colour.
                const float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
                float sum[4] = {0, 0, 0, 0};
                for (int k = 0; k < 4; ++k) {
                    const float wa = w[k] * float(p[k] >> 24);
                    sum[0] += wa * float(p[k] & 0xFF);
                    sum[1] += wa * float((p[k] >> 8) & 0xFF);
                    sum[2] += wa * float((p[k] >> 16) & 0xFF);
                    sum[3] += wa;
                }
                if (sum[3] <= 0) continue;
                auto byte = [](float x) { return static_cast<Uint32>(std::min(x + 0.5f, 255.f)); };
                const float inv = 1.f / sum[3];
                // Coverage scales alpha alone, since the scratch texture's blend mode expects
                // colour not multiplied by alpha.
                v = byte(sum[0] * inv) | (byte(sum[1] * inv) << 8) | (byte(sum[2] * inv) << 16) |
                    (byte(sum[3] * float(coverage)) << 24);
            }
            // Swaps red and blue so the output is RGBA32 for either source. Must come before the
            // tint, whose tables take red from the lowest byte.
            if constexpr (Argb) v = (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
            if (!white)
                v = Uint32(times[0][v & 0xFF]) | (Uint32(times[1][(v >> 8) & 0xFF]) << 8) |
                    (Uint32(times[2][(v >> 16) & 0xFF]) << 16) | (Uint32(times[3][v >> 24]) << 24);
            *dst = v;
        }
    }
}

}  // namespace

bool drawnByResampler(const FrameQuad& q) {
    if (!finite(q)) return false;
    const Vec e = q.pos[2] - q.pos[1], f = q.pos[0] - q.pos[1];
    // The mapping uses three corners, so the fourth must complete the parallelogram. The tolerance
    // grows with size: a 100 x 100 quad may be 0.07 pixels off.
    const Vec gap{q.pos[1].x + e.x + f.x - q.pos[3].x, q.pos[1].y + e.y + f.y - q.pos[3].y};
    if (length(gap) > 0.05 + 1e-4 * (length(e) + length(f))) return false;
    const Vec us = q.uv[2] - q.uv[1], ut = q.uv[0] - q.uv[1];
    const Vec uvGap{q.uv[1].x + us.x + ut.x - q.uv[3].x, q.uv[1].y + us.y + ut.y - q.uv[3].y};
    if (length(uvGap) > 1e-4) return false;
    // The upright, unmirrored rectangle that SDL copies itself (the renderer's upright test).
    constexpr float kEps = 1e-3f;
    auto same = [](float a, float b) { return std::abs(a - b) < kEps; };
    const SDL_FPoint* p = q.pos;
    const SDL_FPoint* uv = q.uv;
    const bool upright = same(p[0].x, p[1].x) && same(p[2].x, p[3].x) && same(p[1].y, p[2].y) &&
                         same(p[0].y, p[3].y) && same(uv[0].x, uv[1].x) && same(uv[2].x, uv[3].x) &&
                         same(uv[1].y, uv[2].y) && same(uv[0].y, uv[3].y);
    // Compares the directions of position and texture coordinates, so a quad flipped in both does
    // not count as mirrored.
    const bool mirrored =
        (p[0].x <= p[2].x) != (uv[0].x <= uv[2].x) || (p[1].y <= p[0].y) != (uv[1].y <= uv[0].y);
    return !(upright && !mirrored);
}

// The quad's bounding box with its margin, cut to bounds: x from 10.2 to 20.6 gives left 9 and
// width 13. It stays in doubles until cut, so far-off corners cannot overflow an int.
SDL_Rect quadFootprint(const FrameQuad& q, const SDL_Rect& bounds) {
    double x0 = q.pos[0].x, x1 = x0, y0 = q.pos[0].y, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, double(q.pos[i].x)), x1 = std::max(x1, double(q.pos[i].x));
        y0 = std::min(y0, double(q.pos[i].y)), y1 = std::max(y1, double(q.pos[i].y));
    }
    // One pixel more on each side for the antialiased outline.
    const double left = std::max(std::floor(x0) - 1, double(bounds.x));
    const double top = std::max(std::floor(y0) - 1, double(bounds.y));
    const double right = std::min(std::ceil(x1) + 1, double(bounds.x) + bounds.w);
    const double bottom = std::min(std::ceil(y1) + 1, double(bounds.y) + bounds.h);
    if (!(right > left && bottom > top)) return {bounds.x, bounds.y, 0, 0};
    return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
            static_cast<int>(bottom - top)};
}

// out points at the pixel for area's top left corner, not the frame's, and needs area.h rows of at
// least area.w * 4 bytes. The source must not be empty.
void resampleQuad(const PixelsView& src, const FrameQuad& q, SDL_Color color, const SDL_Rect& area,
                  std::uint8_t* out, int pitch) {
    if (area.w <= 0 || area.h <= 0) return;
    if (src.argb)
        resample<true>(src, q, color, area, out, pitch);
    else
        resample<false>(src, q, color, area, out, pitch);
}

// The view borrows the sprite's pixels, so it must not outlive them or a resize of them. A sprite
// with too few bytes for its size gives an empty view.
PixelsView pixelsOf(const Sprite& sprite) {
    const glm::ivec2 size = sprite.pixelSize;
    if (size.x <= 0 || size.y <= 0 ||
        sprite.rgba.size() < static_cast<std::size_t>(size.x) * size.y * 4)
        return {};
    return {sprite.rgba.data(), size.x, size.y, size.x * 4, false};
}

// Returns true when the quad was handled, including when none of it is visible, and false when
// nothing was drawn. Passing upright skips the shape test, not the finite one.
bool TurnedCopies::draw(SDL_Renderer* renderer, const PixelsView& src, const SDL_FPoint pos[4],
                        const SDL_FPoint uv[4], SDL_Color color, bool upright) {
    const FrameQuad q{{pos[0], pos[1], pos[2], pos[3]}, {uv[0], uv[1], uv[2], uv[3]}};
    if (!renderer || !src || !finite(q) || !(upright || drawnByResampler(q))) return false;
    SDL_Rect bounds{0, 0, 0, 0};
    SDL_GetRendererOutputSize(renderer, &bounds.w, &bounds.h);
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer, &clip);
        if (!SDL_IntersectRect(&bounds, &clip, &bounds)) return true;
    }
    const SDL_Rect area = quadFootprint(q, bounds);
    if (area.w <= 0 || area.h <= 0) return true;  // off the frame or outside the clip
    // Made at least as large as the output, which the clipped area cannot exceed, so it is remade
    // only once the output has outgrown it.
    if (!scratch_ || scratchW_ < area.w || scratchH_ < area.h) {
        release();
        int outW = 0, outH = 0;
        SDL_GetRendererOutputSize(renderer, &outW, &outH);
        scratch_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     std::max(area.w, outW), std::max(area.h, outH));
        if (!scratch_) return false;
        SDL_QueryTexture(scratch_, nullptr, nullptr, &scratchW_, &scratchH_);
        SDL_SetTextureBlendMode(scratch_, SDL_BLENDMODE_BLEND);
    }
    // Locking waits for queued copies of the scratch texture, so it serves every quad of a frame.
    const SDL_Rect part{0, 0, area.w, area.h};
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(scratch_, &part, &pixels, &pitch) != 0) return false;
    resampleQuad(src, q, color, area, static_cast<std::uint8_t*>(pixels), pitch);
    SDL_UnlockTexture(scratch_);
    SDL_RenderCopy(renderer, scratch_, &part, &area);
    return true;
}

// Must run while the renderer that made the texture still exists, and before drawing with another
// one. Calling it again does nothing, and the next draw makes a new texture.
void TurnedCopies::release() {
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
    scratchW_ = scratchH_ = 0;
}

}  // namespace engine
