/*
 * Finds component types, their settings and methods, and named static values, then runs the
 * functions stored with them to move data in and out as JSON. A component leads to its `TypeInfo`
 * through `typeInfo()`, and the entries found there do the typed work behind a plain `Component&`.
 * Failed lookups give null, `call` throws on a bad method or argument count, and `tryCall` answers
 * false when there is no method to run.
 */
#include "engine/core/registry.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/named_call.h"
#include "engine/core/node.h"

namespace engine {

template <class... Args>
Json JsonFunction<Args...>::operator()(Args... args) const {
    // Stays null when `fill_` writes nothing, which is how a void method's result comes out.
    Json out;
    fill_(out, std::forward<Args>(args)...);
    return out;
}

// The call operator is defined only in this file, so each signature used elsewhere needs its
// instantiation here or it will not link.
template class JsonFunction<const Component&, const WriteContext&>;
template class JsonFunction<Component&, const Json&, ReadContext&>;
template class JsonFunction<const WriteContext&>;

TypeRegistry& registry() {
    // Built on first use, so code running during static initialisation can already register types.
    static TypeRegistry r;
    return r;
}

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

const MethodInfo* TypeInfo::method(std::string_view n, int arity) const {
    for (auto& m : methods)
        if (m.name == n && m.arity == arity) return &m;
    return nullptr;
}

// The map's `std::less<>` lets a `string_view` be looked up without building a string.
const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::unique_ptr<Component> TypeRegistry::create(std::string_view name) const {
    const TypeInfo* t = find(name);
    if (!t || !t->create) return nullptr;
    return t->create();
}

std::vector<std::string> TypeRegistry::typeNames() const {
    std::vector<std::string> out;
    for (auto& [n, t] : byName_) out.push_back(n);
    return out;
}

Json TypeRegistry::call(Component& c, std::string_view method, const Json& args,
                        ReadContext& ctx) const {
    const TypeInfo* t = c.typeInfo();
    // An array counts its elements, null is none and any other value is one: `[5]` and `5` both
    // give 1, `[]` gives 0.
    std::size_t given = args.is_array() ? args.size() : (args.is_null() ? 0 : 1);
    const MethodInfo* m = t ? t->method(method, static_cast<int>(given)) : nullptr;
    // Falls back to the name alone so that a wrong count gets its own message: `[1, 2]` for a
    // one-argument method reports 2 given, not an unknown method.
    if (!m && t) m = t->method(method);
    if (!m)
        throw ValueError("no method '" + std::string(method) + "' on " +
                         (t ? t->name : std::string("this component")));
    Json arg = nullptr;
    if (args.is_array() && !args.empty())
        arg = args[0];
    else if (!args.is_array() && !args.is_null())
        arg = args;
    if (static_cast<int>(given) != m->arity)
        throw ValueError(t->name + "." + std::string(method) + " takes " +
                         std::to_string(m->arity) + " argument(s), " + std::to_string(given) +
                         " given");
    // `t` cannot be null here, since `m` was found through it.
    return m->call(c, arg, ctx);
}

Node* EnginePaths::findNode(std::string_view path) {
    Engine* e = Engine::current();
    return e ? e->findNode(path) : nullptr;
}

bool TypeRegistry::tryCall(Component& c, std::string_view method) const {
    const TypeInfo* t = c.typeInfo();
    if (!t || !t->method(method, 0)) return false;
    NamedCall call;
    call.receiver = &c;
    call.method = std::string(method);
    return call.invoke("call");
}

const StaticInfo* TypeRegistry::findStatic(std::string_view name) const {
    auto it = statics_.find(name);
    return it == statics_.end() ? nullptr : &it->second;
}

std::vector<std::string> TypeRegistry::staticNames() const {
    std::vector<std::string> out;
    for (auto& [n, s] : statics_) out.push_back(n);
    return out;
}

void TypeRegistry::resetStatics() {
    for (auto& [n, s] : statics_) s.reset();
}

std::function<void()> TypeRegistry::saveStatics() const {
    // Each entry holds its own copy of a value, so the result can be called more than once;
    // statics registered later are not covered.
    std::vector<std::function<void()>> restores;
    for (auto& [n, s] : statics_)
        if (s.save) restores.push_back(s.save());
    return [restores = std::move(restores)] {
        for (auto& r : restores) r();
    };
}

FieldInfo memberField(std::string name, const ValueCodec& codec, FieldAccess access) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = codec.name();
    // The lambdas keep this pointer, so the codec must outlive the entry.
    const ValueCodec* c = &codec;
    f.get = [c, access](Json& out, const Component& comp, const WriteContext& w) {
        c->write(access.at(comp), w, out);
    };
    f.set = [c, access](Component& comp, const Json& j, ReadContext& r) {
        c->read(j, access.at(comp), r);
    };
    f.copy = [c, access](Component& dst, const Component& src, const RemapTable& remap) {
        void* d = access.at(dst);
        c->assign(d, access.at(src));
        // Must follow the assignment, which would otherwise overwrite the remapped references with
        // those of the source.
        c->remap(d, remap);
    };
    return f;
}

void copyFields(Component& dst, const Component& src, const RemapTable& remap) {
    const TypeInfo* t = src.typeInfo();
    if (!t) return;
    for (auto& f : t->fields)
        if (f.copy) f.copy(dst, src, remap);
}

// --- contexts -----------------------------------------------------------------------------

// ReadContext's sprites, clips and templates come from the resources (engine/assets/).

std::string WriteContext::pathOf(const Node* node) const {
    Engine* e = Engine::current();
    return e ? e->pathOf(node) : node->path();
}

}  // namespace engine
