/*
 * Multiplies a colour into a private copy of a texture's pixels and keeps at most one such copy
 * per slot. `get` remembers two colours, the last one asked for and the one its texture was made
 * with. It hands out the held copy on a match, and otherwise makes one only when the same colour
 * comes twice in a row. The old copy is dropped just before its replacement is created.
 */
#include "engine/backend/common/tinted_copy.h"

#include <cstdint>
#include <utility>

namespace engine {

namespace {

Uint32 pack(SDL_Color c) {
    return (Uint32(c.r) << 24) | (Uint32(c.g) << 16) | (Uint32(c.b) << 8) | c.a;
}

}  // namespace

// The source is left with no texture, so its destructor destroys nothing and each copy has one
// owner.
TintedCopy& TintedCopy::operator=(TintedCopy&& o) noexcept {
    if (this != &o) {
        release();
        lastAsked_ = o.lastAsked_;
        madeFor_ = o.madeFor_;
        texture_ = std::exchange(o.texture_, nullptr);
    }
    return *this;
}

void TintedCopy::release() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
}

SDL_Texture* TintedCopy::get(SDL_Renderer* renderer, SDL_Color color, const void* pixels, int w,
                             int h, int pitch, Uint32 format, CopyAsk ask, long* made) {
    const Uint32 key = pack(color);
    // Returns before `lastAsked_` is written, so looking never counts as a repeat that would make
    // a copy.
    if (ask == CopyAsk::Look) return texture_ && madeFor_ == key ? texture_ : nullptr;
    const bool again = key == lastAsked_;
    lastAsked_ = key;
    // Asked red, red, blue, red, the last call still gets the copy made by the second: one request
    // for blue does not release it.
    if (texture_ && madeFor_ == key) return texture_;
    if (!again || !pixels || w <= 0 || h <= 0) return nullptr;
    if (format != SDL_PIXELFORMAT_RGBA32 && format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    release();
    // Written in place: a streaming texture hands out its own pixels.
    texture_ =
        SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
    void* out = nullptr;
    int outPitch = 0;
    if (!texture_ || SDL_LockTexture(texture_, nullptr, &out, &outPitch) != 0) {
        release();
        return nullptr;
    }
    // Channel times colour over 255, truncated as SDL's modulation does, one table a channel.
    std::uint8_t times[4][256];
    // A channel of 200 under a colour of 128 becomes 25600 / 255, truncated to 100.
    const Uint32 m[4] = {color.r, color.g, color.b, color.a};
    for (int k = 0; k < 4; ++k)
        for (Uint32 v = 0; v < 256; ++v) times[k][v] = static_cast<std::uint8_t>(v * m[k] / 255);
    // RGBA32 is R, G, B, A in memory; ARGB8888 is a 32-bit 0xAARRGGBB word.
    const bool argb = format == SDL_PIXELFORMAT_ARGB8888;
    for (int y = 0; y < h; ++y) {
        const auto* src =
            static_cast<const std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * pitch;
        auto* dst = static_cast<std::uint8_t*>(out) + static_cast<std::size_t>(y) * outPitch;
        if (argb) {
            for (int x = 0; x < w; ++x, src += 4, dst += 4) {
                Uint32 v;
                SDL_memcpy(&v, src, 4);
                dst[0] = times[0][(v >> 16) & 0xFF];
                dst[1] = times[1][(v >> 8) & 0xFF];
                dst[2] = times[2][v & 0xFF];
                dst[3] = times[3][v >> 24];
            }
        } else {
            for (int x = 0; x < w; ++x, src += 4, dst += 4)
                for (int k = 0; k < 4; ++k) dst[k] = times[k][src[k]];
        }
    }
    SDL_UnlockTexture(texture_);
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    madeFor_ = key;
    if (made) ++*made;
    return texture_;
}

}  // namespace engine
