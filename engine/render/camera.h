// The orthographic camera and world-space pictures.
//
// World-space nodes (those not under a screen-overlay canvas) are seen through the main camera:
// its node's position is the centre of the view and `orthographicSize` is half the view's height
// in world units. With `keepWidthAt` set (a width / height, e.g. 16:9), a window narrower than
// that shows more height instead, so that the view keeps the width that shape gives: a world
// laid out for 16:9 stays whole in a tall window, as a canvas keeps its reference area. Sprites
// are drawn at `pixelsPerUnit` pixels of picture per world unit.
#pragma once

#include <glm/glm.hpp>
#include <memory>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/drawable.h"

namespace engine {

class Sprite;

class Camera : public Behaviour {
  public:
    float orthographicSize = 5.4f;
    float keepWidthAt = 0;  // a window shape (width / height), or 0: the height alone decides
    bool isMain = true;
    Color background{0.12f, 0.12f, 0.16f, 1};

    Camera();
    ~Camera() override;

    static Camera* main();  // the first active main camera of the current scene, or null

    glm::vec3 screenToWorld(glm::vec2 screen) const;  // z is the camera's z
    glm::vec2 worldToScreen(glm::vec3 world) const;
    glm::mat4 worldToScreenMatrix() const;
    glm::mat4 screenToWorldMatrix() const { return glm::inverse(worldToScreenMatrix()); }
    // Half the height in world units the camera shows in a window of `screen` pixels.
    float viewSize(glm::vec2 screen) const {
        return viewSize(orthographicSize, keepWidthAt, screen);
    }
    static float viewSize(float orthographicSize, float keepWidthAt, glm::vec2 screen);

    static void describe(TypeBuilder<Camera>& t);
};

// A screen point in the local space of `rect`, seen through `camera` (null for a screen-overlay
// canvas). False when the point cannot be mapped (a degenerate transform).
bool screenPointToLocalPoint(const Node& rect, glm::vec2 screen, const Camera* camera,
                             glm::vec2& local);
// The screen point of a world position, through `camera` (null: the position is in pixels).
glm::vec2 worldToScreenPoint(const Camera* camera, glm::vec3 world);

class SpriteRenderer : public Behaviour, public Drawable, public Tinted {
  public:
    std::shared_ptr<Sprite> sprite;
    Color color;
    int order = 0;
    float pixelsPerUnit = 100;
    bool flipX = false, flipY = false;

    Color tint() const override { return color; }
    void setTint(Color c) override { color = c; }

    void draw(DrawContext& ctx) override;
    int sortingOrder() const override { return order; }
    glm::vec2 worldSize() const;  // the picture's size in world units (before scaling)

    static void describe(TypeBuilder<SpriteRenderer>& t);
};

}  // namespace engine
