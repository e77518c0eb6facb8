#include "engine/backend/common/scaled_copy.h"

#include <atomic>
#include <functional>

namespace engine {

std::size_t ScaledCopies::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<std::uint64_t>()(k.texture);
    for (int v : {k.x, k.y, k.w, k.h, k.outW, k.outH}) h = h * 1000003u ^ std::hash<int>()(v);
    return h;
}

// A texture's address may come back for a new texture once the old one is destroyed; the id
// kept in its user data never does (a new texture starts with none).
std::uint64_t ScaledCopies::textureId(SDL_Texture* texture) {
    static std::atomic<std::uint64_t> next{1};
    if (void* id = SDL_GetTextureUserData(texture))
        return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(id));
    const std::uint64_t id = next++;
    SDL_SetTextureUserData(texture, reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)));
    return id;
}

SDL_Texture* ScaledCopies::get(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src,
                               int w, int h, CopyAsk ask) {
    if (!renderer || !texture || w <= 0 || h <= 0) return nullptr;
    const Key key{textureId(texture), src.x, src.y, src.w, src.h, w, h};
    if (ask == CopyAsk::Look) {
        const auto it = table_.find(key);
        return it != table_.end() ? it->second.copy : nullptr;
    }
    const auto [it, first] = table_.try_emplace(key);
    Entry& e = it->second;
    const bool again = !first && e.lastFrame == frame_ - 1;
    e.lastFrame = frame_;
    e.lastUsed = now_;
    if (!e.copy && !e.failed && again) {
        e.copy = make(renderer, texture, src, w, h);
        e.failed = !e.copy;
        made_ += e.copy != nullptr;
    }
    return e.copy;
}

// SDL's own copy, on the renderer, into a target of the drawn size: the same resampling as the
// scaled copy straight to the frame. Unblended and unmodulated; the frame's copy of it applies
// both.
SDL_Texture* ScaledCopies::make(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect& src,
                                int w, int h) {
    if (SDL_GetRenderTarget(renderer)) return nullptr;
    Uint32 format = 0;
    if (SDL_QueryTexture(texture, &format, nullptr, nullptr, nullptr) != 0) return nullptr;
    SDL_Texture* copy = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!copy) return nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureColorMod(texture, &r, &g, &b);
    SDL_GetTextureAlphaMod(texture, &a);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    // Setting the target back restores the frame's viewport and clip.
    bool ok = SDL_SetRenderTarget(renderer, copy) == 0;
    ok = ok && SDL_RenderCopy(renderer, texture, &src, nullptr) == 0;
    ok = SDL_SetRenderTarget(renderer, nullptr) == 0 && ok;
    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    if (!ok) {
        SDL_DestroyTexture(copy);
        return nullptr;
    }
    return copy;
}

void ScaledCopies::evictUnusedSince(double before) {
    for (auto it = table_.begin(); it != table_.end();) {
        if (it->second.lastUsed < before) {
            if (it->second.copy) SDL_DestroyTexture(it->second.copy);
            it = table_.erase(it);
        } else {
            ++it;
        }
    }
}

void ScaledCopies::release() {
    evictUnusedSince(1e300);
}

int ScaledCopies::count() const {
    int n = 0;
    for (const auto& [key, e] : table_) n += e.copy != nullptr;
    return n;
}

}  // namespace engine
