#include "game/mechanics/HeldItem.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"

namespace game::held {

float hold(float v, float low, float high) {
    if (v < low) return low;
    if (v > high) return high;
    return v;
}

glm::vec2 inCanvas(glm::vec2 p, glm::vec2 pointerOffset, glm::vec2 c, glm::vec2 o,
                   std::int32_t bottomOffset) {
    float x = hold(p.x - pointerOffset.x, (o.x - c.x) / 2, (c.x - o.x) / 2);
    float y =
        hold(p.y - pointerOffset.y, (float(bottomOffset) - c.y) / 2 + o.y / 2, (c.y - o.y) / 2);
    return {x, y};
}

glm::vec2 inFreeArea(glm::vec2 centre) {
    return {hold(centre.x, kFreeAreaLow.x, kFreeAreaHigh.x),
            hold(centre.y, kFreeAreaLow.y, kFreeAreaHigh.y)};
}

glm::vec2 inFreeArea(glm::vec2 centre, glm::vec2 canvasSize) {
    if (canvasSize.y <= canvasSize.x) return inFreeArea(centre);
    return {hold(centre.x, kUprightFreeAreaLow.x, kUprightFreeAreaHigh.x),
            hold(centre.y, kUprightFreeAreaLow.y, kUprightFreeAreaHigh.y)};
}

void keepInFreeArea(engine::Node& item, const engine::Node& canvas) {
    glm::vec3 world = item.position();
    glm::vec2 local(canvas.inverseTransformPoint(world));
    glm::vec2 kept = inFreeArea(local, canvas.size());
    if (kept == local) return;
    glm::vec3 to = canvas.transformPoint(glm::vec3(kept, 0));
    to.z = world.z;
    item.setPosition(to);
}

engine::CanvasGroup* ownGroup(engine::Node& item, const char* behaviour) {
    if (auto* group = item.getComponent<engine::CanvasGroup>()) return group;
    engine::log::warning(std::string(behaviour) + " on '" + item.path() +
                         "' has no CanvasGroup; one is added");
    return item.addComponent<engine::CanvasGroup>();
}

void hitOnlyOpaque(engine::Node& n, const char* behaviour) {
    if (auto* image = n.getComponent<engine::Image>())
        image->alphaHitTestMinimumThreshold = 0.5f;
    else
        engine::log::warning(std::string(behaviour) + " on '" + n.path() +
                             "' sets isTrancsperancy but has no Image");
}

void lift(engine::Node& item, engine::CanvasGroup* group, float alpha, glm::vec3 scale) {
    if (group) {
        group->alpha = alpha;
        group->blocksRaycasts = false;
    }
    item.setLocalScale(scale);
}

void settle(engine::Node& item, engine::CanvasGroup* group, float alpha, glm::vec3 scale) {
    if (group) {
        group->alpha = alpha;
        group->blocksRaycasts = true;
    }
    item.setLocalScale(scale);
}

void tilt(engine::Node& item, std::int32_t& z, glm::vec3 rest) {
    z = -z;
    item.setLocalEulerAngles(rest + glm::vec3(0, 0, 10.f * float(z)));
}

bool dragInCanvas(engine::Node& item, engine::Node& canvas, glm::vec2 screen,
                  const engine::Camera* camera, glm::vec2 pointerOffset, glm::vec2 object,
                  std::int32_t bottomOffset) {
    glm::vec2 p;
    if (!engine::screenPointToLocalPoint(canvas, screen, camera, p)) return false;
    glm::vec2 at =
        inFreeArea(inCanvas(p, pointerOffset, canvas.size(), object, bottomOffset), canvas.size());
    // The canvas point, placed through the world, so a level whose parents do not line up
    // with the canvas (still sliding in, say) moves the item under the finger all the same.
    glm::vec3 world = canvas.transformPoint(glm::vec3(at, 0));
    world.z = item.position().z;
    item.setPosition(world);
    return true;
}

void followPointer(engine::Node& item, glm::vec2 screen) {
    item.setPosition(glm::vec3(screen, 0));
    if (auto* canvas = item.getComponentInParent<engine::Canvas>())
        keepInFreeArea(item, *canvas->node());
}

}  // namespace game::held
