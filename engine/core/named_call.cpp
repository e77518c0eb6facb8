/*
 * Turns a stored target and method name into a real call at the moment it is made. `call` checks
 * that the target is alive, resolves the component, picks a method by argument count and runs it
 * with exceptions caught, so the outcome comes back as a Result. `invoke` wraps `call` and logs
 * the first failure of this object. The overloads without a ReadContext supply an EnginePaths.
 */
#include "engine/core/named_call.h"

#include <exception>

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/node.h"

namespace engine {

namespace {

// A fixed argument that named a node resolves to that node; any other path as `paths` says.
class BoundArgument : public ReadContext {
  public:
    BoundArgument(const NamedCall& call, ReadContext& paths) : call_(call), paths_(paths) {}
    Node* findNode(std::string_view path) override {
        // Only the exact text of the fixed argument maps to the bound node. If "Canvas/Gift" was
        // bound and that node is later renamed, the old text still yields it through the handle.
        if (call_.argIsNode && call_.arg.is_string() &&
            path == call_.arg.get_ref<const std::string&>())
            return call_.argNode.get();
        return paths_.findNode(path);
    }
    std::shared_ptr<Sprite> sprite(std::string_view name) override { return paths_.sprite(name); }
    std::shared_ptr<AudioClip> clip(std::string_view name) override { return paths_.clip(name); }
    std::shared_ptr<Template> templ(std::string_view path) override { return paths_.templ(path); }

  private:
    const NamedCall& call_;
    ReadContext& paths_;
};

}  // namespace

// A live receiver wins; without one the target node is searched. An empty `component` picks the
// first component that has the method by name, whatever its argument count.
Component* NamedCall::resolve() const {
    if (Component* c = receiver.get()) return c->lifeState().destroyed ? nullptr : c;
    Node* n = target.get();
    if (!n) return nullptr;
    if (!component.empty()) return n->getComponent(component);
    for (auto& c : n->components()) {
        const TypeInfo* t = c->typeInfo();
        if (t && t->method(method)) return c.get();
    }
    return nullptr;
}

// A dead node argument counts as a gone target, so `invoke` stays silent about it instead of
// logging a failure.
bool NamedCall::targetAlive() const {
    bool alive = receiver ? !receiver->lifeState().destroyed : static_cast<bool>(target);
    return alive && (!argIsNode || argNode);
}

std::string NamedCall::label() const {
    Component* c = receiver.get();
    Node* n = c ? c->node() : target.get();
    std::string where = n ? n->path() : std::string("(gone)");
    std::string typeName = c ? c->typeName() : (component.empty() ? std::string("?") : component);
    return where + ": " + typeName + "." + method;
}

NamedCall::Result NamedCall::call(ReadContext& paths, const Json& value) const {
    // Status starts as Failed, so the early returns below only need to fill in the error.
    Result r;
    if (!targetAlive()) {
        r.status = Status::TargetGone;
        return r;
    }
    Component* c = resolve();
    if (!c) {
        r.error = target ? "'" + target->name() + "' has no " +
                               (component.empty() ? "component with it" : component)
                         : "its target is gone";
        return r;
    }
    const TypeInfo* t = c->typeInfo();
    const Json& given = arg.is_null() ? value : arg;
    // Tries the argument count first, then the name alone. A slider passing 0.5 to a method
    // without parameters therefore still calls it, and the value is dropped.
    const MethodInfo* m = t ? t->method(method, given.is_null() ? 0 : 1) : nullptr;
    if (!m && t) m = t->method(method);
    if (!m) {
        r.error = "no method '" + method + "' on " + (t ? t->name : std::string("this component"));
        return r;
    }
    if (m->arity == 1 && given.is_null()) {
        r.error = t->name + "." + method + " needs an argument";
        return r;
    }
    // Only a fixed argument is refused here; a value given at the call may be ignored.
    if (m->arity == 0 && !arg.is_null()) {
        r.error = t->name + "." + method + " takes no argument";
        return r;
    }
    try {
        BoundArgument ctx(*this, paths);
        r.value = m->call(*c, m->arity == 1 ? given : Json(nullptr), ctx);
        r.status = Status::Called;
    } catch (const std::exception& e) {
        r.error = e.what();
    } catch (...) {
        r.error = "an exception that is not a std::exception";
    }
    return r;
}

NamedCall::Result NamedCall::call(const Json& value) const {
    EnginePaths paths;
    return call(paths, value);
}

bool NamedCall::invoke(const char* what, ReadContext& paths, const Json& value) const {
    Result r = call(paths, value);
    // The flag is set before logging and is not reset here, so a call repeated each frame logs one
    // failure.
    if (r.status == Status::Failed && !reported_) {
        reported_ = true;
        log::error(std::string(what) + " " + label() + " failed: " + r.error);
    }
    return r.status == Status::Called;
}

bool NamedCall::invoke(const char* what, const Json& value) const {
    EnginePaths paths;
    return invoke(what, paths, value);
}

}  // namespace engine
