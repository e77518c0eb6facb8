// What the render pass asks of components.
//
// A `Drawable` adds its quads or text to the draw list when its node is drawn. An `AlphaGroup`
// (a canvas group) multiplies the alpha of everything below it; a `Tinted` component (an image,
// a text, a sprite) draws in a colour. Tweens and animation clips fade and tint through these two
// twins, so they need no UI header and no field names. An `OverlayRoot` (a screen-overlay canvas)
// marks a tree drawn in window pixels after the world; every other tree is world space, seen
// through the main camera. A `ChildClip` (a scroll view) cuts what its node's children draw on
// an overlay canvas to a rectangle: nested clips intersect, and whatever falls wholly outside is
// left out of the draw list.
#pragma once

#include <glm/glm.hpp>
#include <optional>

#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/render/draw_list.h"

namespace engine {

struct DrawContext {
    DrawList& list;
    glm::mat4 worldToScreen{1.0f};  // identity on an overlay canvas
    float alpha = 1;                // product of the alpha groups above
    bool clipped = false;           // the clip of the canvas and enclosing ChildClips, in window
    glm::vec2 clipMin{0, 0}, clipMax{0, 0};  // pixels
    bool overWindow = false;                 // commands added are drawn over the whole window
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

class ChildClip {
  public:
    virtual ~ChildClip() = default;
    // The window-pixel rectangle (y up) the node's children are drawn in; false: no clip now.
    virtual bool childClip(const DrawContext& ctx, glm::vec2& min, glm::vec2& max) const = 0;
};

class AlphaGroup {
  public:
    virtual ~AlphaGroup() = default;
    virtual float groupAlpha() const = 0;  // the setting held in 0..1, as drawn
    // The setting as stored, which fades animate.
    virtual float alphaSetting() const = 0;
    virtual void setAlphaSetting(float alpha) = 0;
};

class Tinted {
  public:
    virtual ~Tinted() = default;
    virtual Color tint() const = 0;
    virtual void setTint(Color color) = 0;
};

// The first component of `node` that is a `Look` (AlphaGroup or Tinted), as a component; when
// `type` is given, only a component of that registered type (or one derived from it).
template <class Look>
Component* firstLook(const Node& node, const TypeInfo* type = nullptr) {
    for (auto& c : node.components())
        if ((!type || type->isInstance(*c)) && dynamic_cast<Look*>(c.get())) return c.get();
    return nullptr;
}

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
