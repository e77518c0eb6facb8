// Tinted copies of textures, for SDL's software renderer.
//
// The software renderer (2.26) blends a texture under a colour or alpha modulation several
// times slower than one without: onto an RGBA32 frame it has no fast blitter for it. So a
// picture or glyph run drawn with the same colour as the last time it was drawn gets a copy with
// that colour multiplied in (as SDL multiplies it: channel x colour / 255), and the copy is drawn
// unmodulated. One whose colour changes every frame (a fade) is drawn modulated as before and
// costs no copies. The slot lives beside the texture it copies, and goes with it.
#pragma once

#include <SDL.h>
#include <utility>

namespace engine {

// How a cache of copies is asked: `Ask` counts as drawing with it (a copy is made for what is
// asked for again); `Look` only hands out a copy already made, for a frame drawn a second time.
enum class CopyAsk { Ask, Look };

class TintedCopy {
  public:
    TintedCopy() = default;
    TintedCopy(const TintedCopy&) = delete;
    TintedCopy& operator=(const TintedCopy&) = delete;
    TintedCopy(TintedCopy&& o) noexcept { *this = std::move(o); }
    TintedCopy& operator=(TintedCopy&& o) noexcept;
    ~TintedCopy() { release(); }

    // The copy of `pixels` (w x h, `pitch` bytes a row, RGBA32 or ARGB8888) tinted by `color`,
    // made when `color` is also the colour asked for the time before; null otherwise, and then
    // the caller draws the plain texture with the colour as a modulation. Adds one to `*made`
    // when it makes the copy.
    SDL_Texture* get(SDL_Renderer* renderer, SDL_Color color, const void* pixels, int w, int h,
                     int pitch, Uint32 format, CopyAsk ask, long* made);
    void release();
    bool held() const { return texture_ != nullptr; }

  private:
    Uint32 lastAsked_ = 0xFFFFFFFFu;  // 0xRRGGBBAA; white needs no copy
    Uint32 madeFor_ = 0;
    SDL_Texture* texture_ = nullptr;
};

}  // namespace engine
