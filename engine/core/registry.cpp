#include "engine/core/registry.h"

#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/named_call.h"
#include "engine/core/node.h"

namespace engine {

TypeRegistry& registry() {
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
    std::size_t given = args.is_array() ? args.size() : (args.is_null() ? 0 : 1);
    const MethodInfo* m = t ? t->method(method, static_cast<int>(given)) : nullptr;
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
    std::vector<std::function<void()>> restores;
    for (auto& [n, s] : statics_)
        if (s.save) restores.push_back(s.save());
    return [restores = std::move(restores)] {
        for (auto& r : restores) r();
    };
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

// --- codecs -------------------------------------------------------------------------------

std::string describeJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return j.get<bool>() ? "true" : "false";
        case Json::value_t::string: {
            std::string s = j.get<std::string>();
            if (s.size() > 40) s = s.substr(0, 40) + "...";
            return "the string \"" + s + "\"";
        }
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "the number " + j.dump();
        case Json::value_t::array:
            return "a list of " + std::to_string(j.size());
        case Json::value_t::object:
            return "an object";
        default:
            return "a value";
    }
}

std::string registeredTypeName(std::type_index type) {
    const TypeInfo* t = registry().find(type);
    return t ? t->name : "component";
}

Component* findComponentOfType(Node& node, std::type_index type) {
    const TypeInfo* t = registry().find(type);
    if (!t) return nullptr;
    for (auto& c : node.components())
        if (t->isInstance(*c)) return c.get();
    return nullptr;
}

namespace detail {
void readFloats(const Json& j, float* out, int n, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) != n)
        throw ValueError(std::string("expected ") + what + ", found " + describeJson(j));
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number())
            throw ValueError(std::string("expected ") + what + ", item " + std::to_string(i) +
                             " is " + describeJson(j[i]));
        out[i] = toFloating<float>(j[i], std::string(what) + ", item " + std::to_string(i));
    }
}
}  // namespace detail

void Codec<Color>::read(const Json& j, Color& v, ReadContext&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = false;
        if (s.size() == 7 && s[0] == '#')
            ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) == 3;
        else if (s.size() == 9 && s[0] == '#')
            ok = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a) == 4;
        if (!ok)
            throw ValueError("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " +
                             describeJson(j));
        v = Color(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
        return;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float f[4] = {1, 1, 1, 1};
        detail::readFloats(j, f, static_cast<int>(j.size()), "a colour [r, g, b, a] in 0..1");
        v = Color(f[0], f[1], f[2], f[3]);
        return;
    }
    throw ValueError("expected a colour [r, g, b, a] or \"#RRGGBBAA\", found " + describeJson(j));
}

void Codec<Handle<Node>>::read(const Json& j, Handle<Node>& v, ReadContext& ctx) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string()) throw ValueError("expected a node path, found " + describeJson(j));
    Node* n = ctx.findNode(j.get<std::string>());
    if (!n) throw ValueError("expected a node path, no node at '" + j.get<std::string>() + "'");
    v = n;
}

Json Codec<Handle<Node>>::write(const Handle<Node>& v, const WriteContext& w) {
    return v ? Json(w.pathOf(v.get())) : Json(nullptr);
}

void Codec<Handle<Node>>::remap(Handle<Node>& v, const RemapTable& r) {
    if (!v) return;
    auto it = r.find(static_cast<const Object*>(v.get()));
    if (it != r.end()) v = static_cast<Node*>(it->second);
}

namespace {
template <class R, class F>
void readResource(const Json& j, std::shared_ptr<R>& v, const char* what, F get) {
    if (j.is_null()) {
        v = nullptr;
        return;
    }
    if (!j.is_string())
        throw ValueError(std::string("expected ") + what + ", found " + describeJson(j));
    auto r = get(j.get<std::string>());
    if (!r)
        throw ValueError(std::string("expected ") + what + ", none named '" + j.get<std::string>() +
                         "'");
    v = std::move(r);
}
}  // namespace

void Codec<std::shared_ptr<Sprite>>::read(const Json& j, std::shared_ptr<Sprite>& v,
                                          ReadContext& ctx) {
    readResource(j, v, "a sprite name", [&](const std::string& n) { return ctx.sprite(n); });
}
void Codec<std::shared_ptr<AudioClip>>::read(const Json& j, std::shared_ptr<AudioClip>& v,
                                             ReadContext& ctx) {
    readResource(j, v, "an audio clip name", [&](const std::string& n) { return ctx.clip(n); });
}
void Codec<std::shared_ptr<Template>>::read(const Json& j, std::shared_ptr<Template>& v,
                                            ReadContext& ctx) {
    readResource(j, v, "a template path", [&](const std::string& n) { return ctx.templ(n); });
}

}  // namespace engine
