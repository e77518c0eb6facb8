// A named call: one method of a component, called by its name through the type registry.
//
// Buttons, tweens, animation events, timed calls and the scripted driver all call the game's
// methods by the names the game gives them. They all hold this value and go through its one
// `invoke`, so they share one policy:
//   - a call whose target is gone does nothing (the holder decides whether to say so);
//   - a missing method, an argument that does not read, or a method that throws is logged with
//     its target, once per call, and never unwinds the frame.
//
// The target is a node and the component called there is the first of the registered type
// `component` (empty: the first component that has the method), or else one given component
// (`receiver`: a timed call or tween callback of that very component). The argument is fixed
// (`arg`, null for none) or given at the call (a slider's value); a fixed argument may name a node,
// which stays bound to that node whatever happens to its name or place.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {

class Component;
class Node;

struct NamedCall {
    Handle<Node> target;         // the node whose `component` is called, or
    Handle<Component> receiver;  // the very component called
    std::string component;       // a registered type name
    std::string method;
    Json arg = nullptr;    // the fixed argument, null for none
    Handle<Node> argNode;  // set when the fixed argument is a path naming this node
    bool argIsNode = false;

    enum class Status { Called, TargetGone, Failed };
    struct Result {
        Status status = Status::Failed;
        Json value;         // what the method returned
        std::string error;  // when Failed
    };

    // Calls the method with the fixed argument, or else with `value` when the method takes one.
    // Never throws and never logs: for callers that report the outcome themselves (the driver).
    Result call(ReadContext& paths, const Json& value = nullptr) const;
    Result call(const Json& value = nullptr) const;  // node paths through the engine

    // Calls; a failure is logged once as "WHAT LABEL failed: ERROR" ("timed call Canvas/Gift:
    // Gift.Open failed: ..."). Returns whether the method ran to its end.
    bool invoke(const char* what, ReadContext& paths, const Json& value = nullptr) const;
    bool invoke(const char* what, const Json& value = nullptr) const;

    Component* resolve() const;  // the component called now, nullptr when gone
    bool targetAlive() const;    // the target (and a node argument) still exist
    std::string label() const;   // "Canvas/Gift: Gift.Open"
    bool reported() const { return reported_; }

  private:
    mutable bool reported_ = false;
};

}  // namespace engine
