// Drag sorting: the behaviour on every item of a sorting level.
//
// Several items of one kind go into one bin (`DropSorting`). Every item bears its kind's name;
// it moves exactly like a placing item (DragManager.h): it lifts when pressed, follows the finger
// held inside the canvas clear of the bottom band, and settles tilted -10, +10, ... degrees when
// let go. Dropped on the bin of its kind it glides in, is drawn behind its siblings, takes the
// bin's angle and the name "Placed". A press on a placed item takes it back: it gets its kind's
// name again from the level's kind list (child `SiblingIndex` of the group of `ChildReference`
// at its parent's index) and one entry of that kind leaves the controller's `Taken`; let go
// without a drag (a tap), it goes straight back into the bin it lay in, so that an item that
// looks sorted is always counted.
//
// `isdragging` is true from the beginning of a drag to its end (the cleaning tool reads it).
// A drop is decided by the bin under the pointer, seen through loose items lying on it. Let go
// over a bin of another kind, the item wiggles with the wrong sound (once a wrong move) and glides
// off to the nearest spot clear of every bin (held::glideOff).
// Presses, drags and releases are ignored while the controller's `islvlPlaying` is false.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/pointer_events.h"
#include "game/mechanics/CanvasDragItem.h"

namespace engine {
class CanvasGroup;
class Node;
}  // namespace engine

namespace game {

class LevelPlay;
class DropSorting;

class DragSorting : public CanvasDragItem {
  public:
    // Settings and the shared state: CanvasDragItem.h. `SiblingIndex` finds the item's kind
    // when it is taken back.
    bool isdragging = false;  // from drag begin to drag end (public, read by the cleaning tool)

    // The object whose name a taken-back item takes, or null.
    engine::Node* kindEntry() const;

    void awake() override;
    void onPointerDown(engine::PointerEventData& e) override;
    void onPointerUp(engine::PointerEventData& e) override;
    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
    void onEndDrag(engine::PointerEventData& e) override;

    static void describe(engine::TypeBuilder<DragSorting>& t);

  private:
    bool mistakeReported_ = false;
    engine::Handle<DropSorting> takenFrom_;  // the bin this press took the item out of
};

}  // namespace game
