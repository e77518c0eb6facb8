#include "engine/backend/common/sprite_textures.h"

#include "engine/backend/common/edge_bleed.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>

#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace engine {

namespace {

std::atomic<int> g_nextTextureId{1};

// Runs over every picture on its first draw; one with a see-through corner is done at once, and
// only a fully opaque one (a backdrop) is read to the end, eight bytes at a time.
bool allOpaque(const Sprite& sprite) {
    const std::size_t bytes = static_cast<std::size_t>(sprite.pixelSize.x) * sprite.pixelSize.y * 4;
    const std::uint8_t* p = sprite.rgba.data();
    // The alpha bytes of two RGBA pixels read as one 64-bit word.
    constexpr std::uint64_t kAlphas =
        SDL_BYTEORDER == SDL_LIL_ENDIAN ? 0xFF000000FF000000ull : 0x000000FF000000FFull;
    std::size_t i = 0;
    while (i + 8 <= bytes) {
        std::uint64_t all = ~0ull;
        for (std::size_t end = std::min(bytes - bytes % 8, i + 512); i < end; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, p + i, 8);
            all &= w;
        }
        if ((all & kAlphas) != kAlphas) return false;
    }
    return i == bytes || p[i + 3] == 255;
}
}  // namespace

SDL_Texture* SpriteTextures::get(const Sprite& sprite, double now, bool* opaque) {
    if (sprite.texture >= 0) {
        auto it = table_.find(sprite.texture);
        if (it != table_.end() && it->second.owner == &sprite &&
            it->second.size == sprite.pixelSize) {
            it->second.lastUsed = now;
            if (opaque) *opaque = it->second.opaque;
            return it->second.texture;
        }
        // The sprite's pixels were loaded again at another size (a backdrop fitted to a larger
        // window): its old texture goes now rather than when it ages out.
        if (it != table_.end() && it->second.owner == &sprite) {
            SDL_DestroyTexture(it->second.texture);
            table_.erase(it);
        }
    }
    SDL_Texture* texture = upload(sprite);
    if (!texture) return nullptr;
    int id = g_nextTextureId++;
    // upload() has checked that the pixels cover the picture.
    Entry& entry = table_[id];
    entry.texture = texture;
    entry.owner = &sprite;
    entry.size = sprite.pixelSize;
    entry.lastUsed = now;
    entry.opaque = allOpaque(sprite);
    if (opaque) *opaque = entry.opaque;
    // The draw list hands out const sprites; the id is a cache slot, not part of the picture.
    const_cast<Sprite&>(sprite).texture = id;
    return texture;
}

SDL_Texture* SpriteTextures::tinted(const Sprite& sprite, SDL_Color color, CopyAsk ask) {
    auto it = table_.find(sprite.texture);
    if (it == table_.end() || it->second.owner != &sprite || it->second.size != sprite.pixelSize)
        return nullptr;
    const glm::ivec2 size = sprite.pixelSize;
    return it->second.tint.get(renderer_, color, sprite.rgba.data(), size.x, size.y, size.x * 4,
                               SDL_PIXELFORMAT_RGBA32, ask, &tintsMade_);
}

int SpriteTextures::tintedCount() const {
    int n = 0;
    for (const auto& [id, e] : table_) n += e.tint.held();
    return n;
}

SDL_Texture* SpriteTextures::upload(const Sprite& sprite) {
    const glm::ivec2 size = sprite.pixelSize;
    const std::size_t needed =
        size.x > 0 && size.y > 0 ? static_cast<std::size_t>(size.x) * size.y * 4 : 0;
    std::string problem;
    if (needed == 0)
        problem = "it has no pixels";
    else if (sprite.rgba.size() < needed)
        problem = "it holds " + std::to_string(sprite.rgba.size()) + " bytes of pixels, " +
                  std::to_string(needed) + " expected for " + std::to_string(size.x) + "x" +
                  std::to_string(size.y);
    SDL_Texture* texture = nullptr;
    if (problem.empty()) {
        // Clear pixels take the colour of the picture beside them, so that filtering does not
        // fringe the edges with black (edge_bleed.h). Only colour under alpha 0 changes, which
        // nothing shows or tests; tinted copies are made from the same pixels. The art
        // pipeline's pictures come bled already.
        if (!sprite.edgesBled)
            bleedClearPixels(const_cast<Sprite&>(sprite).rgba.data(), size.x, size.y);
        texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                    size.x, size.y);
        if (!texture) problem = SDL_GetError();
    }
    if (texture && SDL_UpdateTexture(texture, nullptr, sprite.rgba.data(), size.x * 4) != 0) {
        problem = SDL_GetError();
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (!texture) {
        if (warned_.insert(sprite.name).second)
            log::warning("sprite '" + sprite.name + "' cannot be drawn: " + problem);
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    ++uploads_;
    return texture;
}

void SpriteTextures::evictUnusedSince(double before) {
    for (auto it = table_.begin(); it != table_.end();) {
        if (it->second.lastUsed < before) {
            SDL_DestroyTexture(it->second.texture);
            it = table_.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteTextures::clear() {
    for (auto& [id, e] : table_) SDL_DestroyTexture(e.texture);
    table_.clear();
}

void SpriteTextures::setRenderer(SDL_Renderer* renderer) {
    clear();
    renderer_ = renderer;
}

}  // namespace engine
