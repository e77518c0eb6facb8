/*
 * Counts a level's items from its node tree and stores the total when the component awakes,
 * warning about missing children that the settings call for. The warnings stop nothing: the level
 * is still created, with a total of 0 if it has no item groups.
 */
#include "game/state/ModelInfo.h"

#include "engine/core/log.h"
#include "engine/core/node.h"

namespace game {

std::int32_t ModelInfo::Objs() {
    engine::Node* groups = node() ? node()->child(0) : nullptr;
    if (!groups) return 0;
    std::int32_t total = 0;
    // Only direct children of each group count: groups of 3 and 2 items give 5, however deep an
    // item's own tree goes.
    for (auto& group : groups->children()) total += group->childCount();
    return total;
}

void ModelInfo::awake() {
    // Authoring slips that would leave a level unwinnable or its places unfound.
    if (!node()->child(0))
        engine::log::warning("Level '" + node()->name() +
                             "' has no child 0 (item groups); it counts 0 items");
    if (isReference && !node()->child(1))
        engine::log::warning("Level '" + node()->name() +
                             "' sets isReference but has no child 1 (places)");
    // A snapshot: items added or removed later change Objs() but not this field.
    TotalObjs = Objs();
}

void ModelInfo::describe(engine::TypeBuilder<ModelInfo>& t) {
    t.field("Bg_Color", &ModelInfo::Bg_Color)
        .field("TotalObjs", &ModelInfo::TotalObjs)
        .field("leveltype", &ModelInfo::leveltype)
        .field("isHint", &ModelInfo::isHint)
        .field("isLvlAnim", &ModelInfo::isLvlAnim)
        .field("isSecondObj", &ModelInfo::isSecondObj)
        .field("isscaling", &ModelInfo::isscaling)
        .field("isReference", &ModelInfo::isReference)
        .method("Objs", &ModelInfo::Objs);
}

}  // namespace game
