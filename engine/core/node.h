// Nodes: the objects of a scene.
//
// A node has a name, an active flag, a parent, ordered children, a rect transform and
// components. The node owns its children and its components; the scene owns its root nodes.
// Destruction is deferred: `destroy()` marks the node, and the engine deletes it at the end of
// the frame, after which every handle to it (or to its components) reads empty.
//
// Rect transform. Every node has one, as on a UI canvas: anchors (min, max) in the parent's
// rectangle, a pivot in its own, an anchored position (of the pivot relative to the anchor
// reference point) and a size delta. With both anchors at one point the size is the size delta.
// The local position is the pivot's position in the parent's space (relative to the parent's
// pivot). A node without a parent has a parent rectangle of zero size at the origin, so its local
// position is its anchored position. Rotation is kept as Euler angles in degrees; 2D drawing uses
// the full rotation, so a flip by 180 degrees about y mirrors the picture.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Component;
class Scene;

struct Rect {
    glm::vec2 min{0, 0};
    glm::vec2 size{0, 0};
    glm::vec2 max() const { return min + size; }
    glm::vec2 center() const { return min + size * 0.5f; }
    bool contains(glm::vec2 p) const {
        return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
    }
};

class Node final : public Object {
  public:
    explicit Node(std::string name = "Node");
    ~Node() override;

    // --- identity and hierarchy ------------------------------------------------------------
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    Node* parent() const { return parent_; }
    Scene* scene() const;  // the scene whose tree holds the node
    int childCount() const { return static_cast<int>(children_.size()); }
    Node* child(int index) const;  // nullptr when out of range
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    Node* findChild(std::string_view name) const;  // direct child by name
    Node* find(std::string_view path) const;       // "A/B/C" below this node; "#k" picks child k
    Node* root();
    std::string path() const;  // names from the root, '/'-separated
    bool isDescendantOf(const Node* other) const;

    Node* addChild(std::string name);  // new empty child, last sibling
    // Moves the node under `parent` (nullptr: becomes a root of its scene). With
    // keepWorldPosition the world position, rotation and scale are kept.
    void setParent(Node* parent, bool keepWorldPosition = true);
    int siblingIndex() const;
    void setSiblingIndex(int index);  // clamped to the sibling range
    void setAsLastSibling();
    void setAsFirstSibling();

    // --- active state -----------------------------------------------------------------------
    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // --- components -------------------------------------------------------------------------
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    Component* addComponent(std::unique_ptr<Component> component) {
        Component* raw = component.get();
        attach(std::move(component));
        return raw;
    }
    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* getComponentInParent() const {  // this node first, then up
        for (const Node* n = this; n; n = n->parent_)
            if (auto* t = n->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_) {
            if (!includeInactive && !ch->activeSelf()) continue;
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    Component* getComponent(std::string_view typeName) const;  // by registered type name
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // --- destruction ------------------------------------------------------------------------
    void destroy();  // deferred to the end of the frame

    // --- rect transform ---------------------------------------------------------------------
    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 anchoredPosition() const { return anchoredPosition_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    void setAnchors(glm::vec2 min, glm::vec2 max);
    void setAnchorMin(glm::vec2 v) { setAnchors(v, anchorMax_); }
    void setAnchorMax(glm::vec2 v) { setAnchors(anchorMin_, v); }
    void setPivot(glm::vec2 pivot);
    void setAnchoredPosition(glm::vec2 p);
    void setSizeDelta(glm::vec2 s);
    glm::vec2 size() const;        // the rectangle's size in local units
    void setSize(glm::vec2 size);  // adjusts the size delta to give this size
    Rect rect() const;             // in local space: min = -size * pivot

    glm::vec3 localPosition() const;
    void setLocalPosition(glm::vec3 p);
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(glm::vec3 s);
    // Euler angles in degrees, each read back in [0, 360).
    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(glm::vec3 degrees);
    glm::quat localRotation() const;
    void setLocalRotation(glm::quat q);

    glm::vec3 position() const;  // world position of the pivot
    void setPosition(glm::vec3 p);
    glm::quat rotation() const;  // world rotation
    void setRotation(glm::quat q);
    glm::vec3 eulerAngles() const;  // world Euler angles, each in [0, 360)
    void setEulerAngles(glm::vec3 degrees);
    glm::vec3 lossyScale() const;
    glm::vec3 right() const;  // the node's own x axis in world space
    glm::vec3 up() const;

    const glm::mat4& localToWorld() const;
    glm::mat4 worldToLocal() const { return glm::inverse(localToWorld()); }
    glm::vec3 transformPoint(glm::vec3 local) const;
    glm::vec3 inverseTransformPoint(glm::vec3 world) const;
    // A world point on the node's own plane (depth ignored), in local units; false when the
    // node is scaled to nothing. Ray casts ask this of every graphic: the inverse is kept.
    bool planePoint(glm::vec2 world, glm::vec2& local) const;
    // The four corners of the rectangle in world space: bottom-left, top-left, top-right,
    // bottom-right.
    void worldCorners(glm::vec3 out[4]) const;

    // Engine internals.
    void setSceneInternal(Scene* scene);
    std::unique_ptr<Node> detachChildInternal(Node* child);
    void insertChildInternal(std::unique_ptr<Node> child, int index = -1);
    void destroyNowInternal();                   // runs onDisable/onDestroy, expires handles
    void removeComponentInternal(Component* c);  // runs onDisable/onDestroy, deletes it

  private:
    void attach(std::unique_ptr<Component> c);
    void markDirty();
    void refreshActiveInHierarchy(bool notify);
    Rect parentRect() const;
    glm::vec2 anchorReference() const;  // anchor reference point in parent space
    glm::vec2 localPositionFromAnchored(glm::vec2 anchored) const;

    std::string name_;
    Node* parent_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool active_ = true;
    bool activeInHierarchy_ = true;

    glm::vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
    glm::vec2 anchoredPosition_{0, 0}, sizeDelta_{100, 100};
    float localZ_ = 0;
    glm::vec3 localScale_{1, 1, 1};
    glm::vec3 localEuler_{0, 0, 0};

    // Kept until a change of this node or one above it (markDirty): the world matrix, the
    // inverse of its plane part and the rectangle's size. A node whose values are all unknown
    // has children whose values are unknown too, which lets markDirty stop there.
    mutable bool worldDirty_ = true;
    mutable bool sizeKnown_ = false;
    mutable std::uint8_t planeInverse_ = 0;  // 0 unknown, 1 kept, 2 none (scaled to nothing)
    mutable glm::mat4 localToWorld_{1.0f};
    mutable glm::mat2 planeInverseOf_{1.0f};
    mutable glm::vec2 size_{0, 0};

    friend class Scene;
};

float normalizeDegrees(float degrees);  // into [0, 360)

// Shows or hides the node a handle names; nothing when it is gone.
inline void setActive(const Handle<Node>& node, bool active) {
    if (Node* n = node.get()) n->setActive(active);
}

}  // namespace engine
