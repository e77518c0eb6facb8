// Cleaning: the cloth of a stain level.
//
// The player drags the cloth over the stains (CleaningStains.h). It plays the pick sound when a
// drag begins, follows the finger from the first move (pointer movement over the canvas's
// scale factor, in canvas units) and lets pointer rays through while dragged so that the stains
// under it feel the pointer enter. Let go, it jumps straight back home. `isDragging`, one flag
// for every cloth, is true from the first move of a drag to its end; a cloth that goes away
// mid-drag (its level ends, the scene changes) clears it, so stains never fade by a bare hover.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/pointer_events.h"

namespace engine {
class Canvas;
class Node;
}  // namespace engine

namespace game {

namespace cloth {

// Whether a stain the pointer enters is wiped: only while that pointer drags a cloth (`dragging`:
// moved since its press; `holdsCloth`: what it holds is a cloth). A hover, a press not yet
// moved, or any other item held wipe nothing.
inline bool wipes(bool dragging, bool holdsCloth) {
    return dragging && holdsCloth;
}

}  // namespace cloth

class ClothDrag : public engine::Behaviour,
                  public engine::BeginDragHandler,
                  public engine::DragHandler,
                  public engine::EndDragHandler {
  public:
    engine::Handle<engine::Node> rectTransform;
    engine::Handle<engine::Canvas> canvas;
    glm::vec2 pos{0, 0};  // home: the anchored position at creation
    static bool isDragging;

    // Whether the pointer of `e` is dragging a cloth now.
    static bool carriedBy(const engine::PointerEventData& e);

    void awake() override;
    void onDisable() override;
    void onBeginDrag(engine::PointerEventData& e) override;
    void onDrag(engine::PointerEventData& e) override;
    void onEndDrag(engine::PointerEventData& e) override;
    bool wantsUpdate() const override { return false; }

    static void describe(engine::TypeBuilder<ClothDrag>& t);

  private:
    void goHome();
    bool dragged_ = false;  // this cloth set isDragging
};

}  // namespace game
