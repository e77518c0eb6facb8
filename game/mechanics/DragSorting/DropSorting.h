// Drag sorting: the behaviour on every bin of a sorting level.
//
// A bin takes every item of its name (`DragSorting`) dropped on it, with no limit: the item
// glides onto the bin's pile (0.5 s, spring), at the first free spot of `pileSpot`, a little
// apart from the others and turned from the bin's angle, so that two items in a bin read as two;
// it becomes the first child of its parent (drawn behind the other items, inside the bin, behind
// its front), plays the drop sound, puts its kind
// once more into the controller's `Taken` and is renamed "Placed"; the count `SetObjs` becomes the
// size of `Taken`. Anything else dropped on it is ignored (the item answers for itself). A
// sorted item only tapped (pressed and let go without a drag) goes back into its bin the same way.
#pragma once

#include <glm/glm.hpp>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/pointer_events.h"

namespace engine {
class Node;
}

namespace game {

class LevelPlay;

inline constexpr const char* kPlacedName = "Placed";

namespace sorting {

// Whether a bin named `bin` takes a sorting item named `item` dropped on it: only an item of
// its own kind, the names matching exactly (letter case too).
inline bool binTakes(std::string_view bin, std::string_view item) {
    return item == bin;
}

// The k-th spot of a bin's pile, from the bin's middle in its own units, and the turn of the
// item lying there: the first in the middle, the next to either side and a little higher, and
// so on, each turned the other way.
struct PileSpot {
    glm::vec2 at{0, 0};
    float degrees = 0;
};
PileSpot pileSpot(int k);

}  // namespace sorting

class DropSorting : public engine::Behaviour, public engine::DropHandler {
  public:
    bool hitsOnlyOpaque = false;  // setting: drops land only where the alpha is at least 0.5
    engine::Handle<LevelPlay> gameController;

    void awake() override;
    void onDrop(engine::PointerEventData& e) override;
    // Takes `item` in as a drop does, if it is a sorting item of this bin's kind.
    void take(engine::Node& item);
    bool wantsUpdate() const override { return false; }

    static void describe(engine::TypeBuilder<DropSorting>& t);

  private:
    // The first spot of the pile no sorted item holds; `item` holds it from now on.
    sorting::PileSpot freeSpot(engine::Node& item);
    std::vector<std::pair<engine::Handle<engine::Node>, int>> pile_;  // items in it, their spots
};

}  // namespace game
