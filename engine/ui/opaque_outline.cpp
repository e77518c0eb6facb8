#include "engine/ui/opaque_outline.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/assets/resources.h"

namespace engine {

OpaqueOutline::OpaqueOutline(glm::ivec2 size, const std::vector<std::uint8_t>& rgba,
                             std::uint8_t cutoff) {
    // Pixel coordinates are kept in 16 bits; no sprite of the game comes near that.
    size_ = glm::clamp(size, glm::ivec2(0), glm::ivec2(32767));
    if (static_cast<std::size_t>(size_.x) * size_.y * 4 > rgba.size()) size_ = {0, 0};
    rowStart_.assign(static_cast<std::size_t>(size_.y) + 1, 0);
    opaque_.resize(static_cast<std::size_t>(size_.x) * size_.y);
    for (int y = 0; y < size_.y; ++y) {
        std::size_t row = static_cast<std::size_t>(size_.y - 1 - y);
        for (int x = 0; x < size_.x; ++x)
            opaque_[static_cast<std::size_t>(y) * size_.x + x] =
                rgba[(row * size_.x + x) * 4 + 3] >= cutoff;
    }
    auto opaque = [&](int x, int y) {  // y up
        if (x < 0 || y < 0 || x >= size_.x || y >= size_.y) return false;
        return static_cast<bool>(opaque_[static_cast<std::size_t>(y) * size_.x + x]);
    };
    for (int y = 0; y < size_.y; ++y) {
        rowStart_[y] = static_cast<std::uint32_t>(points_.size());
        for (int x = 0; x < size_.x; ++x) {
            if (!opaque(x, y)) continue;
            // Inner pixels are never the nearest to a point outside the shape.
            if (opaque(x - 1, y) && opaque(x + 1, y) && opaque(x, y - 1) && opaque(x, y + 1))
                continue;
            points_.emplace_back(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        }
    }
    rowStart_[size_.y] = static_cast<std::uint32_t>(points_.size());
}

std::shared_ptr<const OpaqueOutline> OpaqueOutline::of(const std::shared_ptr<Sprite>& sprite,
                                                       std::uint8_t cutoff) {
    if (!sprite) return nullptr;
    struct Entry {
        std::weak_ptr<Sprite> sprite;
        std::shared_ptr<const OpaqueOutline> outline;
    };
    // Keyed by address; the weak pointer tells a live sprite from a new one at an old address.
    // One main loop per thread, so one table per thread needs no lock.
    thread_local std::map<std::pair<const Sprite*, std::uint8_t>, Entry> cache;
    auto key = std::make_pair(sprite.get(), cutoff);
    auto it = cache.find(key);
    if (it != cache.end() && it->second.sprite.lock() == sprite) return it->second.outline;
    std::erase_if(cache, [](const auto& e) { return e.second.sprite.expired(); });

    std::shared_ptr<const OpaqueOutline> outline;
    glm::ivec2 px = sprite->pixelSize;
    if (px.x > 0 && px.y > 0 && sprite->rgba.size() >= static_cast<std::size_t>(px.x) * px.y * 4) {
        outline = std::make_shared<OpaqueOutline>(px, sprite->rgba, cutoff);
    } else {  // nothing to read: the whole rectangle, as the exact hit test treats it
        std::vector<std::uint8_t> solid(4, 255);
        outline = std::make_shared<OpaqueOutline>(glm::ivec2(1, 1), solid, 0);
    }
    cache[key] = {sprite, outline};
    return outline;
}

bool OpaqueOutline::within(glm::vec2 point, float reach, glm::vec2 pixelSize) const {
    if (points_.empty() || !(reach >= 0) || !(pixelSize.x > 0) || !(pixelSize.y > 0)) return false;
    glm::ivec2 at = glm::ivec2(glm::floor(point));
    if (at.x >= 0 && at.y >= 0 && at.x < size_.x && at.y < size_.y &&
        opaque_[static_cast<std::size_t>(at.y) * size_.x + at.x])
        return true;  // on the shape itself
    // Pixel centres sit at half-pixel positions.
    glm::vec2 p = point - 0.5f;
    float reachRows = reach / pixelSize.y;
    int lo = std::max(0, static_cast<int>(std::ceil(p.y - reachRows)));
    int hi = std::min(size_.y - 1, static_cast<int>(std::floor(p.y + reachRows)));
    float reach2 = reach * reach;
    for (int y = lo; y <= hi; ++y) {
        float dy = (static_cast<float>(y) - p.y) * pixelSize.y;
        float left2 = reach2 - dy * dy;
        if (left2 < 0) continue;
        for (std::uint32_t i = rowStart_[y]; i < rowStart_[y + 1]; ++i) {
            float dx = (static_cast<float>(points_[i].x) - p.x) * pixelSize.x;
            if (dx * dx <= left2) return true;
        }
    }
    return false;
}

}  // namespace engine
