// What the render pass asks of components.
//
// A `Drawable` adds its quads or text to the draw list when its node is drawn. An `AlphaGroup`
// (a canvas group) multiplies the alpha of everything below it. An `OverlayRoot` (a
// screen-overlay canvas) marks a tree drawn in window pixels after the world; every other tree is
// world space, seen through the main camera.
#pragma once

#include <glm/glm.hpp>
#include <optional>

#include "engine/render/draw_list.h"

namespace engine {

class Node;

struct DrawContext {
    DrawList& list;
    glm::mat4 worldToScreen{1.0f};  // identity on an overlay canvas
    float alpha = 1;                // product of the alpha groups above
    std::optional<glm::vec4> clip;  // given to every command added (see DrawCommand)
    glm::vec2 toScreen(glm::vec3 world) const {
        return glm::vec2(worldToScreen * glm::vec4(world, 1));
    }
    // Adds a quad covering the node's rectangle (or `corners` in world space).
    void quad(const glm::vec3 worldCorners[4], const Sprite* sprite, Color color,
              const glm::vec2* uv = nullptr, const void* source = nullptr);
};

class Drawable {
  public:
    virtual ~Drawable() = default;
    virtual void draw(DrawContext& ctx) = 0;
    virtual int sortingOrder() const { return 0; }  // world sprites: lower first
};

class AlphaGroup {
  public:
    virtual ~AlphaGroup() = default;
    virtual float groupAlpha() const = 0;
};

class OverlayRoot {
  public:
    virtual ~OverlayRoot() = default;
    virtual int overlayOrder() const = 0;  // lower first
    // The window rectangle its tree is drawn in (x0, y0, x1, y1), or none for the whole window.
    virtual std::optional<glm::vec4> overlayClip() const { return std::nullopt; }
};

// Builds the frame's draw list from the current and keep-alive scenes.
class Engine;
void buildDrawList(Engine& engine, DrawList& out);

}  // namespace engine
