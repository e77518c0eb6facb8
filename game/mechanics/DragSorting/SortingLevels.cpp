/*
 * Lets the level tools count, check, solve and play a sorting level without knowing its
 * components. Items and bins are tied by node name alone: binFor makes that match for check,
 * arrangeSolved and moves. check also pairs each item with its kind entry by position, which holds
 * only while the items keep the order they were built in. sortingLevels hands out the one shared
 * instance.
 */
#include <map>

#include "game/mechanics/DragSorting/SortingLevels.h"

#include "engine/core/node.h"
#include "game/mechanics/DragSorting/DragSorting.h"
#include "game/mechanics/DragSorting/DropSorting.h"
#include "game/mechanics/DragSorting/SortingGenerator.h"

namespace game {

namespace {
// A sorting level is one with bins: the button levels' tool is a sorting item too.
class SortingLevels : public MarkedMechanic<DragSorting, DropSorting> {
  public:
    const char* name() const override { return "Sorting"; }
    std::vector<engine::Node*> places(engine::Node& l) const override {
        return carriers<DropSorting>(l);
    }
    int counted(engine::Node& level) const override;
    void check(engine::Node& level, LevelCheck& out) const override;
    void arrangeSolved(engine::Node& level) const override;
    std::vector<SolveMove> moves(engine::Node& level, LevelPlay& play) const override;
    bool generates() const override { return true; }
    std::string generate(const LevelAsk& ask, std::string& why) const override {
        return generateSortingLevel(ask, why);
    }
};
}  // namespace

namespace {

// The name must match exactly. When two bins share a name the first one collected wins, and null
// means that no bin takes this kind.
engine::Node* binFor(engine::Node& level, const std::string& kind) {
    std::vector<engine::Node*> bins;
    collect<DropSorting>(level, bins);
    for (engine::Node* bin : bins)
        if (bin->name() == kind) return bin;
    return nullptr;
}

// The kind entry of `item` as the level is built (before any item has moved).
engine::Node* entryOf(engine::Node& level, engine::Node& item) {
    // Both indexes are positions among siblings: the third item of the second group pairs with
    // child 2 of child 1 of the kind list. Reordering a group breaks the pairing.
    engine::Node* kinds = level.child(0);
    engine::Node* group =
        kinds && item.parent() ? kinds->child(item.parent()->siblingIndex()) : nullptr;
    return group ? group->child(item.siblingIndex()) : nullptr;
}

}  // namespace

int SortingLevels::counted(engine::Node& level) const {
    return int(items(level).size());
}

void SortingLevels::check(engine::Node& level, LevelCheck& out) const {
    for (engine::Node* item : items(level)) {
        // The name is what marks an item as sorted, so it no longer tells a kind and the checks
        // below would have nothing to compare.
        if (item->name() == kPlacedName) {
            out.error("item " + out.where(*item) +
                      " is named \"Placed\", the name of a sorted item");
            continue;
        }
        if (!binFor(level, item->name()))
            out.error("item " + out.where(*item) + " has no bin: no DropSorting is named '" +
                      item->name() + "'");
        engine::Node* entry = entryOf(level, *item);
        if (!entry) {
            out.error("item " + out.where(*item) + " has no kind entry: child 0 needs child " +
                      std::to_string(item->siblingIndex()) + " of group " +
                      std::to_string(item->parent()->siblingIndex()));
        } else if (entry->getComponent<DragSorting>()) {
            out.error("the kind entry of " + out.where(*item) +
                      " is an item; the kind list (child 0) must be objects that never move");
        } else if (entry->name() != item->name()) {
            out.error("the kind entry " + out.where(*entry) + " of " + out.where(*item) +
                      " is named '" + entry->name() + "', so a taken-back item would change kind");
        }
    }
}

void SortingLevels::arrangeSolved(engine::Node& level) const {
    // Items piled so far on each bin. A new key starts at 0 and the old count is passed on, so a
    // bin's first item takes spot 0, the next spot 1.
    std::map<engine::Node*, int> piled;
    for (engine::Node* item : items(level))
        if (engine::Node* bin = binFor(level, item->name())) {
            sorting::PileSpot spot = sorting::pileSpot(piled[bin]++);
            // The spot is in the bin's own space, so it follows the bin's scale and turn.
            item->setPosition(bin->transformPoint(glm::vec3(spot.at, 0)));
            // The bin's rotation must come first: setting it after the spot's tilt would wipe the
            // tilt out.
            item->setRotation(bin->rotation());
            item->setLocalEulerAngles(item->localEulerAngles() + glm::vec3(0, 0, spot.degrees));
            // This changes sibling indexes, so entryOf must not be used on the level afterwards.
            item->setAsFirstSibling();
        }
}

std::vector<SolveMove> SortingLevels::moves(engine::Node& level, LevelPlay&) const {
    std::vector<SolveMove> out;
    for (engine::Node* item : items(level)) {
        // Skipping sorted items lets the list be asked for in the middle of play.
        if (item->name() == kPlacedName) continue;
        // The test runs after this call has returned, so it keeps a handle and looks whether the
        // item still exists before reading its name.
        engine::Handle<engine::Node> held(item);
        out.push_back({item, binFor(level, item->name()), {0, 0}, [held] {
                           return held && held->name() == kPlacedName;
                       }});
    }
    return out;
}

const Mechanic& sortingLevels() {
    static const SortingLevels m;
    return m;
}

}  // namespace game
