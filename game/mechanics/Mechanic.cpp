/*
 * Keeps one list of mechanics and searches it by key or by level. Both lookups return the first
 * match, so registration order decides between mechanics that claim the same level. The list holds
 * bare pointers: a registered object must outlive the lookups.
 */
#include "game/mechanics/Mechanic.h"

#include <algorithm>
#include <cctype>

#include "engine/core/node.h"

namespace game {

namespace {
std::vector<const Mechanic*>& registered() {
    // Built on first use, so a registration during static initialisation finds it ready.
    static std::vector<const Mechanic*> list;
    return list;
}
}  // namespace

std::string LevelCheck::where(const engine::Node& n) const {
    std::string path;
    // Climbs from the node, prepending names; the level itself gives an empty path.
    for (const engine::Node* p = &n; p && p != &level; p = p->parent())
        path = p->name() + (path.empty() ? "" : "/" + path);
    return "'" + path + "'";
}

void registerMechanic(const Mechanic& mechanic) {
    auto& list = registered();
    if (std::find(list.begin(), list.end(), &mechanic) == list.end()) list.push_back(&mechanic);
}

const std::vector<const Mechanic*>& mechanics() {
    return registered();
}

std::string Mechanic::generate(const LevelAsk&, std::string& why) const {
    why = std::string(name()) + " levels are not generated";
    return {};
}

std::optional<SolveMove> Mechanic::demo(engine::Node& level, LevelPlay& play) const {
    std::vector<SolveMove> next = moves(level, play);
    // Only the best move counts: if its item is gone, later moves are not tried.
    if (next.empty() || !next.front().item) return std::nullopt;
    return next.front();
}

std::string kindKey(const Mechanic& mechanic) {
    std::string key = mechanic.name();
    // The cast matters because `tolower` is undefined for negative char values.
    for (char& c : key) c = c == ' ' ? '-' : char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

const Mechanic* mechanicWithKey(std::string_view key) {
    for (const Mechanic* m : registered())
        if (kindKey(*m) == key) return m;
    return nullptr;
}

const Mechanic* mechanicOf(const engine::Node& level) {
    for (const Mechanic* m : registered())
        if (m->plays(level)) return m;
    return nullptr;
}

}  // namespace game
