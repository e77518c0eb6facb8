// How the values of settings cross the registry, without the JSON library.
//
// A component's `describe` names its settings; what reads them from a scene file and writes
// them back is a `ValueCodec`, one object per value type, found through `ValueCodecFor<V>`:
//
//   numbers, bools, strings, vectors, colours, node paths, sprites, clips, templates
//                      compiled once in engine/core/value_codecs.cpp;
//   enums              by name or value, from the `enumTable(E*)` found by argument-dependent
//                      lookup (see codecs.h), read by one compiled `EnumValueCodec`;
//   lists, settings that may be left out (std::optional), references to components
//                      a compiled codec given the few typed steps it cannot know;
//   a type with its own `Codec<V>` (codecs.h)
//                      declares `template <> struct ValueCodecFor<V> : CompiledCodec<V> {};`
//                      beside the type and `template struct CompiledCodec<V>;` in its .cpp.
//
// So a file that only describes its settings parses the declaration of JSON alone, never the
// library: what reads a value is compiled once, in the engine.
#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/object.h"

namespace engine {

using Json = nlohmann::json;

// What a setting could not read: the message says what was expected.
struct ValueError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Sprite;
class AudioClip;
class Template;

// Resolves the references of one file (or of the driver's paths).
class ReadContext {
  public:
    virtual ~ReadContext() = default;
    virtual Node* findNode(std::string_view path) = 0;  // nullptr when absent
    // By default the running engine's resources (defined in engine/assets/read_context.cpp).
    virtual std::shared_ptr<Sprite> sprite(std::string_view name);
    virtual std::shared_ptr<AudioClip> clip(std::string_view name);
    virtual std::shared_ptr<Template> templ(std::string_view path);
};

// For values that hold no references (node keys, tweened fields): every path reads as absent.
class NoPaths : public ReadContext {
  public:
    Node* findNode(std::string_view) override { return nullptr; }
};

// Paths as the running engine resolves them (the current scene, then the keep-alive one).
class EnginePaths : public ReadContext {
  public:
    Node* findNode(std::string_view path) override;
};

// Writes references back as paths.
class WriteContext {
  public:
    virtual ~WriteContext() = default;
    virtual std::string pathOf(const Node* node) const;  // default: the engine's path
};

// Old object → new object, for the references of a copied subtree.
using RemapTable = std::unordered_map<const Object*, Object*>;

// The names of an enum's values: {{"Sequence", 0}, {"Placing", 1}}.
using EnumTable = std::vector<std::pair<std::string, int>>;

// Reads and writes one C++ type, handed over by address (a `V*` for the codec of `V`).
class ValueCodec {
  public:
    virtual ~ValueCodec() = default;
    virtual std::string name() const = 0;  // for messages: "bool", "list of Node", ...
    // Throws ValueError saying what was expected.
    virtual void read(const Json& j, void* value, ReadContext& ctx) const = 0;
    virtual void write(const void* value, const WriteContext& w, Json& out) const = 0;
    virtual void assign(void* value, const void* from) const = 0;  // value = from
    // References inside a copied subtree point to the copies.
    virtual void remap(void*, const RemapTable&) const {}
};

// How a type is read and written in terms of JSON (codecs.h); the library is needed to use one.
template <class T, class Enable = void>
struct Codec;

// A Codec of a type that holds no references: copying it needs no remapping.
template <class T>
struct PlainCodec {
    static void remap(T&, const RemapTable&) {}
};

// `static const ValueCodec& get()`: the codec of V. Not defined for a type nobody reads.
template <class V, class Enable = void>
struct ValueCodecFor;

// A codec compiled in one engine file, from the type's `Codec<V>` (codecs.h defines `get`).
template <class V>
struct CompiledCodec {
    static const ValueCodec& get();
};

template <>
struct ValueCodecFor<bool> : CompiledCodec<bool> {};
template <class T>
struct ValueCodecFor<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
    : CompiledCodec<T> {};
template <>
struct ValueCodecFor<float> : CompiledCodec<float> {};
template <>
struct ValueCodecFor<double> : CompiledCodec<double> {};
template <>
struct ValueCodecFor<std::string> : CompiledCodec<std::string> {};
template <>
struct ValueCodecFor<glm::vec2> : CompiledCodec<glm::vec2> {};
template <>
struct ValueCodecFor<glm::vec3> : CompiledCodec<glm::vec3> {};
template <>
struct ValueCodecFor<Color> : CompiledCodec<Color> {};
template <>
struct ValueCodecFor<Handle<Node>> : CompiledCodec<Handle<Node>> {};
template <>
struct ValueCodecFor<std::shared_ptr<Sprite>> : CompiledCodec<std::shared_ptr<Sprite>> {};
template <>
struct ValueCodecFor<std::shared_ptr<AudioClip>> : CompiledCodec<std::shared_ptr<AudioClip>> {};
template <>
struct ValueCodecFor<std::shared_ptr<Template>> : CompiledCodec<std::shared_ptr<Template>> {};

// Compiled in engine/core/value_codecs.cpp, nowhere else.
extern template struct CompiledCodec<bool>;
extern template struct CompiledCodec<signed char>;
extern template struct CompiledCodec<unsigned char>;
extern template struct CompiledCodec<short>;
extern template struct CompiledCodec<unsigned short>;
extern template struct CompiledCodec<int>;
extern template struct CompiledCodec<unsigned>;
extern template struct CompiledCodec<long>;
extern template struct CompiledCodec<unsigned long>;
extern template struct CompiledCodec<long long>;
extern template struct CompiledCodec<unsigned long long>;
extern template struct CompiledCodec<float>;
extern template struct CompiledCodec<double>;
extern template struct CompiledCodec<std::string>;
extern template struct CompiledCodec<glm::vec2>;
extern template struct CompiledCodec<glm::vec3>;
extern template struct CompiledCodec<Color>;
extern template struct CompiledCodec<Handle<Node>>;
extern template struct CompiledCodec<std::shared_ptr<Sprite>>;
extern template struct CompiledCodec<std::shared_ptr<AudioClip>>;
extern template struct CompiledCodec<std::shared_ptr<Template>>;

// An enum by the names of its table, or by number.
class EnumValueCodec final : public ValueCodec {
  public:
    using Load = int (*)(const void* value);
    using Store = void (*)(void* value, int number);
    EnumValueCodec(const EnumTable& table, Load load, Store store)
        : table_(table), load_(load), store_(store) {}
    std::string name() const override;  // "one of Sequence Placing"
    void read(const Json& j, void* value, ReadContext& ctx) const override;
    void write(const void* value, const WriteContext& w, Json& out) const override;
    void assign(void* value, const void* from) const override { store_(value, load_(from)); }

