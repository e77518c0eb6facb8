// The pieces and places of the first-run tutorial.
//
// A piece (`isDragable` true) lifts while held (alpha 0.75, scale 1.1, upright, drawn above its
// siblings, letting rays through) and follows the pointer, held inside the canvas and below its
// top bar of buttons; pressing the piece named "1" hides the tutorial's hand for good. A place
// (`isDragable` false) takes the piece of its own name: the drop sound, the piece glides onto it,
// becomes fixed, and the tutorial counts one more. Nothing responds until the tutorial's `isStart`
// is set, and a gesture that began before then stays ignored to its end: the piece never moves
// without having lifted first. A piece let go with its centre on its own place is placed there even
// when the drop went elsewhere (onto the piece itself, say), so a piece lying on its place is
// always a counted one.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/pointer_events.h"

namespace engine {
class CanvasGroup;
}

namespace game {

class TutorialDrag : public engine::Behaviour,
                     public engine::PointerDownHandler,
                     public engine::PointerUpHandler,
                     public engine::BeginDragHandler,
                     public engine::DragHandler,
                     public engine::EndDragHandler,
                     public engine::DropHandler {
  public:
    static constexpr float kTopBar = 230;  // canvas units at the top a dragged piece keeps out of
    bool isDragable = true;  // setting: a piece; false: a place (and a piece once placed)
    engine::Handle<engine::CanvasGroup> canvasGroup;
    bool isPlace = false;  // a place (isDragable false in the scene); a placed piece is not one

    void awake() override;
    void onPointerDown(engine::PointerEventData& e) override;
    void onPointerUp(engine::PointerEventData& e) override;
    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
    void onEndDrag(engine::PointerEventData& e) override;
    void onDrop(engine::PointerEventData& e) override;
    bool wantsUpdate() const override { return false; }

    static void describe(engine::TypeBuilder<TutorialDrag>& t);

    // The place of this piece's name among the tutorial's places, or null.
    TutorialDrag* ownPlace() const;
    // Whether the piece's centre lies inside `place`'s rectangle.
    bool isOver(const TutorialDrag& place) const;

  private:
    bool responds() const;
    bool holding() const { return held_ && responds(); }
    void lift(bool held);
    // Fixes `piece` on this place: drop sound, glide, the tutorial counts it. Once per piece.
    void take(TutorialDrag& piece);

    bool held_ = false;  // the current gesture began on a piece that responded
};

}  // namespace game
