// Template bodies of Mechanic.h.
#pragma once

#include "engine/core/node.h"

namespace game {

template <class T>
void collect(engine::Node& root, std::vector<engine::Node*>& out) {
    if (root.getComponent<T>()) out.push_back(&root);
    for (auto& child : root.children()) collect<T>(*child, out);
}

template <class T>
bool anyCarries(const engine::Node& root) {
    if (root.getComponent<T>()) return true;
    for (auto& child : root.children())
        if (anyCarries<T>(*child)) return true;
    return false;
}

}  // namespace game
