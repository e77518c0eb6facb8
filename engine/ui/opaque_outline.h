// The outline of a sprite's opaque pixels, for presses that land just beside a picture.
//
// An item a player picks up (a knife, the ring of a key) is often thinner than a fingertip. To
// tell whether a press lands within some distance of the picture's opaque pixels, an outline
// keeps which pixels are opaque and, sorted by row, the opaque pixels that touch a clear one (or
// the picture's border): the nearest opaque pixel to a point on a clear one is one of those. A
// query looks only at the rows within that distance. Exact for points inside and outside the
// picture alike, and small: a bit a pixel and a few thousand points for an item's sprite.
//
// `of` builds an outline the first time a sprite is asked about (per opacity cutoff) and shares
// it after, for as long as the sprite lives.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace engine {

class Sprite;

class OpaqueOutline {
  public:
    // The pixels of `rgba` (`size.x` x `size.y`, top row first) with alpha >= `cutoff`.
    OpaqueOutline(glm::ivec2 size, const std::vector<std::uint8_t>& rgba, std::uint8_t cutoff);

    // The outline of `sprite` for `cutoff`, built once. A sprite without pixels to read counts
    // as opaque all over.
    static std::shared_ptr<const OpaqueOutline> of(const std::shared_ptr<Sprite>& sprite,
                                                   std::uint8_t cutoff);

    // Whether an opaque pixel lies within `reach` of `point`. Both are in the picture's pixels,
    // measured with `pixelSize` (the size of one pixel in the caller's units, per axis), with
    // the origin at the picture's bottom-left corner and y up.
    bool within(glm::vec2 point, float reach, glm::vec2 pixelSize = {1, 1}) const;

    bool empty() const { return points_.empty(); }
    glm::ivec2 size() const { return size_; }

  private:
    glm::ivec2 size_{0, 0};
    std::vector<bool> opaque_;             // per pixel, rows from the bottom
    std::vector<glm::i16vec2> points_;     // pixel (x, y), y up, sorted by y
    std::vector<std::uint32_t> rowStart_;  // first point of each row; size_.y + 1 entries
};

}  // namespace engine
