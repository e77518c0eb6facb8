// Upright pictures kept already scaled, for SDL's software renderer.
//
// SDL scales an upright copy (2.26, linear filtering) from its source rectangle to its
// destination rectangle; when a clip rectangle cuts the destination, it derives a new source
// rectangle from the part left, rounded to whole texels, and scales that instead, so the pixels
// inside the clip are sampled from other places than when the same copy is drawn whole. A frame
// drawn only where it changed (frame_change.h) would then show seams along the changed area.
//
// So a picture drawn upright and scaled at the same whole-pixel size, from the same source
// rectangle of the same texture, as in the frame before gets a copy already scaled to that size,
// made by SDL's own scaled copy into a texture of exactly that size (the same resampling as the
// copy drawn straight to the frame, so both give the same pixels), and is then drawn from it 1:1,
// which clips exactly and is cheaper. One whose size changes every frame (a button breathing, an
// item lifted) is drawn scaled as before and costs no copies; it changes, so it lies inside the
// changed area, which it never crosses. Copies not used for a while are released.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <unordered_map>

#include "engine/backend/common/tinted_copy.h"

namespace engine {

class ScaledCopies {
  public:
    ScaledCopies() = default;
    ScaledCopies(const ScaledCopies&) = delete;
    ScaledCopies& operator=(const ScaledCopies&) = delete;
    ~ScaledCopies() { release(); }

    // Counts frames: a copy is made for what was asked for in the frame before as well.
    void beginFrame(double now) {
        ++frame_;
        now_ = now;
    }
    // The `src` texels of `texture` scaled to `w` x `h`, or null: then the caller draws the
    // scaled copy itself. Must not be called while a render target other than the default one
    // is set.
    SDL_Texture* get(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src, int w,
                     int h, CopyAsk ask = CopyAsk::Ask);
    // Releases copies not asked for since `before`.
    void evictUnusedSince(double before);
    void release();  // every copy (before the renderer goes)

    int count() const;
    long made() const { return made_; }  // copies made so far

  private:
    struct Key {
        std::uint64_t texture;  // the texture's id (see textureId)
        int x, y, w, h;         // the source rectangle
        int outW, outH;         // the drawn size
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    struct Entry {
        SDL_Texture* copy = nullptr;  // null until asked for two frames in a row
        bool failed = false;          // SDL could not make it: drawn scaled
        long lastFrame = 0;
        double lastUsed = 0;
    };
    static std::uint64_t textureId(SDL_Texture* texture);
    SDL_Texture* make(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src, int w,
                      int h);

    std::unordered_map<Key, Entry, KeyHash> table_;
    long frame_ = 0;
    double now_ = 0;
    long made_ = 0;
};

}  // namespace engine
