#include "game/mechanics/LevelChecks.h"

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
    const engine::Node* canvas = &out.level;
    while (canvas->parent()) canvas = canvas->parent();
    const glm::vec2 at(canvas->inverseTransformPoint(item.position()));
    if (held::inFreeArea(at) != at)
        out.error("item " + out.where(item) + " starts at (" + std::to_string(int(at.x)) + ", " +
                  std::to_string(int(at.y)) +
                  ") from the canvas's centre, outside the area items may be held in");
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
    mechanic->check(level, out);
    return mechanic;
}

}  // namespace game
