// Components and behaviours.
//
// A component is data and behaviour attached to a node; the node owns it. A `Behaviour` is a
// component that the engine calls back. The hooks, in the order they come:
//
//   awake      once, when the node is first active in a live scene (even if the behaviour is
//              disabled). Every node of the same load exists and its settings are read, so
//              references to others may be followed; their `awake` may not have run yet.
//   onEnable   each time the behaviour becomes enabled and its node active in hierarchy.
//   start      once, before the behaviour's first update (step 3 of the frame). Every `awake` of
//              the load has run.
//   update     every frame while enabled and active (step 3).
//   lateUpdate every frame after tweens (step 6).
//   onDisable  when disabled or deactivated, and before destruction.
//   onDestroy  at the end of the frame in which the node or component was destroyed.
//
// Trigger contacts (begin / stay / end, once per physics step) are delivered to every behaviour
// of the node that carries the collider. Pointer events are delivered through the handler
// interfaces of engine/input/pointer_events.h.
#pragma once

#include <string>

#include "engine/core/object.h"

namespace engine {

class Node;
class Collider2D;
struct TypeInfo;

class Component : public Object {
  public:
    ~Component() override = default;
    Node* node() const { return node_; }
    const std::string& name() const;   // the node's name
    const TypeInfo* typeInfo() const;  // nullptr for unregistered types
    std::string typeName() const;      // registered name, or "?" when unregistered
    void destroy();                    // removes this component at the end of the frame

    // Components without hooks are always "enabled"; behaviours override.
    virtual bool enabled() const { return true; }
    bool isActiveAndEnabled() const;

    // Lifecycle entry points (empty for plain components).
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual bool wantsUpdate() const { return false; }

    virtual void onTriggerEnter2D(Collider2D&) {}
    virtual void onTriggerStay2D(Collider2D&) {}
    virtual void onTriggerExit2D(Collider2D&) {}

    // Engine bookkeeping of the hooks delivered so far.
    struct LifeState {
        bool awoken = false;
        bool enabledDelivered = false;
        bool started = false;
        bool destroyed = false;
    };
    LifeState& lifeState() { return life_; }

  private:
    friend class Node;
    Node* node_ = nullptr;
    LifeState life_;
};

class Behaviour : public Component {
  public:
    bool enabled() const override { return enabled_; }
    void setEnabled(bool enabled);
    bool wantsUpdate() const override { return true; }

  private:
    bool enabled_ = true;
};

}  // namespace engine
