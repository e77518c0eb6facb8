// Turned and mirrored pictures on SDL's software renderer, resampled by the engine itself.
//
// SDL 2.26 draws a rotated or mirrored copy (SDL_RenderCopyEx) on its software renderer by first
// scaling the whole source rectangle to the drawn size, unclipped, and then rotating that scaled
// copy: a picture drawn 20 000 pixels wide costs gigabytes before a pixel reaches the frame. Its
// triangles, its only way to draw a turned and mirrored picture, read outside a large one (a
// 1200x800 panel) and sample the nearest texel. Its upright copy, exact and clipped inside the
// frame, scales one that crosses the frame's edge to its whole drawn size first as well. So
// there, a picture drawn as any parallelogram other than an upright, unmirrored rectangle, and
// an upright one scaled larger than the frame across its edge, is drawn here:
// only the frame's pixels inside the clip rectangle are computed, each mapped back into the picture
// and filtered from its four nearest texels (clamped to the picture's rectangle, so nothing is
// read outside it), times the colour, with the outline antialiased by how much of each pixel the
// parallelogram covers. The result is written to one scratch texture and copied unscaled.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace engine {

class Sprite;

// Pixels read by the resampler: RGBA32 bytes (sprites) or ARGB8888 words (glyph runs).
struct PixelsView {
    const std::uint8_t* data = nullptr;
    int w = 0, h = 0, pitch = 0;
    bool argb = false;
    explicit operator bool() const { return data && w > 0 && h > 0 && pitch >= w * 4; }
};

// A sprite's pixels (a glyph run's are its TextRun::pixels).
PixelsView pixelsOf(const Sprite& sprite);

// A picture's quad on the frame: corners bottom-left, top-left, top-right, bottom-right in frame
// pixels (y down), each with its texture coordinate (0..1, top row first).
struct FrameQuad {
    SDL_FPoint pos[4];
    SDL_FPoint uv[4];
};

// Whether the quad is drawn here: a parallelogram with texture coordinates that follow it, and
// not an upright unmirrored rectangle.
bool drawnByResampler(const FrameQuad& q);

// The frame pixels the quad may touch, within `bounds`; empty (w or h 0) when none.
SDL_Rect quadFootprint(const FrameQuad& q, const SDL_Rect& bounds);

// Writes the quad over `area` of the frame into `out` (area.w x area.h RGBA32 pixels, straight
// alpha, `pitch` bytes a row): transparent where the quad does not reach.
void resampleQuad(const PixelsView& src, const FrameQuad& q, SDL_Color color, const SDL_Rect& area,
                  std::uint8_t* out, int pitch);

class TurnedCopies {
  public:
    TurnedCopies() = default;
    TurnedCopies(const TurnedCopies&) = delete;
    TurnedCopies& operator=(const TurnedCopies&) = delete;
    ~TurnedCopies() { release(); }

    // Draws the quad on `renderer` (a software one) if it is drawn here (see drawnByResampler),
    // or with `upright` also an upright unmirrored one (which SDL would scale whole before
    // clipping); false leaves it to the caller.
    bool draw(SDL_Renderer* renderer, const PixelsView& src, const SDL_FPoint pos[4],
              const SDL_FPoint uv[4], SDL_Color color, bool upright = false);
    // Frees the scratch texture (before its renderer goes).
    void release();

  private:
    SDL_Texture* scratch_ = nullptr;
    int scratchW_ = 0, scratchH_ = 0;
};

}  // namespace engine
