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
T* carrierAt(engine::Node& root, glm::vec2 screen) {
    std::vector<engine::Node*> all;
    collect<T>(root, all);
    for (engine::Node* n : all) {
        glm::vec3 local = n->inverseTransformPoint(glm::vec3(screen, 0));
        if (n->activeInHierarchy() && n->rect().contains(glm::vec2(local)))
            return n->getComponent<T>();
    }
    return nullptr;
}

template <class T>
bool anyCarries(const engine::Node& root) {
    if (root.getComponent<T>()) return true;
    for (auto& child : root.children())
        if (anyCarries<T>(*child)) return true;
    return false;
}

template <class Item, class Mark>
bool MarkedMechanic<Item, Mark>::plays(const engine::Node& level) const {
    return anyCarries<Mark>(level);
}

template <class Item, class Mark>
std::vector<engine::Node*> MarkedMechanic<Item, Mark>::items(engine::Node& level) const {
    std::vector<engine::Node*> out;
    collect<Item>(level, out);
    return out;
}

}  // namespace game
