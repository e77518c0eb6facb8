#include "engine/backend/common/turned_copy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/assets/resources.h"

namespace engine {

namespace {

struct Vec {
    double x, y;
};
Vec operator-(SDL_FPoint a, SDL_FPoint b) {
    return {double(a.x) - b.x, double(a.y) - b.y};
}
double length(Vec v) {
    return std::hypot(v.x, v.y);
}

bool finite(const FrameQuad& q) {
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(q.pos[i].x) || !std::isfinite(q.pos[i].y) || !std::isfinite(q.uv[i].x) ||
            !std::isfinite(q.uv[i].y))
            return false;
    return true;
}

// Texel (x, y) as R, G, B, A.
template <bool Argb>
inline void fetch(const PixelsView& src, int x, int y, float out[4]) {
    const std::uint8_t* p = src.data + static_cast<std::size_t>(y) * src.pitch + x * 4;
    if constexpr (Argb) {
        Uint32 v;
        std::memcpy(&v, p, 4);
        out[0] = float((v >> 16) & 0xFF);
        out[1] = float((v >> 8) & 0xFF);
        out[2] = float(v & 0xFF);
        out[3] = float(v >> 24);
    } else {
        for (int k = 0; k < 4; ++k) out[k] = p[k];
    }
}

// The texel indices a texture coordinate range covers, in 0..n-1.
void texelRange(float a, float b, int n, float& lo, float& hi) {
    const double from = std::clamp(double(std::min(a, b)), 0.0, 1.0) * n;
    const double to = std::clamp(double(std::max(a, b)), 0.0, 1.0) * n;
    const int first = std::clamp(static_cast<int>(std::floor(from + 1e-3)), 0, n - 1);
    const int last = std::clamp(static_cast<int>(std::ceil(to - 1e-3)) - 1, first, n - 1);
    lo = float(first);
    hi = float(last);
}

template <bool Argb>
void resample(const PixelsView& src, const FrameQuad& q, SDL_Color color, const SDL_Rect& area,
              std::uint8_t* out, int pitch) {
    const SDL_FPoint o = q.pos[1];
    const Vec e = q.pos[2] - q.pos[1], f = q.pos[0] - q.pos[1];
    const double det = e.x * f.y - e.y * f.x;
    for (int y = 0; y < area.h; ++y)
        std::memset(out + static_cast<std::size_t>(y) * pitch, 0,
                    static_cast<std::size_t>(area.w) * 4);
    if (!(std::abs(det) > 1e-6)) return;
    // The parallelogram's width across each pair of edges, in frame pixels.
    const double acrossS = std::abs(det) / std::max(length(f), 1e-9);
    const double acrossT = std::abs(det) / std::max(length(e), 1e-9);
    const Vec us = q.uv[2] - q.uv[1], ut = q.uv[0] - q.uv[1];
    float xLo, xHi, yLo, yHi;
    float ua = q.uv[0].x, ub = q.uv[0].x, va = q.uv[0].y, vb = q.uv[0].y;
    for (int i = 1; i < 4; ++i) {
        ua = std::min(ua, q.uv[i].x), ub = std::max(ub, q.uv[i].x);
        va = std::min(va, q.uv[i].y), vb = std::max(vb, q.uv[i].y);
    }
    texelRange(ua, ub, src.w, xLo, xHi);
    texelRange(va, vb, src.h, yLo, yHi);
    const float tint[4] = {color.r / 255.f, color.g / 255.f, color.b / 255.f, color.a / 255.f};
    // s runs along the top edge, t down the left one; per frame pixel to the right:
    const double dsdx = f.y / det, dtdx = -e.y / det;
    auto cover = [](double v, double across) {
        const double c = std::clamp(std::min(v, 1 - v) * across + 0.5, 0.0, 1.0);
        return std::min(c, across);
    };
    for (int row = 0; row < area.h; ++row) {
        const double py = area.y + row + 0.5 - o.y, px0 = area.x + 0.5 - o.x;
        double s = (px0 * f.y - py * f.x) / det, t = (e.x * py - e.y * px0) / det;
        std::uint8_t* dst = out + static_cast<std::size_t>(row) * pitch;
        for (int col = 0; col < area.w; ++col, s += dsdx, t += dtdx, dst += 4) {
            const double coverage = cover(s, acrossS) * cover(t, acrossT);
            if (coverage <= 0) continue;
            const float tx =
                std::clamp(float((q.uv[1].x + s * us.x + t * ut.x) * src.w - 0.5), xLo, xHi);
            const float ty =
                std::clamp(float((q.uv[1].y + s * us.y + t * ut.y) * src.h - 0.5), yLo, yHi);
            const int x0 = static_cast<int>(tx), y0 = static_cast<int>(ty);
            const int x1 = std::min(x0 + 1, static_cast<int>(xHi));
            const int y1 = std::min(y0 + 1, static_cast<int>(yHi));
            const float fx = tx - x0, fy = ty - y0;
            const float w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
            const int xs[4] = {x0, x1, x0, x1}, ys[4] = {y0, y0, y1, y1};
            // Filtered with alpha weighting, so clear texels lend no colour.
            float sum[4] = {0, 0, 0, 0};
            for (int k = 0; k < 4; ++k) {
                float texel[4];
                fetch<Argb>(src, xs[k], ys[k], texel);
                const float wa = w[k] * texel[3];
                sum[0] += wa * texel[0];
                sum[1] += wa * texel[1];
                sum[2] += wa * texel[2];
                sum[3] += wa;
            }
            if (sum[3] <= 0) continue;
            const float alpha = sum[3] * tint[3] * float(coverage);
            for (int k = 0; k < 3; ++k)
                dst[k] =
                    static_cast<std::uint8_t>(std::min(sum[k] / sum[3] * tint[k] + 0.5f, 255.f));
            dst[3] = static_cast<std::uint8_t>(std::min(alpha + 0.5f, 255.f));
        }
    }
}

}  // namespace

