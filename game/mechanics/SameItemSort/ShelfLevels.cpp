/*
 * Reads a shelf level from its node tree, checks that it can be played and counted, and works out
 * how to solve it. The tree is the only source: shelves() groups the slots by parent anew for each
 * call that needs them. Both arrangeSolved and moves rely on assign to give each shelf a kind, so
 * the solved picture and the suggested moves follow the same rule. The checks mirror what the slot
 * and item behaviours assume about child order, names and itemPlaced, so a change there needs a
 * matching change here.
 */
#include "game/mechanics/SameItemSort/ShelfLevels.h"
#include "game/mechanics/SameItemSort/ShelfGenerator.h"

#include <algorithm>
#include <map>
#include <set>

#include "engine/core/node.h"
#include "game/mechanics/SameItemSort/ItemDrop.h"
#include "game/mechanics/SameItemSort/ShelfSweetDrag.h"

namespace game {

namespace {
// Adds no fields of its own; each answer is computed from the level passed in.
class ShelfLevels : public MarkedMechanic<SameItemSort::ShelfSweetDrag, SameItemSort::ItemDrop> {
  public:
    const char* name() const override { return "Shelves"; }
    std::vector<engine::Node*> places(engine::Node& l) const override {
        return carriers<SameItemSort::ItemDrop>(l);
    }
    // The sweets waiting on the counter; the others start on their shelves.
    std::vector<engine::Node*> looseAtStart(engine::Node& level) const override;
    int counted(engine::Node& level) const override;
    void check(engine::Node& level, LevelCheck& out) const override;
    void arrangeSolved(engine::Node& level) const override;
    std::vector<SolveMove> moves(engine::Node& level, LevelPlay& play) const override;
    bool generates() const override { return true; }
    std::string generate(const LevelAsk& ask, std::string& why) const override {
        return generateShelfLevel(ask, why);
    }
};
}  // namespace

namespace {

using SameItemSort::ItemDrop;
using SameItemSort::ShelfSweetDrag;

// A snapshot of one shelf. The pointers are not owned, and the item list does not follow later
// changes of parent.
struct Shelf {
    engine::Node* node = nullptr;
    std::vector<ItemDrop*> slots;
    std::vector<engine::Node*> items;
};

// Shelves are found through their slots, so a parent without any slot is not seen as a shelf. They
// come out in the order in which their first slots are collected.
std::vector<Shelf> shelves(engine::Node& level) {
    std::vector<engine::Node*> slots;
    collect<ItemDrop>(level, slots);
    std::vector<Shelf> out;
    for (engine::Node* slot : slots) {
        engine::Node* parent = slot->parent();
        auto it = std::find_if(out.begin(), out.end(), [&](auto& s) { return s.node == parent; });
        if (it == out.end()) {
            out.push_back({parent, {}, {}});
            // The push may have moved the vector's storage, so the old iterator cannot be used.
            it = out.end() - 1;
            for (auto& child : parent->children())
                if (child->getComponent<ShelfSweetDrag>()) it->items.push_back(child.get());
        }
        it->slots.push_back(slot->getComponent<ItemDrop>());
    }
    return out;
}

// The kind each shelf is to hold: shelves with the most items of one kind choose first.
std::map<engine::Node*, std::string> assign(const std::vector<Shelf>& all,
                                            const std::vector<engine::Node*>& items) {
    // A sorted set, so that equal counts are settled the same way each time: the earlier shelf
    // wins, then the kind first in name order.
    std::set<std::string> kinds;
    for (engine::Node* item : items) kinds.insert(item->name());
    std::map<engine::Node*, std::string> out;
    std::set<std::string> chosen;
    // Each round fixes the best remaining pair of shelf and kind. If shelf 1 holds a, b and shelf
    // 2 holds a, a, shelf 2 takes a with a count of 2, and shelf 1 is left with b although an a
    // lies on it.
    while (out.size() < all.size()) {
        const Shelf* best = nullptr;
        std::string bestKind;
        // Starting below zero lets an empty shelf, whose counts are all 0, still receive a kind.
        int bestCount = -1;
        for (const Shelf& s : all) {
            if (out.count(s.node)) continue;
            for (const std::string& kind : kinds) {
                if (chosen.count(kind)) continue;
                int n = int(std::count_if(s.items.begin(), s.items.end(),
                                          [&](engine::Node* i) { return i->name() == kind; }));
                if (n > bestCount) best = &s, bestKind = kind, bestCount = n;
            }
        }
        // The kinds have run out before the shelves; the remaining shelves get no entry.
        if (!best) break;
        out[best->node] = bestKind;
        chosen.insert(bestKind);
    }
    return out;
}

}  // namespace

int ShelfLevels::counted(engine::Node& level) const {
    return int(shelves(level).size());
}

void ShelfLevels::check(engine::Node& level, LevelCheck& out) const {
    engine::Node* holding = level.findChild(SameItemSort::kHoldingName);
    if (!holding || level.child(level.childCount() - 1) != holding)
        out.error("the level object's last child must be the holding area \"Item Container\"");
    std::vector<Shelf> all = shelves(level);
    std::map<std::string, int> kinds;
    for (engine::Node* item : items(level)) ++kinds[item->name()];
    // The first shelf's slot count is the yardstick for the other shelves and for the size of each
    // kind.
    int places = all.empty() ? 0 : int(all.front().slots.size());
    for (const Shelf& s : all) {
        std::string at = out.where(*s.node);
        if (!s.node->parent() || s.node->parent()->parent() != level.child(0))
            out.error("shelf " + at +
                      " is not a child of a group of child 0, so the level does "
                      "not count it");
        // recountShelf and onBeginDrag take this name to mean that the shelf was added to SetObjs.
        // Spoiling such a shelf would subtract one that was never added.
        if (s.node->name() == SameItemSort::kCompletedName)
            out.error("shelf " + at + " starts named \"Completed\", as if it were counted");
        for (int i = 0; i < int(s.slots.size()); ++i) {
            ItemDrop* slot = s.slots[i];
            // AreSame starts reading items at index totalPlaces, and offer looks for free slots
            // below it, so a slot further back would be taken for an item.
            if (slot->node()->siblingIndex() != i)
                out.error("slot " + out.where(*slot->node()) + " is not among the first " +
                          std::to_string(s.slots.size()) + " children of its shelf");
            // Three slots call for totalPlaces 3 and totalChild_Place 6: the slots plus one item
            // on each.
            if (slot->totalPlaces != int(s.slots.size()) ||
                slot->totalChild_Place != 2 * int(s.slots.size()))
                out.error("slot " + out.where(*slot->node()) + " has totalPlaces " +
                          std::to_string(slot->totalPlaces) + " and totalChild_Place " +
                          std::to_string(slot->totalChild_Place) + "; its shelf has " +
                          std::to_string(s.slots.size()) + " slots (expected " +
                          std::to_string(s.slots.size()) + " and " +
                          std::to_string(2 * s.slots.size()) + ")");
        }
        if (int(s.slots.size()) != places)
            out.error("shelf " + at + " has " + std::to_string(s.slots.size()) +
                      " slots, another " + std::to_string(places));
        if (s.items.size() > s.slots.size())
            out.error("shelf " + at + " starts with more items than slots");
        if (!s.slots.empty() && s.slots.front()->complete(*s.node))
            out.error("shelf " + at + " starts complete, and is counted only by a drop");
        for (engine::Node* item : s.items) {
            // With the flag false, onDrag returns before its leave-shelf step, and the item would
            // stay the shelf's child however far it is dragged.
            if (!item->getComponent<ShelfSweetDrag>()->itemPlaced)
                out.error("item " + out.where(*item) + " lies on a shelf with itemPlaced false");
            // occupant gives one item a slot, so of two items lying on the same slot the second is
            // reported.
            bool onSlot = std::any_of(s.slots.begin(), s.slots.end(),
                                      [&](ItemDrop* slot) { return slot->occupant() == item; });
            if (!onSlot) out.error("item " + out.where(*item) + " is not at a slot's place");
        }
    }
    for (engine::Node* item : items(level))
        if (item->parent() == holding && item->getComponent<ShelfSweetDrag>()->itemPlaced)
            out.error("item " + out.where(*item) +
                      " waits in the holding area with itemPlaced set");
    // Together with the count of each kind below, this makes the items fill the shelves exactly: 3
    // shelves of 3 slots need 3 kinds of 3, or 9 items.
    if (int(kinds.size()) != int(all.size()))
        out.error(std::to_string(kinds.size()) + " kinds of item for " +
                  std::to_string(all.size()) + " shelves; each shelf takes one kind");
    for (auto& [kind, n] : kinds)
        if (n != places)
            out.error(std::to_string(n) + " items named '" + kind + "', but a shelf takes " +
                      std::to_string(places));
}

std::vector<engine::Node*> ShelfLevels::looseAtStart(engine::Node& level) const {
    std::vector<engine::Node*> out;
    for (engine::Node* item : items(level))
        if (item->parent() && item->parent()->name() == SameItemSort::kHoldingName)
            out.push_back(item);
    return out;
}

// Moves the nodes directly, without drops, so shelf names and SetObjs stay as they were.
void ShelfLevels::arrangeSolved(engine::Node& level) const {
    std::vector<Shelf> all = shelves(level);
    std::vector<engine::Node*> loose = items(level);
    std::map<engine::Node*, std::string> kinds = assign(all, loose);
    for (Shelf& s : all) {
        std::size_t k = 0;
        for (engine::Node*& item : loose) {
            // Used items are nulled below, so none is placed twice, and a shelf stops taking items
            // once its slots are used up.
            if (!item || item->name() != kinds[s.node] || k == s.slots.size()) continue;
            item->setParent(s.node, false);
            item->setLocalPosition(s.slots[k++]->node()->localPosition());
            item->setLocalEulerAngles(glm::vec3(0));
            item = nullptr;
        }
    }
}

// Every move is worked out from the level as it stands, not from the result of the moves before
// it. Two like items can therefore name the same free slot, and the list should not be read as a
// sequence to play through.
std::vector<SolveMove> ShelfLevels::moves(engine::Node& level, LevelPlay&) const {
    std::vector<Shelf> all = shelves(level);
    std::vector<engine::Node*> every = items(level);
    std::map<engine::Node*, std::string> kinds = assign(all, every);
    engine::Node* holding = level.findChild(SameItemSort::kHoldingName);
    std::vector<SolveMove> out, clearing;
    auto onto = [](engine::Node* item, engine::Node* where) {
        // Handles rather than raw pointers, because the test runs later, when either node may be
        // gone; it then answers false. Only the parent is compared, not the position.
        engine::Handle<engine::Node> held(item), into(where);
        return [held, into] { return held && into && held->parent() == into.get(); };
    };
    // An item where it belongs: on a free slot of the shelf of its kind, from the holding area
    // first. Failing that, an item in the way goes to the holding area.
    for (int pass = 0; pass < 2; ++pass)
        for (engine::Node* item : every) {
            bool waiting = item->parent() == holding;
            // Pass 0 takes the waiting items, pass 1 the rest.
            if (waiting != (pass == 0)) continue;
            if (!waiting && kinds[item->parent()] == item->name()) continue;
            for (Shelf& s : all) {
                if (kinds[s.node] != item->name()) continue;
                for (ItemDrop* slot : s.slots)
                    if (!slot->occupant()) {
                        // One free slot is enough: the first is offered, aimed at its centre.
                        out.push_back({item, slot->node(), {0, 0}, onto(item, s.node)});
                        break;
                    }
            }
        }
    // An item on the wrong shelf is listed here even if it also got a direct move above.
    for (const Shelf& s : all)
        for (engine::Node* item : s.items)
            if (kinds[s.node] != item->name() && holding) {
                // Spread along the holding area so that waiting items do not hide one another.
                float x = holding->size().x * (0.1f + 0.08f * float(holding->childCount() % 10));
                glm::vec2 at(x - holding->size().x / 2, 0);
                clearing.push_back(
                    {item, holding, at * glm::vec2(holding->lossyScale()), onto(item, holding)});
            }
    // Clearing moves come last, so a caller reading from the front meets the moves that put an
    // item where it belongs first.
    out.insert(out.end(), clearing.begin(), clearing.end());
    return out;
}

const Mechanic& shelfLevels() {
    static const ShelfLevels m;
    return m;
}

}  // namespace game
