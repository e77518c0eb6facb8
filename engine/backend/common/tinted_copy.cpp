#include "engine/backend/common/tinted_copy.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {

namespace {

Uint32 pack(SDL_Color c) {
    return (Uint32(c.r) << 24) | (Uint32(c.g) << 16) | (Uint32(c.b) << 8) | c.a;
}

}  // namespace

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
                             int h, int pitch, Uint32 format) {
    const Uint32 key = pack(color);
    const bool again = key == lastAsked_;
    lastAsked_ = key;
    if (texture_ && madeFor_ == key) return texture_;
    if (!again || !pixels || w <= 0 || h <= 0) return nullptr;
    if (format != SDL_PIXELFORMAT_RGBA32 && format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
    // RGBA32 is R, G, B, A in memory; ARGB8888 is a 32-bit 0xAARRGGBB word.
    const bool argb = format == SDL_PIXELFORMAT_ARGB8888;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * h * 4);
    const Uint32 m[4] = {color.r, color.g, color.b, color.a};
    for (int y = 0; y < h; ++y) {
        const auto* row =
            static_cast<const std::uint8_t*>(pixels) + static_cast<std::size_t>(y) * pitch;
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, row += 4, dst += 4) {
            std::uint8_t px[4];
            if (argb) {
                Uint32 v;
                SDL_memcpy(&v, row, 4);
                px[0] = Uint8(v >> 16), px[1] = Uint8(v >> 8), px[2] = Uint8(v),
                px[3] = Uint8(v >> 24);
            } else {
                px[0] = row[0], px[1] = row[1], px[2] = row[2], px[3] = row[3];
            }
            for (int k = 0; k < 4; ++k) dst[k] = static_cast<std::uint8_t>(px[k] * m[k] / 255);
        }
    }
    release();
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!texture_) return nullptr;
    if (SDL_UpdateTexture(texture_, nullptr, out.data(), w * 4) != 0) {
        release();
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    madeFor_ = key;
    return texture_;
}

}  // namespace engine
