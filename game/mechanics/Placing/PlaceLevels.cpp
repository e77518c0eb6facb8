/*
 * Describes drag-to-place levels to the tools that check, solve and generate them. One class
 * serves both kinds of level, and a flag fixed at construction picks the rules for order, names
 * and generation. The methods share one layout: child 0 holds groups of items, child 1 holds
 * groups of places, and an item is paired with its place by group index and then by name. `items`
 * and `placeOf` read that layout, and checking, solving and listing moves are built on them.
 */
#include "game/mechanics/Placing/PlaceLevels.h"

#include <algorithm>
#include <set>

#include "engine/core/node.h"
#include "game/mechanics/LevelPlay.h"
#include "game/mechanics/Placing/DragManager.h"
#include "game/mechanics/Placing/Dropitem.h"
#include "game/mechanics/Placing/PlacingGenerator.h"
#include "game/state/ModelInfo.h"

namespace game {

namespace {
class PlaceLevels : public Mechanic {
  public:
    explicit PlaceLevels(bool sequence) : sequence_(sequence) {}
    const char* name() const override { return sequence_ ? "Sequence" : "Placing"; }
    bool plays(const engine::Node& level) const override;
    std::vector<engine::Node*> items(engine::Node& level) const override;
    std::vector<engine::Node*> places(engine::Node& l) const override {
        return carriers<Dropitem>(l);
    }
    // Placing is what the first-run tutorial teaches.
    std::optional<SolveMove> demo(engine::Node& level, LevelPlay& play) const override {
        return sequence_ ? Mechanic::demo(level, play) : std::nullopt;
    }
    // A heap of numbered pieces (levels 28, 32): the later ones lie over the earlier, each of
    // which still shows enough to be pressed.
    bool mayLieOver(const engine::Node& above, const engine::Node& below) const override {
        // Item "3" may lie over item "1", but not "1" over "3", nor two items of equal number. A
        // name that is not a number gives no order, so the answer is false.
        std::optional<std::int32_t> a = sequenceNumber(above.name()),
                                    b = sequenceNumber(below.name());
        return sequence_ && a && b && *a > *b;
    }
    int counted(engine::Node& level) const override;
    void check(engine::Node& level, LevelCheck& out) const override;
    void arrangeSolved(engine::Node& level) const override;
    std::vector<SolveMove> moves(engine::Node& level, LevelPlay& play) const override;
    bool generates() const override { return true; }
    std::string generate(const LevelAsk& ask, std::string& why) const override {
        return sequence_ ? generateSequenceLevel(ask, why) : generatePlacingLevel(ask, why);
    }

