// Method bindings: a named method of a component, called through the type registry.
//
// Scene files bind controls to the game's methods by name:
//   {"target": "Canvas/Transition", "component": "TransitionEffect", "method": "openPanel",
//    "arg": "Canvas/SettingPanel"}
// `target` is a node path of the same file, `component` a registered type, `method` one of its
// named methods and `arg` an optional fixed argument (a node path of the same file stays bound
// to that node). When the binding has no fixed argument and the method takes one, the caller's
// value is passed (a slider's value, a pointer's position).
//
// The type, the method and the argument count are checked when the file is read. A binding is a
// `NamedCall` (its target node, component type, method and fixed argument) with the paths it was
// written with: a binding whose target has been destroyed logs a warning and does nothing; a call
// that fails (an argument that does not read, a method that throws) is logged once, as every
// named call is. Nothing is thrown to the caller.
#pragma once

#include <string>
#include <vector>

#include "engine/core/named_call.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"

namespace engine {

class Node;

struct MethodBinding : NamedCall {
    std::string targetPath;   // as written, for messages once the target is gone
    bool hasArg = false;      // `arg` was given
    std::string argNodePath;  // the path the argument named `argNode` by, empty when it named none

    // Calls the method; `value` is used when the method takes an argument and there is no fixed
    // one. Returns whether the call was made.
    bool invoke(const Json& value = nullptr) const;
    std::string label() const;  // "Canvas/Transition: TransitionEffect.openPanel"
};

template <>
struct Codec<MethodBinding> {
    static std::string name() { return "method binding {target, component, method, arg?}"; }
    static void read(const Json& j, MethodBinding& v, ReadContext& ctx);
    static Json write(const MethodBinding& v, const WriteContext& w);
    static void remap(MethodBinding& v, const RemapTable& r);
};
template <>
struct ValueCodecFor<MethodBinding> : CompiledCodec<MethodBinding> {};

// Calls every binding in order (on a copy, so a call may change the list).
void invokeAll(const std::vector<MethodBinding>& bindings, const Json& value = nullptr);

}  // namespace engine
