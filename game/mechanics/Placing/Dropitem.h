// Drag to place: the behaviour on every target (place) of a placing level.
//
// A dragged item released over the target is placed when it bears the target's name and may be
// placed now: in a `Placing` level when its name is not in the controller's `Taken` yet; in a
// `Sequence` level when its number is the controller's `sequenceTack` (which then moves on).
// Placing glides the item onto the target (0.5 s, spring), gives it the target's angle, puts it
// back at its creation-time place in the drawing order, plays the drop sound, adds its name to
// `Taken` and sets the controller's `SetObjs` to the size of `Taken`, which completes the level
// when it reaches the total. Anything else is refused here silently; the item answers for
// itself (DragManager.h).
#pragma once

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/pointer_events.h"

namespace engine {
class Node;
}

namespace game {

class LevelPlay;

class Dropitem : public engine::Behaviour, public engine::DropHandler {
  public:
    bool hitsOnlyOpaque = false;  // setting: drops land only where the alpha is at least 0.5
    engine::Handle<LevelPlay> gameController;
    std::int32_t sequence = 0;  // number read from the name of the item dropped here last

    // Places the item `CurObj` on this target and reports the placement.
    void CollectingObj(engine::Handle<engine::Node> CurObj);

    // The drop of `dropped` on this target: true when it is placed.
    bool offer(engine::Node* dropped);

    void awake() override;
    void onDrop(engine::PointerEventData& e) override;
    bool wantsUpdate() const override { return false; }

    static void describe(engine::TypeBuilder<Dropitem>& t);
};

}  // namespace game
