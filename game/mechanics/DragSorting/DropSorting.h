// Drag sorting: the behaviour on every bin of a sorting level.
//
// A bin takes every item of its name (`DragSorting`) dropped on it, with no limit: the item
// glides to the bin's position (0.5 s, spring), takes the bin's angle, becomes the first child of
// its parent (drawn behind the other items, inside the bin), plays the drop sound, puts its kind
// once more into the controller's `Taken` and is renamed "Placed"; the count `SetObjs` becomes the
// size of `Taken`. Anything else dropped on it is ignored (the item answers for itself). A
// sorted item only tapped (pressed and let go without a drag) goes back into its bin the same way.
#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/pointer_events.h"

namespace game {

class LevelPlay;

inline constexpr const char* kPlacedName = "Placed";

namespace sorting {

// Whether a bin named `bin` takes a sorting item named `item` dropped on it: only an item of
// its own kind, the names matching exactly (letter case too).
inline bool binTakes(std::string_view bin, std::string_view item) {
    return item == bin;
}

}  // namespace sorting

class DropSorting : public engine::Behaviour, public engine::DropHandler {
  public:
    bool isTrancsperancy = false;  // setting: drops land only where the alpha is at least 0.5
    engine::Handle<LevelPlay> gameController;

    void awake() override;
    void onDrop(engine::PointerEventData& e) override;
    // Takes `item` in as a drop does, if it is a sorting item of this bin's kind.
    void take(engine::Node& item);
    bool wantsUpdate() const override { return false; }

    static void describe(engine::TypeBuilder<DropSorting>& t);
};

}  // namespace game