  private:
    const EnumTable& table_;
    Load load_;
    Store store_;
};

template <class E>
struct ValueCodecFor<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const ValueCodec& get() {
        static const EnumValueCodec codec(
            enumTable(static_cast<E*>(nullptr)),
            [](const void* v) { return static_cast<int>(*static_cast<const E*>(v)); },
            [](void* v, int n) { *static_cast<E*>(v) = static_cast<E>(n); });
        return codec;
    }
};

// A list of items of one codec; a bad item names its index.
class ListValueCodec final : public ValueCodec {
  public:
    // Reads item i of the file's list into `item`.
    using ReadItem = void (*)(const void* reading, void* item, std::size_t i);
    // What only the list's own type can do.
    struct Steps {
        std::size_t (*size)(const void* list);
        void* (*item)(void* list, std::size_t i);
        void (*assign)(void* list, const void* from);
        // Reads n items into a fresh list, then puts it in place of the old one.
        void (*replace)(void* list, std::size_t n, ReadItem read, const void* reading);
    };
    template <class T>
    static Steps stepsFor() {
        using List = std::vector<T>;
        static_assert(!std::is_same_v<T, bool>, "a list of bools has no addressable items");
        return {[](const void* l) { return static_cast<const List*>(l)->size(); },
                [](void* l, std::size_t i) -> void* { return &(*static_cast<List*>(l))[i]; },
                [](void* l, const void* from) {
                    *static_cast<List*>(l) = *static_cast<const List*>(from);
                },
                [](void* l, std::size_t n, ReadItem read, const void* reading) {
                    List out(n);
                    for (std::size_t i = 0; i < n; ++i) read(reading, &out[i], i);
                    *static_cast<List*>(l) = std::move(out);
                }};
    }
    ListValueCodec(const ValueCodec& item, Steps steps) : item_(item), steps_(steps) {}
    std::string name() const override;  // "list of " the item's name
    void read(const Json& j, void* value, ReadContext& ctx) const override;
    void write(const void* value, const WriteContext& w, Json& out) const override;
    void assign(void* value, const void* from) const override { steps_.assign(value, from); }
    void remap(void* value, const RemapTable& r) const override;

