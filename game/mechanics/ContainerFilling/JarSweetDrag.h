// Container filling: the behaviour on every item of a container level.
//
// The player drags an item straight under the finger and lets go over a container
// (`ContainerDrop`), which takes it where it was let go. While the item is held it is bigger and
// half see-through, and lets pointer rays through so the container under it receives the drop.
// Dragged more than `kPullOut` canvas units from the middle of the container it sits in, the item
// leaves it: back on the level, on top of everything; a container that had been full is
// uncounted, and one that began "Empty" and loses its last item is "Empty" again. Let go over a
// container whose drop a loose item caught, the container is offered it all the same.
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

inline constexpr float kPullOut = 165;  // canvas units from the container's middle

class JarSweetDrag : public PointerDragItem {
  public:
    // `gameController`, `canvasGroup`: PointerDragItem.h.
    bool itemPlaced = false;                 // sits in a container; set by ContainerDrop
    engine::Handle<engine::Node> container;  // the item's parent at the last drag move

    void awake() override;
    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;

    static void describe(engine::TypeBuilder<JarSweetDrag>& t);

  protected:
    void dropMissed(engine::PointerEventData& e) override;
};

}  // namespace game
