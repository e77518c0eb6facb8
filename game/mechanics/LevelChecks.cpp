#include "game/mechanics/LevelChecks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "game/mechanics/HeldItem.h"
#include "game/state/ModelInfo.h"

namespace game {

engine::Node* popInRoot(const engine::Node& level) {
    auto* info = level.getComponent<ModelInfo>();
    if (info && info->isSecondObj) return info->isReference ? level.child(1) : nullptr;
    return level.child(0);
}

namespace {

const engine::Node& canvasOf(const LevelCheck& out) {
    const engine::Node* canvas = &out.level;
    while (canvas->parent()) canvas = canvas->parent();
    return *canvas;
}

void checkPicture(engine::Node& item, LevelCheck& out) {
    auto* image = item.getComponent<engine::Image>();
    if (!image || !image->sprite) {
        out.error("item " + out.where(item) + " has no Image with a sprite");
    } else if (glm::any(glm::greaterThan(glm::abs(item.size() - image->sprite->size),
                                         glm::vec2(0.5f)))) {
        out.warning("item " + out.where(item) + " is " + std::to_string(int(item.size().x)) + "x" +
                    std::to_string(int(item.size().y)) + ", its sprite " +
                    std::to_string(int(image->sprite->size.x)) + "x" +
                    std::to_string(int(image->sprite->size.y)));
    }
}

// Every item starts where a held item may go (HeldItem.h): never under a button of the top
// bar, the hint button or the banner, where no press could take it.
void checkStart(engine::Node& item, LevelCheck& out) {
    const engine::Node& canvas = canvasOf(out);
    const glm::vec2 at(canvas.inverseTransformPoint(item.position()));
    if (held::inFreeArea(at, canvas.size()) != at)
        out.error("item " + out.where(item) + " starts at (" + std::to_string(int(at.x)) + ", " +
                  std::to_string(int(at.y)) +
                  ") from the canvas's centre, outside the area items may be held in");
}

// The node's rectangle on the canvas, its four corners in order round it, shrunk to `keep` of
// its size about its middle.
std::array<glm::vec2, 4> cornersOn(const engine::Node& n, const engine::Node& canvas,
                                   float keep = 1) {
    engine::Rect r = n.rect();
    r.min += r.size * ((1 - keep) / 2);
    r.size *= keep;
    std::array<glm::vec2, 4> local{r.min, glm::vec2(r.max().x, r.min.y), r.max(),
                                   glm::vec2(r.min.x, r.max().y)};
    std::array<glm::vec2, 4> out;
    for (int i = 0; i < 4; ++i)
        out[i] = glm::vec2(canvas.inverseTransformPoint(n.transformPoint(glm::vec3(local[i], 0))));
    return out;
}

}  // namespace

float overlapDepth(const std::array<glm::vec2, 4>& a, const std::array<glm::vec2, 4>& b) {
    // Separating axes: the edge directions of both rectangles; the depth is the least overlap
    // of their shadows on any of them.
    float depth = INFINITY;
    for (const auto* shape : {&a, &b})
        for (int i = 0; i < 2; ++i) {
            glm::vec2 edge = (*shape)[i + 1] - (*shape)[i];
            if (glm::length(edge) < 1e-4f) return 0;
            glm::vec2 axis = glm::normalize(edge);
            float lowA = INFINITY, highA = -INFINITY, lowB = INFINITY, highB = -INFINITY;
            for (glm::vec2 p : a)
                lowA = std::min(lowA, glm::dot(p, axis)),
                highA = std::max(highA, glm::dot(p, axis));
            for (glm::vec2 p : b)
                lowB = std::min(lowB, glm::dot(p, axis)),
                highB = std::max(highB, glm::dot(p, axis));
            depth = std::min(depth, std::min(highA, highB) - std::max(lowA, lowB));
        }
    return std::max(depth, 0.f);
}

namespace {

std::string units(float v) {
    return std::to_string(int(std::lround(v)));
}

// Loose items do not start on top of one another (the one under would be hidden, or taken
// instead of the one the player aimed at), nor on a place, bin, jar, slot or zone (they would
// look sorted, or hide where another item goes).
void checkApart(const Mechanic& mechanic, engine::Node& level, LevelCheck& out) {
    const std::vector<engine::Node*> loose = mechanic.looseAtStart(level);
    const std::vector<engine::Node*> places = mechanic.places(level);
    const engine::Node& canvas = canvasOf(out);
    std::vector<std::array<glm::vec2, 4>> boxes;
    for (engine::Node* item : loose) boxes.push_back(cornersOn(*item, canvas, kPictureCore));
    // In tree order, which is drawing order: j is drawn above i.
    for (std::size_t i = 0; i < loose.size(); ++i)
        for (std::size_t j = i + 1; j < loose.size(); ++j)
            if (float d = overlapDepth(boxes[i], boxes[j]);
                d > kStartOverlap && !mechanic.mayLieOver(*loose[j], *loose[i]))
                out.error("items " + out.where(*loose[i]) + " and " + out.where(*loose[j]) +
                          " start overlapping by " + units(d) + " units");
    for (std::size_t i = 0; i < loose.size(); ++i)
        for (engine::Node* place : places)
            if (float d = overlapDepth(boxes[i], cornersOn(*place, canvas, kPictureCore));
                d > kStartOverlap)
                out.error("item " + out.where(*loose[i]) + " starts on " + out.where(*place) +
                          " (by " + units(d) + " units), where items go");
}

}  // namespace

const Mechanic* checkLevel(engine::Node& level, LevelCheck& out) {
    auto* info = level.getComponent<ModelInfo>();
    if (!info) out.error("the root has no ModelInfo");
    if (!level.child(0)) {
        out.error("the level has no child 0 (item groups)");
        return nullptr;
    }
    const Mechanic* mechanic = mechanicOf(level);
    if (!mechanic) {
        std::string kinds;
        for (const Mechanic* m : mechanics())
            kinds += std::string(kinds.empty() ? "" : ", ") + m->name();
        out.error(
            "no mechanic plays this level: none of its items carries the behaviour of a kind (" +
            kinds + ")");
        return nullptr;
    }
    std::vector<engine::Node*> items = mechanic->items(level);
    for (engine::Node* item : items) checkPicture(*item, out);
    if (items.empty()) out.error("the level has no items");
    int counted = mechanic->counted(level);
    if (info && info->TotalObjs != counted)
        out.error("TotalObjs is " + std::to_string(info->TotalObjs) + " (the items under " +
                  "child 0), but a " + mechanic->name() + " level counts " +
                  std::to_string(counted) + " when it is won");
    engine::Node* popRoot = popInRoot(level);
    if (info && info->isscaling && popRoot)
        for (auto& group : popRoot->children())
            for (auto& n : group->children())
                if (n->localScale() != glm::vec3(0))
                    out.warning("item " + out.where(*n) +
                                " does not start at scale 0, so it does not pop in");
    // Checked as the player sees it, once everything has popped in.
    if (popRoot)
        for (auto& group : popRoot->children())
            for (auto& n : group->children()) n->setLocalScale(glm::vec3(1));
    for (engine::Node* item : items) item->setLocalScale(glm::vec3(1));
    for (engine::Node* item : items) checkStart(*item, out);
    checkApart(*mechanic, level, out);
    mechanic->check(level, out);
    return mechanic;
}

}  // namespace game
