// The codecs of the field interface (value_codec.h), compiled here once for every component.
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/codecs.h"
#include "engine/core/registry.h"

namespace engine {

// These lines pair with the `extern template` declarations in value_codec.h, and the two lists
// must stay in step. A type declared there without its line here leaves `CompiledCodec<V>::get`
// undefined at link time wherever it is used.
template struct CompiledCodec<bool>;
template struct CompiledCodec<signed char>;
template struct CompiledCodec<unsigned char>;
template struct CompiledCodec<short>;
template struct CompiledCodec<unsigned short>;
template struct CompiledCodec<int>;
template struct CompiledCodec<unsigned>;
template struct CompiledCodec<long>;
template struct CompiledCodec<unsigned long>;
template struct CompiledCodec<long long>;
template struct CompiledCodec<unsigned long long>;
template struct CompiledCodec<float>;
template struct CompiledCodec<double>;
template struct CompiledCodec<std::string>;
template struct CompiledCodec<glm::vec2>;
template struct CompiledCodec<glm::vec3>;
template struct CompiledCodec<Color>;
template struct CompiledCodec<Handle<Node>>;
template struct CompiledCodec<std::shared_ptr<Sprite>>;
template struct CompiledCodec<std::shared_ptr<AudioClip>>;
template struct CompiledCodec<std::shared_ptr<Template>>;

// Supplies the "found ..." half of the reading errors, so each kind of value is worded to follow
// that word.
std::string describeJson(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return j.get<bool>() ? "true" : "false";
        case Json::value_t::string: {
            std::string s = j.get<std::string>();
            // The limit counts bytes and keeps messages short: a string of 50 bytes shows its
            // first 40 and then "...".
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

// Used only to word messages, so a type that was never registered gets the general word instead of
// an error.
std::string registeredTypeName(std::type_index type) {
    const TypeInfo* t = registry().find(type);
    return t ? t->name : "component";
}

namespace detail {
// Demands exactly `n` numbers. Items are stored one by one, so when item 2 is bad, items 0 and 1
// of `out` are already overwritten. Pass a scratch array, as `Codec<Color>::read` does, if the old
// value must survive an error.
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

// Takes hex text or a list of numbers. "#FF8000" gives r = 255/255 = 1, g = 128/255 = about 0.502,
// b = 0, and alpha stays at 255/255 = 1. `v` is assigned only after the whole input was read, so a
// refused colour leaves the old one.
void Codec<Color>::read(const Json& j, Color& v, ReadContext&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = false;
        // The length decides whether alpha is expected: 7 characters hold three pairs of digits, 9
        // hold four. The count returned by `sscanf` must match, so a pair that does not start as
        // hex is refused.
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
        // With three items the fourth keeps its 1, which makes the colour opaque.
        float f[4] = {1, 1, 1, 1};
        detail::readFloats(j, f, static_cast<int>(j.size()), "a colour [r, g, b, a] in 0..1");
        v = Color(f[0], f[1], f[2], f[3]);
        return;
    }
    throw ValueError("expected a colour [r, g, b, a] or \"#RRGGBBAA\", found " + describeJson(j));
}

// Null empties the reference on purpose, while a path that leads nowhere is an error, so a
// mistyped path cannot pass for "no node". What a path means is up to `ctx`; with `NoPaths` every
// string is refused.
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

// An empty handle becomes null, which `read` turns back into an empty handle.
Json Codec<Handle<Node>>::write(const Handle<Node>& v, const WriteContext& w) {
    return v ? Json(w.pathOf(v.get())) : Json(nullptr);
}

// A node missing from the table lies outside the copied subtree, so the reference goes on pointing
// at the original.
void Codec<Handle<Node>>::remap(Handle<Node>& v, const RemapTable& r) {
    if (!v) return;
    // The table is keyed by `Object` address, so the pointer is converted to that base before the
    // lookup.
    auto it = r.find(static_cast<const Object*>(v.get()));
    if (it != r.end()) v = static_cast<Node*>(it->second);
}

namespace {
// Shared by the sprite, clip and template codecs, which differ only in the wording and in the
// `get` that looks a name up. An empty result from `get` means the name is unknown. `v` changes
// only on null or on success.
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

// --- enums ---------------------------------------------------------------------------------

std::string EnumValueCodec::name() const {
    std::string s = "one of";
    for (auto& [n, v] : table_) s += " " + n;
    return s;
}

// A string must equal a name exactly, and an integer must be the number of some entry. A number
// written as 1.0 is a float to the JSON library and is refused.
void EnumValueCodec::read(const Json& j, void* value, ReadContext&) const {
    for (auto& [n, val] : table_) {
        if ((j.is_string() && j.get<std::string>() == n) ||
            (j.is_number_integer() && j.get<int>() == val)) {
            store_(value, val);
            return;
        }
    }
    throw ValueError("expected " + name() + " (or its number), found " + describeJson(j));
}

// If two names share a number, the first in the table is written. A value with no entry goes out
// as its bare number.
void EnumValueCodec::write(const void* value, const WriteContext&, Json& out) const {
    const int number = load_(value);
    for (auto& [n, val] : table_) {
        if (val == number) {
            out = n;
            return;
        }
    }
    out = number;
}

// --- lists ---------------------------------------------------------------------------------

std::string ListValueCodec::name() const {
    return "list of " + item_.name();
}

namespace {
// The functions in `Steps` are plain pointers and cannot capture, so the arguments of `read`
// travel through `replace` as one `void*`. It holds references, so it must not outlive that call.
struct ListReading {
    const Json& list;
    const ValueCodec& item;
    ReadContext& ctx;
};
}  // namespace

void ListValueCodec::read(const Json& j, void* value, ReadContext& ctx) const {
    if (!j.is_array()) throw ValueError("expected a list, found " + describeJson(j));
    const ListReading reading{j, item_, ctx};
    // `replace` fills a fresh list first, so an item that throws leaves the old list whole.
    steps_.replace(
        value, j.size(),
        [](const void* r, void* item, std::size_t i) {
            const auto& in = *static_cast<const ListReading*>(r);
            try {
                in.item.read(in.list[i], item, in.ctx);
            } catch (const ValueError& e) {
                // Nested lists each add their own index, giving messages such as "item 2: item 0:
                // expected ...".
                throw ValueError("item " + std::to_string(i) + ": " + e.what());
            }
        },
        &reading);
}

void ListValueCodec::write(const void* value, const WriteContext& w, Json& out) const {
    // Set before the loop so that an empty list is written as [] and not as null.
    out = Json::array();
    void* list = const_cast<void*>(value);  // items are only read
    for (std::size_t i = 0, n = steps_.size(value); i < n; ++i) {
        Json item;
        item_.write(steps_.item(list, i), w, item);
        out.push_back(std::move(item));
    }
}

void ListValueCodec::remap(void* value, const RemapTable& r) const {
    for (std::size_t i = 0, n = steps_.size(value); i < n; ++i)
        item_.remap(steps_.item(value, i), r);
}

// --- settings that may be left out ----------------------------------------------------------

namespace {
// Plays the part of `ListReading` for the one value of an optional, and is likewise valid only
// during the `update` call.
struct ValueReading {
    const Json& j;
    const ValueCodec& value;
    ReadContext& ctx;
};
}  // namespace

void OptionalValueCodec::read(const Json& j, void* value, ReadContext& ctx) const {
    if (j.is_null()) {
        steps_.reset(value);
        return;
    }
    const ValueReading reading{j, value_, ctx};
    // `update` works on a copy, so a value that fails to read leaves the optional as it was.
    steps_.update(
        value,
        [](const void* r, void* v) {
            const auto& in = *static_cast<const ValueReading*>(r);
            in.value.read(in.j, v, in.ctx);
        },
        &reading);
}

// "Not given" is written as null, which `read` takes as a reset, so the state survives a round
// trip.
void OptionalValueCodec::write(const void* value, const WriteContext& w, Json& out) const {
    if (const void* given = steps_.value(value))
        value_.write(given, w, out);
    else
        out = nullptr;
}

void OptionalValueCodec::remap(void* value, const RemapTable& r) const {
    // The cast only undoes the const of the `value` step: here the optional itself came in as
    // mutable. One that is not given has nothing to remap.
    if (const void* given = steps_.value(value)) value_.remap(const_cast<void*>(given), r);
}

// --- references to components ---------------------------------------------------------------

std::string ComponentRefCodec::name() const {
    return "path to a node with " + registeredTypeName(steps_.type);
}

// Reads the node path into a local handle first, and stores only once the component is found, so
// an error leaves the old reference. Getting here with `n` set means `j` was a string, which the
// message below relies on.
void ComponentRefCodec::read(const Json& j, void* value, ReadContext& ctx) const {
    Handle<Node> n;
    Codec<Handle<Node>>::read(j, n, ctx);
    if (!n) {
        steps_.store(value, nullptr);
        return;
    }
    Component* c = steps_.find(*n);
    if (!c)
        throw ValueError("expected a node with " + registeredTypeName(steps_.type) + " at '" +
                         j.get<std::string>() + "', it has none");
    steps_.store(value, c);
}

// Only the node's path is written; the component's type is not, since the field's own type
// supplies it when read back.
void ComponentRefCodec::write(const void* value, const WriteContext& w, Json& out) const {
    const Component* c = steps_.load(value);
    out = c ? Json(w.pathOf(c->node())) : Json(nullptr);
}

// The key is the component itself, not its node, so a table must list copied components as well
// for these references to follow. `store` casts to the field's class without a check, so an entry
// must map a component to one of the same type.
void ComponentRefCodec::remap(void* value, const RemapTable& r) const {
    const Component* c = steps_.load(value);
    if (!c) return;
    auto it = r.find(static_cast<const Object*>(c));
    if (it != r.end()) steps_.store(value, static_cast<Component*>(it->second));
}

}  // namespace engine
