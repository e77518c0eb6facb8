// The part that the items of container and shelf levels share: an item that is dragged straight
// under the finger (its world position is the pointer's), bigger and see-through while held,
// letting pointer rays through so that what lies under it receives the drop, and drawn above its
// siblings. A press stops any glide of the item. Drags are ignored while the controller's
// `islvlPlaying` is false.
#pragma once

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

class PointerDragItem : public engine::Behaviour,
                        public engine::BeginDragHandler,
                        public engine::DragHandler,
                        public engine::EndDragHandler {
  public:
    engine::Handle<LevelPlay> gameController;
    engine::Handle<engine::CanvasGroup> canvasGroup;
    bool dropAnswered = false;  // a place received this drag's drop (set by the place)

    void onEndDrag(engine::PointerEventData& e) override;
    bool wantsUpdate() const override { return false; }

  protected:
    // Let go where the event system found no place for the drop (a loose item caught the ray,
    // or nothing lies there): the item looks for a place under the pointer itself.
    virtual void dropMissed(engine::PointerEventData&) {}
    void setUp(const char* behaviour);
    // The pick sound and the lift at `alpha`; false (and nothing done) when the level is not
    // playing, and then the rest of this drag is ignored.
    bool beginHold(float alpha);
    // Moves the item under the pointer; false when this drag is ignored.
    bool followPointer(engine::PointerEventData& e);

  private:
    bool held_ = false;  // this drag began while the level was playing
};

}  // namespace game