  private:
    const ValueCodec& item_;
    Steps steps_;
};

template <class T>
struct ValueCodecFor<std::vector<T>> {
    static const ValueCodec& get() {
        static const ListValueCodec codec(ValueCodecFor<T>::get(), ListValueCodec::stepsFor<T>());
        return codec;
    }
};

// A setting that may be left out: null (or absent) in a file is "not given"; given, it reads
// over the value it had (or a default one).
class OptionalValueCodec final : public ValueCodec {
  public:
    using ReadValue = void (*)(const void* reading, void* value);
    struct Steps {
        const void* (*value)(const void* optional);  // nullptr when not given
        void (*reset)(void* optional);
        void (*assign)(void* optional, const void* from);
        // Reads into a copy of the value (or a default one), then gives the optional that.
        void (*update)(void* optional, ReadValue read, const void* reading);
    };
    template <class T>
    static Steps stepsFor() {
        using Opt = std::optional<T>;
        return {[](const void* o) -> const void* {
                    auto& opt = *static_cast<const Opt*>(o);
                    return opt ? &*opt : nullptr;
                },
                [](void* o) { static_cast<Opt*>(o)->reset(); },
                [](void* o, const void* from) {
                    *static_cast<Opt*>(o) = *static_cast<const Opt*>(from);
                },
                [](void* o, ReadValue read, const void* reading) {
                    auto& opt = *static_cast<Opt*>(o);
                    T value = opt.value_or(T{});
                    read(reading, &value);
                    opt = std::move(value);
                }};
    }
    OptionalValueCodec(const ValueCodec& value, Steps steps) : value_(value), steps_(steps) {}
    std::string name() const override { return value_.name(); }
    void read(const Json& j, void* value, ReadContext& ctx) const override;
    void write(const void* value, const WriteContext& w, Json& out) const override;
    void assign(void* value, const void* from) const override { steps_.assign(value, from); }
    void remap(void* value, const RemapTable& r) const override;

  private:
    const ValueCodec& value_;
    Steps steps_;
};

template <class T>
struct ValueCodecFor<std::optional<T>> {
    static const ValueCodec& get() {
        static const OptionalValueCodec codec(ValueCodecFor<T>::get(),
                                              OptionalValueCodec::stepsFor<T>());
        return codec;
    }
};

// A reference to a component: the path of its node in the file.
class ComponentRefCodec final : public ValueCodec {
  public:
    struct Steps {
        std::type_index type;                       // the component class, for messages
        Component* (*load)(const void* handle);     // nullptr when empty
        void (*store)(void* handle, Component* c);  // c is of the type (or nullptr)
        void (*assign)(void* handle, const void* from);
        Component* (*find)(const Node& node);  // the node's component of the type
    };
    template <class C>
    static Steps stepsFor() {
        return {typeid(C),
                [](const void* h) -> Component* { return static_cast<const Handle<C>*>(h)->get(); },
                [](void* h, Component* c) { *static_cast<Handle<C>*>(h) = static_cast<C*>(c); },
                [](void* h, const void* from) {
                    *static_cast<Handle<C>*>(h) = *static_cast<const Handle<C>*>(from);
                },
                [](const Node& n) -> Component* { return n.template getComponent<C>(); }};
    }
    explicit ComponentRefCodec(Steps steps) : steps_(steps) {}
    std::string name() const override;  // "path to a node with Button"
    void read(const Json& j, void* value, ReadContext& ctx) const override;
    void write(const void* value, const WriteContext& w, Json& out) const override;
    void assign(void* value, const void* from) const override { steps_.assign(value, from); }
    void remap(void* value, const RemapTable& r) const override;

  private:
    Steps steps_;
};

template <class C>
struct ValueCodecFor<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static const ValueCodec& get() {
        static const ComponentRefCodec codec(ComponentRefCodec::stepsFor<C>());
        return codec;
    }
};

}  // namespace engine