bool drawnByResampler(const FrameQuad& q) {
    if (!finite(q)) return false;
    const Vec e = q.pos[2] - q.pos[1], f = q.pos[0] - q.pos[1];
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
    const bool mirrored =
        (p[0].x <= p[2].x) != (uv[0].x <= uv[2].x) || (p[1].y <= p[0].y) != (uv[1].y <= uv[0].y);
    return !(upright && !mirrored);
}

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

void resampleQuad(const PixelsView& src, const FrameQuad& q, SDL_Color color, const SDL_Rect& area,
                  std::uint8_t* out, int pitch) {
    if (area.w <= 0 || area.h <= 0) return;
    if (src.argb)
        resample<true>(src, q, color, area, out, pitch);
    else
        resample<false>(src, q, color, area, out, pitch);
}

PixelsView pixelsOf(const Sprite& sprite) {
    const glm::ivec2 size = sprite.pixelSize;
    if (size.x <= 0 || size.y <= 0 ||
        sprite.rgba.size() < static_cast<std::size_t>(size.x) * size.y * 4)
        return {};
    return {sprite.rgba.data(), size.x, size.y, size.x * 4, false};
}

PixelsView pixelsOf(const SDL_Surface* surface) {
    if (!surface || !surface->format) return {};
    const Uint32 format = surface->format->format;
    if (format != SDL_PIXELFORMAT_RGBA32 && format != SDL_PIXELFORMAT_ARGB8888) return {};
    return {static_cast<const std::uint8_t*>(surface->pixels), surface->w, surface->h,
            surface->pitch, format == SDL_PIXELFORMAT_ARGB8888};
}

bool TurnedCopies::draw(SDL_Renderer* renderer, const PixelsView& src, const SDL_FPoint pos[4],
                        const SDL_FPoint uv[4], SDL_Color color) {
    const FrameQuad q{{pos[0], pos[1], pos[2], pos[3]}, {uv[0], uv[1], uv[2], uv[3]}};
    if (!renderer || !src || !drawnByResampler(q)) return false;
    SDL_Rect bounds{0, 0, 0, 0};
    SDL_GetRendererOutputSize(renderer, &bounds.w, &bounds.h);
    if (SDL_RenderIsClipEnabled(renderer)) {
        SDL_Rect clip{};
        SDL_RenderGetClipRect(renderer, &clip);
        if (!SDL_IntersectRect(&bounds, &clip, &bounds)) return true;
    }
    const SDL_Rect area = quadFootprint(q, bounds);
    if (area.w <= 0 || area.h <= 0) return true;  // off the frame or outside the clip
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

void TurnedCopies::release() {
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
    scratchW_ = scratchH_ = 0;
}

}  // namespace engine
