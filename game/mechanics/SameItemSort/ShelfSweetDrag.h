// Same-item sorting: the behaviour on every item of a shelf level.
//
// Items lie on the slots of shelves (`SameItemSort::ItemDrop`) or wait in the holding area, the
// level's object named "Item Container". The player drags an item straight under the finger;
// as soon as it is more than 25 units from its shelf it leaves it for the holding area, and it is
// put down wherever it is let go, or snapped onto the slot it is let go over (seen through
// loose items lying on it). Beginning to drag
// an item of a "Completed" shelf uncounts that shelf ("Uncompleted").
//
// Ignored while the controller's `islvlPlaying` is false (tutorial, completion).
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/pointer_events.h"
#include "game/mechanics/PointerDragItem.h"

namespace engine {
class CanvasGroup;
class Node;
}  // namespace engine

namespace game {
class LevelPlay;
}

namespace game::SameItemSort {

inline constexpr const char* kHoldingName = "Item Container";
inline constexpr const char* kCompletedName = "Completed";
inline constexpr const char* kUncompletedName = "Uncompleted";
inline constexpr float kLeaveShelf = 25;  // units from the shelf's position

class ShelfSweetDrag : public PointerDragItem {
  public:
    // `gameController`, `canvasGroup`: PointerDragItem.h.
    engine::Handle<engine::Node> itemParent;     // its parent at the last drag move
    engine::Handle<engine::Node> itemContainer;  // the holding area
    bool itemPlaced = false;                     // sits on a shelf (from the scene at first)
    bool mistakeReported = false;                // this drag was counted as a wrong move

    void awake() override;
    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;

    static void describe(engine::TypeBuilder<ShelfSweetDrag>& t);

  protected:
    void dropMissed(engine::PointerEventData& e) override;
};

// The holding area of the level `item` lies in: the nearest object named "Item Container"
// found from the item's ancestors down, or null.
engine::Node* holdingArea(engine::Node& item);

}  // namespace game::SameItemSort
