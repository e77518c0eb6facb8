// Textures of sprites on one SDL_Renderer.
//
// A sprite is uploaded from its RGBA pixels the first time it is drawn; its id is stored in
// `Sprite::texture`. The id alone is never trusted: the owner table maps each id to the sprite
// that got it, so a sprite that carries an id from an earlier (destroyed) renderer, or a copy
// of a sprite, is simply uploaded again. Ids are unique in the process, so two renderers never
// mistake each other's ids. Textures unused for a while are released.
#pragma once

#include <SDL.h>

#include <glm/glm.hpp>
#include <set>
#include <string>
#include <unordered_map>

#include "engine/backend/common/tinted_copy.h"

namespace engine {

class Sprite;

class SpriteTextures {
  public:
    explicit SpriteTextures(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~SpriteTextures() { clear(); }
    SpriteTextures(const SpriteTextures&) = delete;
    SpriteTextures& operator=(const SpriteTextures&) = delete;

    // The sprite's texture, uploaded on first use; null when its pixels cannot be used.
    // `opaque`, when given, says whether every pixel of the picture has full alpha.
    SDL_Texture* get(const Sprite& sprite, double now, bool* opaque = nullptr);
    // After `get`: the sprite tinted by `color` (see tinted_copy.h), or null to modulate.
    SDL_Texture* tinted(const Sprite& sprite, SDL_Color color, CopyAsk ask = CopyAsk::Ask);
    // Releases textures not used since `before`.
    void evictUnusedSince(double before);
    void clear();  // releases every texture (before the renderer goes)
    void setRenderer(SDL_Renderer* renderer);

    int count() const { return static_cast<int>(table_.size()); }
    long uploads() const { return uploads_; }
    int tintedCount() const;
    long tintsMade() const { return tintsMade_; }  // tinted copies made so far

  private:
    struct Entry {
        SDL_Texture* texture = nullptr;
        const Sprite* owner = nullptr;
        glm::ivec2 size{0, 0};
        double lastUsed = 0;
        bool opaque = false;
        TintedCopy tint;
    };
    SDL_Texture* upload(const Sprite& sprite);

    SDL_Renderer* renderer_;
    std::unordered_map<int, Entry> table_;
    std::set<std::string> warned_;
    long uploads_ = 0;
    long tintsMade_ = 0;
};

}  // namespace engine
