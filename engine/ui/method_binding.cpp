/*
 * Turns JSON bindings into handles on live nodes, calls them and writes them back. Reading settles
 * the names and nodes once; a call checks the handles and the component again, because either may
 * have gone since, and then hands over to NamedCall::invoke.
 */
#include "engine/ui/method_binding.h"

#include "engine/core/codecs.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"

namespace engine {

template struct CompiledCodec<MethodBinding>;

namespace {

std::string needString(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) throw ValueError(std::string("a method binding needs \"") + key + "\"");
    if (!it->is_string())
        throw ValueError(std::string("expected \"") + key + "\" to be a string, found " +
                         describeJson(*it));
    return it->get<std::string>();
}

}  // namespace

// Shows the target's present path while it lives, and the path from the file afterwards.
std::string MethodBinding::label() const {
    std::string where = target ? target->path() : targetPath;
    return where + ": " + component + "." + method;
}

bool MethodBinding::invoke(const Json& value) const {
    if (!target) {
        log::warning("binding " + label() + " not called: its target is gone");
        return false;
    }
    // argIsNode stays set after the node is destroyed, which tells a lost node from an argument
    // that never named one.
    if (argIsNode && !argNode) {
        log::warning("binding " + label() + " not called: the node its argument named is gone");
        return false;
    }
    if (!target->getComponent(component)) {
        log::warning("binding " + label() + " not called: the target has no " + component);
        return false;
    }
    return NamedCall::invoke("binding", value);
}

void invokeAll(const std::vector<MethodBinding>& bindings, const Json& value) {
    auto copy = bindings;
    for (auto& b : copy) b.invoke(value);
}

void Codec<MethodBinding>::read(const Json& j, MethodBinding& v, ReadContext& ctx) {
    if (!j.is_object())
        throw ValueError(
            "expected a method binding {\"target\", \"component\", \"method\"}, found " +
            describeJson(j));
    // Unknown keys throw, so a misspelt "arg" is reported and not silently dropped.
    for (auto& [key, value] : j.items())
        if (key != "target" && key != "component" && key != "method" && key != "arg")
            throw ValueError("unknown key '" + key + "' in a method binding");
    MethodBinding b;
    b.targetPath = needString(j, "target");
    b.component = needString(j, "component");
    b.method = needString(j, "method");
    const TypeInfo* info = registry().find(b.component);
    if (!info) throw ValueError("unknown component type '" + b.component + "'");
    const MethodInfo* m = info->method(b.method);
    if (!m) throw ValueError(b.component + " has no method '" + b.method + "'");
    b.target = ctx.findNode(b.targetPath);
    if (!b.target) throw ValueError("expected a node path, no node at '" + b.targetPath + "'");
    if (auto it = j.find("arg"); it != j.end()) {
        if (m->arity == 0) throw ValueError(b.component + "." + b.method + " takes no argument");
        b.hasArg = true;
        b.arg = *it;
        if (it->is_string()) {
            // A string that matches a node path becomes a handle on that node. Unlike for the
            // target, finding no node is no error here: the string stays a plain argument.
            if (Node* n = ctx.findNode(it->get_ref<const std::string&>())) {
                b.argNode = n;
                b.argIsNode = true;
                b.argNodePath = it->get<std::string>();
            }
        }
    }
    // Reached only when every check has passed, so a failed read leaves v unchanged.
    v = std::move(b);
}

Json Codec<MethodBinding>::write(const MethodBinding& v, const WriteContext& w) {
    // A live target is written by its path at the time of writing, which may differ from the one
    // read. A lost one keeps the path it was read with.
    Json j = {{"target", v.target ? Json(w.pathOf(v.target.get())) : Json(v.targetPath)},
              {"component", v.component},
              {"method", v.method}};
    // When the argument has no live node, the JSON value that was read goes back out as it came.
    if (v.hasArg) j["arg"] = v.argNode ? Json(w.pathOf(v.argNode.get())) : v.arg;
    return j;
}

// Only the two handles are remapped; the stored path strings stay as read.
void Codec<MethodBinding>::remap(MethodBinding& v, const RemapTable& r) {
    Codec<Handle<Node>>::remap(v.target, r);
    Codec<Handle<Node>>::remap(v.argNode, r);
}

}  // namespace engine
