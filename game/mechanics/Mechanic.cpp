/*
 * Keeps the one list of mechanics for the whole program and finds a level's mechanic by asking
 * each in registration order, so the first that claims it wins.
 */
#include "game/mechanics/Mechanic.h"

#include <algorithm>

#include "engine/core/node.h"

namespace game {

namespace {
std::vector<const Mechanic*>& registered() {
    static std::vector<const Mechanic*> list;
    return list;
}
}  // namespace

std::string LevelCheck::where(const engine::Node& n) const {
    std::string path;
    for (const engine::Node* p = &n; p && p != &level; p = p->parent())
        path = p->name() + (path.empty() ? "" : "/" + path);
    return "'" + path + "'";
}

// Only the address is kept, so the mechanic must outlive the list; a repeated registration changes
// nothing.
void registerMechanic(const Mechanic& mechanic) {
    auto& list = registered();
    if (std::find(list.begin(), list.end(), &mechanic) == list.end()) list.push_back(&mechanic);
}

const std::vector<const Mechanic*>& mechanics() {
    return registered();
}

const Mechanic* mechanicOf(const engine::Node& level) {
    for (const Mechanic* m : registered())
        if (m->plays(level)) return m;
    return nullptr;
}

}  // namespace game
