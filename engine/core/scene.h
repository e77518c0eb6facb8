// A scene: a named set of root nodes.
//
// The engine holds the current scene and the keep-alive scene, whose roots survive scene loads.
// A scene being built by the loader is not yet live: its behaviours get no hooks until the loader
// makes it live, so that every setting and reference of the file is in place before `awake`.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"

namespace engine {

class Scene {
  public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return name_; }
    bool live() const { return live_; }
    void makeLive();  // delivers awake/onEnable over every root

    Node* createRoot(std::string name);
    void addRoot(std::unique_ptr<Node> node, int index = -1);
    std::unique_ptr<Node> detachRoot(Node* node);
    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
    int rootIndex(const Node* node) const;
    void setRootIndex(Node* node, int index);

    Node* findRoot(std::string_view name) const;
    Node* find(std::string_view path) const;  // first segment names a root ("#k" = root k)
    // Visits every node depth-first in drawing order (parents before children).
    void forEachNode(const std::function<void(Node&)>& visit, bool includeInactive = true) const;

  private:
    std::string name_;
    std::vector<std::unique_ptr<Node>> roots_;
    bool live_ = false;
};

// Splits "A/B/#2" into segments and resolves one segment among `children`.
Node* resolvePathSegment(const std::vector<std::unique_ptr<Node>>& children,
                         std::string_view segment);

// Hooks delivered to a subtree after its active state, scene or parent changed.
void refreshLifecycle(Node& subtree);

}  // namespace engine
