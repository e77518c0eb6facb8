// The part that placing items (DragManager) and sorting items (DragSorting) share: an item
// on the level's canvas that is pressed, dragged inside the canvas and let go.
//
// Its settings and state are the ones both mechanics name: `isrotaion` (rest angle 0, or the
// angle it was created with), `isTrancsperancy` (hits only where its picture is opaque), the
// press offset, the bottom band of `bottomOffset` a drag may not enter, and `z`, the sign of the
// next release tilt. The helpers below are the moves of a held item (HeldItem.h) on those fields.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/pointer_events.h"

namespace engine {
class CanvasGroup;
class Node;
}  // namespace engine

namespace game {

class LevelPlay;

class CanvasDragItem : public engine::Behaviour,
                       public engine::PointerDownHandler,
                       public engine::PointerUpHandler,
                       public engine::BeginDragHandler,
                       public engine::DragHandler,
                       public engine::EndDragHandler {
  public:
    // --- settings ---------------------------------------------------------------------------
    bool resetsRotation = true;   // rest angle 0; false: the angle the item was created with
    bool hitsOnlyOpaque = false;  // hits only where the picture's alpha is at least 0.5

    // --- run-time state ---------------------------------------------------------------------
    engine::Handle<engine::CanvasGroup> canvasGroup;
    engine::Handle<LevelPlay> gameController;
    std::int32_t SiblingIndex = 0;  // place among its siblings when created
    glm::vec3 Default_angle{0, 0, 0};
    engine::Handle<engine::Node> canvasRect;  // the nearest canvas above the item
    engine::Handle<engine::Node> objectRect;  // the item itself
    glm::vec2 pointerOffset{0, 0};            // press point in the item's local space
    std::int32_t bottomOffset = 250;          // band at the canvas bottom a drag may not enter
    std::int32_t z = 1;                       // sign of the next release tilt, flipped first

    bool wantsUpdate() const override { return false; }

  protected:
    // Creation: canvas, own rectangle, canvas group, controller, hit test, sibling index, rest
    // angle. `behaviour` names the class in warnings.
    void setUp(const char* behaviour);
    bool playing() const;
    // The pick sound and the press offset.
    void notePress(engine::PointerEventData& e);
    // Lifted above its siblings at its rest angle; the hold wins over a glide still running.
    void lift();
    // Follows the pointer held inside the canvas.
    void follow(engine::PointerEventData& e);
    // Tilted by the release and settled at full size and alpha.
    void letGo();

    template <class T>
    static void describeShared(engine::TypeBuilder<T>& t) {
        t.field("isrotaion", &T::resetsRotation)
            .field("isTrancsperancy", &T::hitsOnlyOpaque)
            .field("canvasGroup", &T::canvasGroup)
            .field("gameController", &T::gameController)
            .field("SiblingIndex", &T::SiblingIndex)
            .field("Default_angle", &T::Default_angle)
            .field("canvasRect", &T::canvasRect)
            .field("objectRect", &T::objectRect)
            .field("pointerOffset", &T::pointerOffset)
            .field("bottomOffset", &T::bottomOffset)
            .field("z", &T::z);
    }
};

}  // namespace game
