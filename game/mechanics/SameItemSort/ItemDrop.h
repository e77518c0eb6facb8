// Same-item sorting: the behaviour on every slot of a shelf.
//
// A shelf's children are its `totalPlaces` slots, then the items on them. Any item let go over
// a free slot snaps onto it and joins the shelf; the slot takes the item's name. (An item let go
// over the uncovered edge of a taken slot goes to the shelf's first free slot.) A full shelf
// takes nothing more: the item wiggles with the wrong sound (a wrong move) and glides off to
// the nearest spot clear of every slot (held::glideOff). An item put on a shelf stands level. A
// shelf counts once for the level while it holds exactly `totalPlaces` items that all bear one name
// (`AreSame`): a drop that completes it names it "Completed" and raises `SetObjs`; a drop that
// spoils a completed shelf lowers it again and names it "Uncompleted".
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
}

namespace game::SameItemSort {

class ShelfSweetDrag;

class ItemDrop : public engine::Behaviour, public engine::DropHandler {
  public:
    std::int32_t totalChild_Place = 6;  // setting: the shelf's children when full
    std::int32_t totalPlaces = 3;       // setting: its slots, and the like items that complete it
    engine::Handle<LevelPlay> gameController;

    // The completion test of `parent`: the children from `totalPlaces` to `totalChild_Place` − 1
    // bear the name of the first of them at least `totalPlaces` times.
    bool AreSame(engine::Handle<engine::Node> parent);
    // Complete: exactly `totalChild_Place` children and AreSame.
    bool complete(engine::Node& shelf);
    // The item of the shelf lying on this slot, or null.
    engine::Node* occupant() const;

    // The drop of `dropped` on this slot, as the event system delivers it.
    void offer(engine::Node& dropped);

    void awake() override;
    void onDrop(engine::PointerEventData& e) override;
    bool wantsUpdate() const override { return false; }

    static void describe(engine::TypeBuilder<ItemDrop>& t);

  private:
    void refuseFull(engine::Node& dropped, ShelfSweetDrag& drag);
};

// Counts or uncounts `shelf` when its completeness differs from its name.
void recountShelf(engine::Node& shelf, ItemDrop& rule, LevelPlay* gc);

}  // namespace game::SameItemSort
