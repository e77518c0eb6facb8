/*
 * Describes side-zone levels to the code that checks, solves and generates them. Zones are
 * recognised by collider and name, items through items(level), and nearestZone links the two for
 * both the solved picture and the list of moves. check reports what would keep a level from being
 * played, while new levels come from generateSideLevel.
 */
#include "game/mechanics/TriggerPlacing/TriggerLevels.h"
#include "game/mechanics/TriggerPlacing/SideGenerator.h"

#include "engine/core/node.h"
#include "engine/physics/collider2d.h"
#include "game/mechanics/TriggerPlacing/SideZoneItem.h"

namespace game {

namespace {

class TriggerLevels : public MarkedMechanic<SideZoneItem, SideZoneItem> {
  public:
    const char* name() const override { return "Side zones"; }
    int counted(engine::Node& level) const override;
    void check(engine::Node& level, LevelCheck& out) const override;
    void arrangeSolved(engine::Node& level) const override;
    std::vector<SolveMove> moves(engine::Node& level, LevelPlay& play) const override;
    bool generates() const override { return true; }
    std::string generate(const LevelAsk& ask, std::string& why) const override {
        return generateSideLevel(ask, why);
    }
};

// Each node returned has a Collider2D, which is why check uses a zone's collider without testing
// it for null.
std::vector<engine::Node*> zones(engine::Node& level) {
    std::vector<engine::Node*> out;
    std::vector<engine::Node*> all;
    collect<engine::Collider2D>(level, all);
    for (engine::Node* n : all)
        if (n->name() == kRightZone || n->name() == kLeftZone) out.push_back(n);
    return out;
}

// Compares distance in x and y only, leaving depth out. On a tie the zone found first stays, and a
// level without zones gives null.
engine::Node* nearestZone(engine::Node& level, const engine::Node& item) {
    engine::Node* best = nullptr;
    for (engine::Node* z : zones(level))
        if (!best || glm::length(glm::vec2(z->position() - item.position())) <
                         glm::length(glm::vec2(best->position() - item.position())))
            best = z;
    return best;
}

}  // namespace

int TriggerLevels::counted(engine::Node& level) const {
    return int(items(level).size());
}

void TriggerLevels::check(engine::Node& level, LevelCheck& out) const {
    std::vector<engine::Node*> sides = zones(level);
    bool right = false, left = false;
    for (engine::Node* z : sides) {
        right |= z->name() == kRightZone;
        left |= z->name() == kLeftZone;
    }
    // One zone is enough to play. With none, the tests of items against zones have nothing to work
    // on, so the check ends here.
    if (!right && !left)
        return out.error("the level has no zone: no collider is named \"Right\" or \"Left\"");
    for (engine::Node* item : items(level)) {
        auto* collider = item->getComponent<engine::Collider2D>();
        if (!collider) {
            out.error("item " + out.where(*item) +
                      " has no 2D collider, so it never touches a zone");
            // The tests below read the collider, so an item without one is left after its first
            // error.
            continue;
        }
        // An item must sit exactly two levels below child 0, as a generated thing does: child 0 is
        // Items, its child is Mess, and the things are in Mess.
        if (!item->parent() || item->parent()->parent() != level.child(0))
            out.error("item " + out.where(*item) +
                      " is not in a group of child 0, so the level does not count it");
        for (engine::Node* z : sides) {
            auto* zc = z->getComponent<engine::Collider2D>();
            if (!collider->isTrigger && !zc->isTrigger)
                out.error("neither item " + out.where(*item) + " nor zone " + out.where(*z) +
                          " is a trigger, so they never report a contact");
            if (collider->overlaps(*zc))
                out.error("item " + out.where(*item) + " starts touching zone " + out.where(*z));
        }
    }
}

void TriggerLevels::arrangeSolved(engine::Node& level) const {
    // Gone from the table: shown small, stacked in the zone nearest each.
    std::vector<engine::Node*> all = items(level);
    // Slot 0 counts the items stacked in the left zone and slot 1 those in the right, picked by
    // the comparison with kRightZone.
    std::vector<int> filled(2, 0);
    for (engine::Node* item : all) {
        engine::Node* zone = nearestZone(level, *item);
        if (!zone) return;
        int& k = filled[zone->name() == kRightZone];
        glm::vec3 at = zone->position();
        // For a zone 560 high at scale 1 the first item sits 560 * 0.35 = 196 from the centre, the
        // next at 106, then 16: steps of 90, scaled with the zone.
        at.y += zone->lossyScale().y * (zone->size().y * 0.35f - float(k++) * 90.f);
        item->setPosition(at);
        item->setLocalScale(glm::vec3(0.45f));
        item->setLocalEulerAngles(glm::vec3(0));
    }
}

std::vector<SolveMove> TriggerLevels::moves(engine::Node& level, LevelPlay&) const {
    std::vector<SolveMove> out;
    for (engine::Node* item : items(level)) {
        auto* t = item->getComponent<SideZoneItem>();
        if (t->isTriggered) continue;
        // A counted item destroys its node, which empties this handle, so the move is done once
        // the handle no longer finds the item.
        engine::Handle<engine::Node> held(item);
        out.push_back({item, nearestZone(level, *item), {0, 0}, [held] { return !held; }});
    }
    return out;
}

const Mechanic& triggerLevels() {
    // Built at the first call and kept until the program ends, so the reference handed to
    // registerMechanic stays valid.
    static const TriggerLevels m;
    return m;
}

}  // namespace game
