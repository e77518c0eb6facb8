#include "engine/ui/method_binding.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"

namespace engine {

namespace {

// Resolves the fixed argument to the node it named when the file was read (paths may no longer
// be unique or may have moved); any other path through the engine.
class BindingContext : public ReadContext {
  public:
    explicit BindingContext(const MethodBinding& b) : b_(b) {}
    Node* findNode(std::string_view path) override {
        if (b_.hasArg && b_.arg.is_string() && path == b_.arg.get_ref<const std::string&>() &&
            !b_.argNodePath.empty())
            return b_.argNode.get();
        Engine* e = Engine::current();
        return e ? e->findNode(path) : nullptr;
    }

  private:
    const MethodBinding& b_;
};

std::string needString(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end()) throw ValueError(std::string("a method binding needs \"") + key + "\"");
    if (!it->is_string())
        throw ValueError(std::string("expected \"") + key + "\" to be a string, found " +
                         describeJson(*it));
    return it->get<std::string>();
}

}  // namespace

std::string MethodBinding::label() const {
    std::string where = target ? target->path() : targetPath;
    return where + ": " + component + "." + method;
}

bool MethodBinding::invoke(const Json& value) const {
    Node* t = target.get();
    if (!t) {
        log::warning("binding " + label() + " not called: its target is gone");
        return false;
    }
    const TypeInfo* info = registry().find(component);
    const MethodInfo* m = info ? info->method(method) : nullptr;
    Component* c = t->getComponent(component);
    if (!m || !c) {
        log::warning("binding " + label() + " not called: the target has no " + component +
                     (c ? " method " + method : std::string()));
        return false;
    }
    Json a = nullptr;
    if (hasArg) {
        a = arg;
    } else if (m->arity == 1) {
        if (value.is_null()) {
            log::error("binding " + label() + " not called: the method needs an argument");
            return false;
        }
        a = value;
    }
    BindingContext ctx(*this);
    try {
        m->call(*c, a, ctx);
    } catch (const std::exception& e) {
        log::error("binding " + label() + " failed: " + e.what());
        return false;
    }
    return true;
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
            if (Node* n = ctx.findNode(it->get_ref<const std::string&>())) {
                b.argNode = n;
                b.argNodePath = it->get<std::string>();
            }
        }
    }
    v = std::move(b);
}

Json Codec<MethodBinding>::write(const MethodBinding& v, const WriteContext& w) {
    Json j = {{"target", v.target ? Json(w.pathOf(v.target.get())) : Json(v.targetPath)},
              {"component", v.component},
              {"method", v.method}};
    if (v.hasArg) j["arg"] = v.argNode ? Json(w.pathOf(v.argNode.get())) : v.arg;
    return j;
}

void Codec<MethodBinding>::remap(MethodBinding& v, const RemapTable& r) {
    Codec<Handle<Node>>::remap(v.target, r);
    Codec<Handle<Node>>::remap(v.argNode, r);
}

}  // namespace engine
