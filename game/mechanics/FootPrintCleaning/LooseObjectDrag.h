// Cleaning: a movable object of a cleaning level (a rug, a duck, a bottle on the counter).
//
// The player drags it about the level's free area (HeldItem.h); it follows the finger in canvas
// units and stays where it is left. Every move restarts the pick sound, a soft scrape. It counts
// nothing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/pointer_events.h"

namespace engine {
class Canvas;
class Node;
}  // namespace engine

namespace game::FootPrintCleaning {

class LooseObjectDrag : public engine::Behaviour, public engine::DragHandler {
  public:
    engine::Handle<engine::Node> rectTransform;
    engine::Handle<engine::Canvas> canvas;

    void awake() override;
    void onDrag(engine::PointerEventData& e) override;
    bool wantsUpdate() const override { return false; }

    static void describe(engine::TypeBuilder<LooseObjectDrag>& t);
};

}  // namespace game::FootPrintCleaning