  private:
    bool sequence_;
};
}  // namespace

namespace {

// The place of `item`: the child of its name in the group of places at its group's index.
engine::Node* placeOf(engine::Node& level, engine::Node& item) {
    // An item "2" in the group at index 1 of child 0 is looked for as "2" in the group at index 1
    // of child 1. Groups that hold no pieces therefore still need a counterpart among the places,
    // or the later indices shift. Null when the places, the group or the name is absent.
    engine::Node* places = level.child(1);
    engine::Node* group = item.parent();
    engine::Node* placeGroup = places && group ? places->child(group->siblingIndex()) : nullptr;
    return placeGroup ? placeGroup->findChild(item.name()) : nullptr;
}

}  // namespace

bool PlaceLevels::plays(const engine::Node& level) const {
    auto* info = level.getComponent<ModelInfo>();
    // A level without a `ModelInfo` counts as not Sequence, so it falls to the Placing instance;
    // the two instances never both accept one level.
    bool sequence = info && info->leveltype == LevelType::Sequence;
    return sequence == sequence_ && level.child(0) && anyCarries<DragManager>(*level.child(0));
}

// Takes exactly the grandchildren of child 0, in tree order, whether or not they carry a
// `DragManager`, which lets `check` report those that lack one. A group without children adds
// nothing.
std::vector<engine::Node*> PlaceLevels::items(engine::Node& level) const {
    std::vector<engine::Node*> out;
    if (engine::Node* groups = level.child(0))
        for (auto& group : groups->children())
            for (auto& item : group->children()) out.push_back(item.get());
    return out;
}

int PlaceLevels::counted(engine::Node& level) const {
    return int(items(level).size());
}

// Goes on after a finding so that one pass reports as many as it can; only a missing child 1 ends
// it early, since no item could be paired then.
void PlaceLevels::check(engine::Node& level, LevelCheck& out) const {
    engine::Node* places = level.child(1);
    if (!places) return out.error("the level has no child 1 (places)");
    std::set<std::string> names;
    std::vector<int> numbers;
    for (engine::Node* item : items(level)) {
        if (!item->getComponent<DragManager>())
            out.error("item " + out.where(*item) + " has no DragManager");
        // The insertion stands first in the condition so that it runs in both kinds of level. In a
        // Sequence level a repeated number is caught by the numbering test below instead.
        if (!names.insert(item->name()).second && !sequence_)
            out.error("two items are named '" + item->name() +
                      "'; in a Placing level the second can never be placed");
        if (sequence_) {
            if (auto n = sequenceNumber(item->name()))
                numbers.push_back(*n);
            else
                out.error("item " + out.where(*item) +
                          " of a Sequence level is not named by a number");
        }
        engine::Node* place = placeOf(level, *item);
        if (!place) {
            int g = item->parent()->siblingIndex();
            engine::Node* placeGroup = places->child(g);
            out.error("item " + out.where(*item) + " has no place: " +
                      (placeGroup
                           ? out.where(*placeGroup) + " has no child named '" + item->name() + "'"
                           : "child 1 has no group " + std::to_string(g)));
        } else if (!place->getComponent<Dropitem>()) {
            out.error("place " + out.where(*place) + " has no Dropitem");
        }
    }
    if (sequence_) {
        std::sort(numbers.begin(), numbers.end());
        // Once sorted, each number must equal its index: 0, 1, 3 fails at index 2, and 0, 1, 1
        // fails there too. One message covers the whole set, hence the break.
        for (int i = 0; i < static_cast<int>(numbers.size()); ++i)
            if (numbers[i] != i) {
                out.error(
                    "the items of a Sequence level must be numbered 0, 1, 2, ... without "
                    "gaps (the order starts at 0)");
                break;
            }
    }
}

// Moves the nodes only: `Taken` and the controller's counters are not touched. An item without a
// place stays where it is.
void PlaceLevels::arrangeSolved(engine::Node& level) const {
    for (engine::Node* item : items(level))
        if (engine::Node* place = placeOf(level, *item)) {
            item->setPosition(place->position());
            item->setRotation(place->rotation());
        }
    // Places are shown only while their item is dragged; a solved level shows none of them.
    if (engine::Node* places = level.child(1))
        for (auto& group : places->children())
            for (auto& place : group->children()) place->setActive(false);
}

std::vector<SolveMove> PlaceLevels::moves(engine::Node& level, LevelPlay& play) const {
    std::vector<SolveMove> out;
    engine::Handle<LevelPlay> held(&play);
    for (engine::Node* item : items(level)) {
        if (play.isTaken(item->name())) continue;
        // In a Sequence level only the item whose turn it is gets offered, so the list must be
        // asked for again after each placement.
        if (sequence_ && item->name() != std::to_string(play.sequenceTack)) continue;
        std::string name = item->name();
        // The test for completion keeps a handle and a copy of the name rather than the item, so
        // it can be run later and gives false once the handle is empty. The place is null if
        // `placeOf` finds none.
        out.push_back({item, placeOf(level, *item), {0, 0}, [held, name] {
                           return held && held->isTaken(name);
                       }});
    }
    return out;
}

const Mechanic& placingLevels() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const PlaceLevels m(false);
    return m;
}

const Mechanic& sequenceLevels() {
    static const PlaceLevels m(true);
    return m;
}

}  // namespace game
