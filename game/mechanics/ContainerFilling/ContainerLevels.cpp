/*
 * Reads and arranges levels in which named items must fill containers exactly. Containers and
 * items are looked up in the node tree on each call, so nothing is remembered between calls. One
 * assignment of kinds to containers, worked out by plan, serves both the validity check and the
 * solved picture. The list of moves does without it and goes by the names and child counts the
 * level has at that moment.
 */
#include "game/mechanics/ContainerFilling/ContainerLevels.h"
#include "game/mechanics/ContainerFilling/ContainerGenerator.h"

#include <map>

#include "engine/core/node.h"
#include "game/mechanics/ContainerFilling/ContainerDrop.h"
#include "game/mechanics/ContainerFilling/JarSweetDrag.h"

namespace game {

namespace {
class ContainerLevels : public MarkedMechanic<JarSweetDrag, ContainerDrop> {
  public:
    const char* name() const override { return "Containers"; }
    std::vector<engine::Node*> places(engine::Node& l) const override {
        return carriers<ContainerDrop>(l);
    }
    int counted(engine::Node& level) const override;
    void check(engine::Node& level, LevelCheck& out) const override;
    void arrangeSolved(engine::Node& level) const override;
    std::vector<SolveMove> moves(engine::Node& level, LevelPlay& play) const override;
    bool generates() const override { return true; }
    std::string generate(const LevelAsk& ask, std::string& why) const override {
        return generateContainerLevel(ask, why);
    }
};
}  // namespace

namespace {

std::vector<engine::Node*> containers(engine::Node& level) {
    std::vector<engine::Node*> out;
    collect<ContainerDrop>(level, out);
    return out;
}

// An item without a parent counts as loose too; only a parent carrying ContainerDrop makes it
// placed.
bool loose(const engine::Node& item) {
    return !item.parent() || !item.parent()->getComponent<ContainerDrop>();
}

// The kind each container ends up with: its own name, or for "Empty" ones the kinds left over
// once the named ones are full, in item order. Empty when the items cannot fill them.
std::map<engine::Node*, std::string> plan(engine::Node& level) {
    std::map<std::string, int> left;
    std::vector<std::string> order;
    // The post-increment is 0 only at a kind's first item, so order lists each kind once while
    // left counts its items.
    for (engine::Node* item : ContainerLevels().items(level))
        if (left[item->name()]++ == 0) order.push_back(item->name());
    std::map<engine::Node*, std::string> out;
    std::vector<engine::Node*> empties;
    for (engine::Node* c : containers(level)) {
        if (c->name() == kEmptyName) {
            empties.push_back(c);
            continue;
        }
        out[c] = c->name();
        // This goes below zero when a kind is short, and the test for leftovers further down then
        // rejects the whole plan.
        left[c->name()] -= c->getComponent<ContainerDrop>()->ChildCount;
    }
    // Each takes the first kind with enough items left. Say there are 5 of A and 3 of B, a
    // container named A for 3, and "Empty" ones for 2 and 3: A has 2 left, so the first "Empty"
    // one gets A, the second B, and both counts end at 0.
    for (engine::Node* c : empties) {
        int need = c->getComponent<ContainerDrop>()->ChildCount;
        for (const std::string& kind : order)
            if (left[kind] >= need) {
                out[c] = kind;
                left[kind] -= need;
                break;
            }
    }
    for (auto& [kind, n] : left)
        if (n != 0) return {};
    // An "Empty" container that found no kind is missing from out, which shows as a difference in
    // size.
    if (out.size() != containers(level).size()) return {};
    return out;
}

}  // namespace

// The spots repeat after six, so k = 6 lies on k = 0; k must not be negative. Each spot is less
// than 0.8 of the boundary from the middle. With a boundary of 100, k = 1 gives (55, -45).
glm::vec2 fillSpot(int k) {
    static const glm::vec2 spots[] = {{-0.55f, -0.45f}, {0.55f, -0.45f}, {0, 0.1f},
                                      {-0.55f, 0.55f},  {0.55f, 0.55f},  {0, -0.7f}};
    return spots[k % 6];
}

int ContainerLevels::counted(engine::Node& level) const {
    return int(containers(level).size());
}

void ContainerLevels::check(engine::Node& level, LevelCheck& out) const {
    int room = 0;
    for (engine::Node* c : containers(level)) {
        auto* drop = c->getComponent<ContainerDrop>();
        // The grandparent is compared because a group stands between a container and child 0.
        if (c->parent() && c->parent()->parent() != level.child(0))
            out.error("container " + out.where(*c) +
                      " is not a child of a group of child 0, so the level does not count it");
        if (drop->ChildCount < 1) out.error("container " + out.where(*c) + " has ChildCount 0");
        if (drop->boundary <= 0)
            out.error("container " + out.where(*c) + " has a boundary of " +
                      std::to_string(drop->boundary) + "; nothing can be dropped closer");
        if (c->childCount() > 0)
            out.error("container " + out.where(*c) +
                      " starts with children; every child counts as an item in it");
        room += drop->ChildCount;
    }
    std::vector<engine::Node*> all = items(level);
    for (engine::Node* item : all)
        if (item->parent() != &level)
            out.error("item " + out.where(*item) +
                      " is not a child of the level object, where pulled-out items go");
    // Totals are compared first because plan fails on a mismatch without telling the numbers: 5
    // items for two containers of 3 are reported as 5 against 6.
    if (int(all.size()) != room)
        out.error(std::to_string(all.size()) + " items, but the containers hold " +
                  std::to_string(room) + " when full: the level would end with items left " +
                  "over, or never");
    else if (plan(level).empty())
        out.error(
            "the items cannot fill the containers: each named container needs its "
            "ChildCount of its kind, each \"Empty\" one its ChildCount of one kind");
}

// When plan finds no assignment its map is empty, and the level is left as it is.
void ContainerLevels::arrangeSolved(engine::Node& level) const {
    std::map<engine::Node*, std::string> kinds = plan(level);
    std::vector<engine::Node*> all = items(level);
    for (auto& [c, kind] : kinds) {
        auto* drop = c->getComponent<ContainerDrop>();
        int k = 0;
        // Taken by reference so that a placed item can be nulled in the list; a second container
        // of the same kind then skips the items the first one used.
        for (engine::Node*& item : all) {
            if (!item || item->name() != kind || k == drop->ChildCount) continue;
            item->setParent(c, false);
            item->setLocalPosition(glm::vec3(fillSpot(k++) * float(drop->boundary), 0));
            item->setLocalEulerAngles(glm::vec3(0));
            item = nullptr;
        }
        c->setName(kind);
    }
}

// Each loose item is judged against the level as it stands, not counting the other moves in the
// list, so two items may be given the same spot. An item with nowhere to go gets no move.
std::vector<SolveMove> ContainerLevels::moves(engine::Node& level, LevelPlay&) const {
    std::vector<SolveMove> out;
    std::vector<engine::Node*> all = containers(level);
    for (engine::Node* item : items(level)) {
        if (!loose(*item)) continue;
        // A container of its name with room first, else one still "Empty".
        engine::Node* to = nullptr;
        for (engine::Node* c : all)
            if (c->name() == item->name() &&
                !isFull(c->childCount(), c->getComponent<ContainerDrop>()->ChildCount))
                to = to ? to : c;
        for (engine::Node* c : all)
            if (c->name() == kEmptyName) to = to ? to : c;
        if (!to) continue;
        auto* drop = to->getComponent<ContainerDrop>();
        // The number of children already inside is the index of the next spot: with two inside, k
        // = 2.
        glm::vec2 spot = fillSpot(to->childCount()) * float(drop->boundary);
        glm::vec3 scale = to->lossyScale();
        // The test may run after a node is gone, so it keeps handles and checks them before
        // comparing parents.
        engine::Handle<engine::Node> held(item), into(to);
        out.push_back({item, to, spot * glm::vec2(scale),
                       [held, into] { return held && into && held->parent() == into.get(); }});
    }
    return out;
}

// Built on the first call and kept until the program ends, so the reference given to
// registerMechanic stays valid.
const Mechanic& containerLevels() {
    static const ContainerLevels m;
    return m;
}

}  // namespace game
