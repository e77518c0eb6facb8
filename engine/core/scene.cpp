/*
 * Keeps an ordered list of root nodes and brings the hooks of their components in line with the
 * state of the tree. Nodes enter through addRoot, which takes ownership, and leave through
 * detachRoot, which hands it back. Both addRoot and makeLive end in refreshLifecycle, which holds
 * awake and onEnable back until the scene is live. Lookup and traversal follow the order of the
 * roots.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/component.h"

namespace engine {

Scene::~Scene() {
    // Roots are deleted without hooks: the scene is going away as a whole.
    roots_.clear();
}

void Scene::makeLive() {
    if (live_) return;
    // Set before the walk, because refreshLifecycle reads the flag through the node's scene and
    // would deliver nothing.
    live_ = true;
    // Copy: an awake may add roots.
    std::vector<Node*> roots;
    for (auto& r : roots_) roots.push_back(r.get());
    for (Node* r : roots) refreshLifecycle(*r);
}

Node* Scene::createRoot(std::string name) {
    auto n = std::make_unique<Node>(std::move(name));
    Node* raw = n.get();
    addRoot(std::move(n));
    return raw;
}

void Scene::addRoot(std::unique_ptr<Node> node, int index) {
    node->setSceneInternal(this);
    Node* raw = node.get();
    if (index < 0 || index > static_cast<int>(roots_.size()))
        index = static_cast<int>(roots_.size());
    roots_.insert(roots_.begin() + index, std::move(node));
    raw->refreshActiveInHierarchy(false);
    raw->markDirty();
    refreshLifecycle(*raw);
}

std::unique_ptr<Node> Scene::detachRoot(Node* node) {
    for (auto it = roots_.begin(); it != roots_.end(); ++it) {
        if (it->get() == node) {
            // Moved out of its slot first; the erase would otherwise delete the node. No hooks are
            // delivered here.
            std::unique_ptr<Node> out = std::move(*it);
            roots_.erase(it);
            out->setSceneInternal(nullptr);
            return out;
        }
    }
    return nullptr;
}

int Scene::rootIndex(const Node* node) const {
    for (std::size_t i = 0; i < roots_.size(); ++i)
        if (roots_[i].get() == node) return static_cast<int>(i);
    return -1;
}

void Scene::setRootIndex(Node* node, int index) {
    int cur = rootIndex(node);
    if (cur < 0) return;
    // The index is the place after the move: with roots A, B, C, moving A to 2 first leaves B, C
    // and then gives B, C, A.
    index = std::clamp(index, 0, static_cast<int>(roots_.size()) - 1);
    auto self = std::move(roots_[cur]);
    roots_.erase(roots_.begin() + cur);
    roots_.insert(roots_.begin() + index, std::move(self));
}

Node* Scene::findRoot(std::string_view name) const {
    return resolvePathSegment(roots_, name);
}

Node* Scene::find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    // For "/A/B/C" the root is looked up as "A" and "B/C" is left to that node.
    auto slash = path.find('/');
    Node* r = findRoot(path.substr(0, slash));
    if (!r || slash == std::string_view::npos) return r;
    return r->find(path.substr(slash + 1));
}

namespace {
void visitNode(Node& n, const std::function<void(Node&)>& visit, bool includeInactive) {
    // An inactive node hides its whole subtree, not just itself.
    if (!includeInactive && !n.activeInHierarchy()) return;
    visit(n);
    for (std::size_t i = 0; i < n.children().size(); ++i)
        visitNode(*n.children()[i], visit, includeInactive);
}
}  // namespace

void Scene::forEachNode(const std::function<void(Node&)>& visit, bool includeInactive) const {
    for (std::size_t i = 0; i < roots_.size(); ++i) visitNode(*roots_[i], visit, includeInactive);
}

// Walks the subtree in order and delivers awake / onEnable / onDisable as the node's state now
// asks. Components added during a hook are picked up by the same walk (index loop).
void refreshLifecycle(Node& subtree) {
    Scene* sc = subtree.scene();
    bool live = sc && sc->live();
    bool active = subtree.activeInHierarchy() && !subtree.destroyPending();
    auto& comps = subtree.components();
    for (std::size_t i = 0; i < comps.size(); ++i) {
        Component* c = comps[i].get();
        auto& life = c->lifeState();
        if (life.destroyed) continue;
        if (live && active && !life.awoken) {
            // Flagged before the call, so that a hook which leads back here does not run awake
            // twice.
            life.awoken = true;
            c->awake();
        }
        // Worked out after awake, so a component that is no longer enabled by then gets no
        // onEnable.
        bool want = live && active && c->enabled() && !c->destroyPending();
        if (want && !life.enabledDelivered) {
            life.enabledDelivered = true;
            c->onEnable();
        } else if (!want && life.enabledDelivered) {
            life.enabledDelivered = false;
            c->onDisable();
        }
    }
    for (std::size_t i = 0; i < subtree.children().size(); ++i)
        refreshLifecycle(*subtree.children()[i]);
}

}  // namespace engine
