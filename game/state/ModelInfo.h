// The level descriptor: the component on the root of every level template.
//
// A level object's child 0 holds the item groups (each group's children are the items); child 1,
// when `isReference` is set, holds the matching groups of places. The settings tell the level
// controller and the mechanics how the level is built and how it behaves. `TotalObjs` is not
// authored: it is counted from the tree when the level object is created, before the controller
// reads it.
#pragma once

#include <cstdint>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "game/state/LevelType.h"

namespace game {

class ModelInfo : public engine::Component {
  public:
    engine::Color Bg_Color{0, 0, 0, 0};  // background picture colour while the level plays
    std::int32_t TotalObjs = 0;          // items to place; set from Objs() on creation
    LevelType leveltype = LevelType::Placing;
    bool isHint = true;        // hint button and "Level Images/" picture
    bool isLvlAnim = false;    // completion waits for the level's own animation
    bool isSecondObj = false;  // pop in child 1's groups instead of child 0's
    bool isscaling = true;     // pop the items in once the level has arrived
    bool isReference = true;   // child 1 holds the places

    // Number of grandchildren under child 0 (the items of every group); 0 without a child 0.
    std::int32_t Objs();

    void awake() override;
    static void describe(engine::TypeBuilder<ModelInfo>& t);
};

}  // namespace game
