/*
 * Maps between world units and window pixels through the main camera, and turns sprites into quads
 * for the draw list. Both directions rest on one matrix, built afresh from the camera's node and
 * the window size at each call; screen to world is its inverse. The main camera is not stored
 * either: a walk over the current scene, then the keep-alive one, finds it. Sprites hand over
 * world-space corners and leave the projection to the draw context.
 */
#include "engine/render/camera.h"

#include <atomic>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/interface_cast.h"

namespace engine {

namespace {

// Depth-first in drawing order, stopping at the first one found: the camera a walk over the
// whole tree would find first, without visiting every node of a busy screen each frame.
Camera* findMainCamera(Node& n) {
    // An inactive node ends the search of its whole subtree.
    if (!n.activeInHierarchy()) return nullptr;
    for (auto& c : n.components())
        if (auto* cam = interfaceCast<Camera>(c.get()); cam && cam->enabled() && cam->isMain)
            return cam;
    for (std::size_t i = 0; i < n.children().size(); ++i)
        if (Camera* cam = findMainCamera(*n.children()[i])) return cam;
    return nullptr;
}

Camera* findMainCamera(const Scene& scene) {
    for (std::size_t i = 0; i < scene.roots().size(); ++i)
        if (Camera* cam = findMainCamera(*scene.roots()[i])) return cam;
    return nullptr;
}

// Cameras in existence, in any engine: with none (a screen of canvases alone, the common case)
// there is no tree to walk.
std::atomic<int> g_cameras{0};

}  // namespace

Camera::Camera() {
    // Relaxed order is enough: the count guards no other memory, it only tells whether a walk
    // could find a camera.
    g_cameras.fetch_add(1, std::memory_order_relaxed);
}

Camera::~Camera() {
    g_cameras.fetch_sub(1, std::memory_order_relaxed);
}

Camera* Camera::main() {
    Engine* e = Engine::current();
    if (!e || g_cameras.load(std::memory_order_relaxed) == 0) return nullptr;
    if (Camera* cam = findMainCamera(e->scene())) return cam;
    return findMainCamera(e->keepAliveScene());
}

float Camera::viewSize(float orthographicSize, float keepWidthAt, glm::vec2 screen) {
    // Written as a negated comparison so that a NaN shape also falls back to the plain size.
    if (!(keepWidthAt > 0) || screen.x <= 0 || screen.y <= 0) return orthographicSize;
    // With size 5.4 and shape 16:9, a 1920x1080 window has factor 1 and keeps 5.4; a 1080x1920 one
    // has factor 3.16 and gets about 17.07. Half the width is 9.6 units in both.
    return orthographicSize * std::max(1.f, keepWidthAt * screen.y / screen.x);
}

glm::mat4 Camera::worldToScreenMatrix() const {
    Engine* e = Engine::current();
    glm::vec2 screen = e ? glm::vec2(e->screenSize()) : glm::vec2(1920, 1080);
    // A size of 5.4 in a window 1080 pixels high gives 100 pixels per unit. The floor keeps a zero
    // or negative size from dividing by zero or flipping the view.
    float unitsToPixels = screen.y / (2.f * std::max(1e-4f, viewSize(screen)));
    glm::vec3 c = node() ? node()->position() : glm::vec3(0);
    glm::mat4 m(1.f);
    // GLM multiplies on the right, so the last step applies first: the camera's position moves to
    // the origin, is scaled to pixels, then lands in the middle of the window. The node's rotation
    // and scale play no part.
    m = glm::translate(m, glm::vec3(screen * 0.5f, 0));
    m = glm::scale(m, glm::vec3(unitsToPixels, unitsToPixels, 1));
    m = glm::translate(m, glm::vec3(-c.x, -c.y, 0));
    return m;
}

glm::vec3 Camera::screenToWorld(glm::vec2 screen) const {
    glm::vec4 w = screenToWorldMatrix() * glm::vec4(screen, 0, 1);
    float z = node() ? node()->position().z : 0;
    return {w.x, w.y, z};
}

glm::vec2 Camera::worldToScreen(glm::vec3 world) const {
    return glm::vec2(worldToScreenMatrix() * glm::vec4(world, 1));
}

void Camera::describe(TypeBuilder<Camera>& t) {
    t.field("orthographicSize", &Camera::orthographicSize);
    t.field("keepWidthAt", &Camera::keepWidthAt);
    t.field("isMain", &Camera::isMain);
    t.field("background", &Camera::background);
}

bool screenPointToLocalPoint(const Node& rect, glm::vec2 screen, const Camera* camera,
                             glm::vec2& local) {
    glm::vec3 world = camera ? camera->screenToWorld(screen) : glm::vec3(screen, 0);
    return rect.planePoint(glm::vec2(world), local);
}

glm::vec2 worldToScreenPoint(const Camera* camera, glm::vec3 world) {
    return camera ? camera->worldToScreen(world) : glm::vec2(world);
}

glm::vec2 SpriteRenderer::worldSize() const {
    if (!sprite) return {0, 0};
    return glm::vec2(sprite->picturePixels()) / std::max(1e-4f, pixelsPerUnit);
}

void SpriteRenderer::draw(DrawContext& ctx) {
    if (!sprite) return;
    glm::vec2 half = worldSize() * 0.5f;
    // Same corner order as DrawCommand and as the texture coordinates below; the three must stay
    // in step.
    glm::vec3 corners[4] = {
        node()->transformPoint({-half.x, -half.y, 0}), node()->transformPoint({-half.x, half.y, 0}),
        node()->transformPoint({half.x, half.y, 0}), node()->transformPoint({half.x, -half.y, 0})};
    glm::vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    for (auto& u : uv) {
        // Flipping mirrors the picture inside an unchanged quad, so the corners keep their order.
        if (flipX) u.x = 1 - u.x;
        if (flipY) u.y = 1 - u.y;
    }
    ctx.quad(corners, sprite.get(), color, uv, this);
}

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite);
    t.field("color", &SpriteRenderer::color);
    t.field("sortingOrder", &SpriteRenderer::order);
    t.field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit);
    t.field("flipX", &SpriteRenderer::flipX);
    t.field("flipY", &SpriteRenderer::flipY);
}

void registerRenderTypes(TypeRegistry& r) {
    r.add<Camera>("Camera");
    r.add<SpriteRenderer>("SpriteRenderer");
}

}  // namespace engine
