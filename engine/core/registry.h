// The type registry: component types by name, their settings and their named methods.
//
// Each component class lists what it exposes in one static function:
//
//   static void describe(TypeBuilder<DragManager>& t) {
//       t.field("isrotaion", &DragManager::resetsRotation);             // a setting, read from
//       files t.property("SetObjs", &GameController::getSetObjs, &GameController::setSetObjs);
//       t.method("RemovingItem", &DragManager::RemovingItem);      // callable by name
//   }
//   registry().add<DragManager>("DragManager");
//
// Values cross the registry as JSON: scene files, the scripted driver, button bindings and timed
// calls all use it. A setting's type decides how JSON is read (see value_codec.h): numbers,
// bools, strings, colours, vectors, enums by name or value, lists, and references to nodes,
// components, sprites, audio clips and templates (read as paths, written back as paths). Fields
// (not properties) are also what instantiating a node copies. What reads and writes a value is
// compiled in the engine, so this header and a `describe` know JSON only by its declaration.
//
// Static values of the game (`GlobalValues.isLevelSelected`) are registered beside the types,
// with the value they had at registration, so a relaunch can put every one back.
#pragma once

#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/assert.h"
#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/value_codec.h"

namespace engine {

// A function whose result is JSON, made where JSON is only declared: it fills the result in
// (null until then), and calling it returns that (defined in registry.cpp).
template <class... Args>
class JsonFunction {
  public:
    using Fill = std::function<void(Json& out, Args...)>;
    JsonFunction() = default;
    template <class F>
    requires std::is_invocable_v<F&, Json&, Args...> JsonFunction(F fill)
        : fill_(std::move(fill)) {}
    Json operator()(Args... args) const;
    explicit operator bool() const { return static_cast<bool>(fill_); }

  private:
    Fill fill_;
};

// Where a field lives in its component: the member pointer kept as bytes, and a function made
// once for each class and value type (not for each field) that finds it.
class FieldAccess {
  public:
    template <class T, class V, class C>
    static FieldAccess of(V C::*member) {
        static_assert(std::is_base_of_v<C, T> && sizeof(member) <= sizeof(member_));
        FieldAccess a;
        std::memcpy(a.member_, &member, sizeof(member));
        a.at_ = [](Component& c, const unsigned char* bytes) -> void* {
            V C::*m;
            std::memcpy(&m, bytes, sizeof(m));
            return &(static_cast<T&>(c).*m);
        };
        return a;
    }
    void* at(Component& c) const { return at_(c, member_); }
    const void* at(const Component& c) const { return at_(const_cast<Component&>(c), member_); }

  private:
    void* (*at_)(Component&, const unsigned char*) = nullptr;
    alignas(std::max_align_t) unsigned char member_[2 * sizeof(void*)] = {};
};

struct FieldInfo {
    std::string name;
    std::string typeName;  // for messages: "bool", "int", "list of Node", ...
    bool isProperty = false;
    bool readOnly = false;
    JsonFunction<const Component&, const WriteContext&> get;
    std::function<void(Component&, const Json&, ReadContext&)> set;  // empty when read-only
    // Copies the value from one instance to another, remapping references (fields only).
    std::function<void(Component&, const Component&, const RemapTable&)> copy;
};

struct MethodInfo {
    std::string name;
    int arity = 0;  // 0 or 1
    JsonFunction<Component&, const Json& /*arg*/, ReadContext&> call;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // empty for abstract types
    std::function<bool(const Component&)> isInstance;    // of this type or derived from it
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;

    const FieldInfo* field(std::string_view n) const;
    const MethodInfo* method(std::string_view n) const;             // the first of that name
    const MethodInfo* method(std::string_view n, int arity) const;  // an overload by arity
};

// The numbers a static may hold, both ends included: what the rest of the game can bear (a
// count that sizes a grid, say), beyond the range of its type.
struct StaticRange {
    double min = 0, max = 0;
};

struct StaticInfo {
    std::string name;  // "Class.field"
    JsonFunction<const WriteContext&> get;
    std::function<void(const Json&, ReadContext&)> set;
    std::function<void()> reset;
    std::function<std::function<void()>()> save;  // keeps the value; the result puts it back
    std::optional<StaticRange> range;             // none: any value of its type
};

template <class T>
class TypeBuilder;

class TypeRegistry {
  public:
    template <class T>
    TypeInfo& add(std::string name);

    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index type) const;
    template <class T>
    const TypeInfo* find() const {
        return find(std::type_index(typeid(T)));
    }
    std::unique_ptr<Component> create(std::string_view name) const;
    std::vector<std::string> typeNames() const;

    // Calls a named method; throws ValueError when the method is unknown or its argument does
    // not read. `args` is a JSON array (or null for none).
    Json call(Component& c, std::string_view method, const Json& args, ReadContext& ctx) const;
    // Calls a named method with no argument if it exists; returns false otherwise. A method
    // that throws is logged (see named_call.h) and never unwinds the caller.
    bool tryCall(Component& c, std::string_view method) const;

    template <class T>
    void addStatic(std::string name, T* variable, std::optional<StaticRange> range = {});
    const StaticInfo* findStatic(std::string_view name) const;
    std::vector<std::string> staticNames() const;
    void resetStatics();  // every static value back to its registration value
    // Every static value as it is now; calling the result puts them all back.
    std::function<void()> saveStatics() const;

  private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::map<std::string, StaticInfo, std::less<>> statics_;
};

TypeRegistry& registry();

// A field's entry: read, written and copied by its codec, at the place `access` finds.
FieldInfo memberField(std::string name, const ValueCodec& codec, FieldAccess access);

// Every field of `src` onto `dst` (same type), references remapped.
void copyFields(Component& dst, const Component& src, const RemapTable& remap);

template <class T>
class TypeBuilder {
  public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}
    TypeInfo& info() { return info_; }

    // Takes over the fields and methods of a registered base type.
    template <class Base>
    TypeBuilder& base() {
        const TypeInfo* b = registry().find<Base>();
        if (!b) throw std::logic_error("base type not registered before " + info_.name);
        for (auto& f : b->fields) info_.fields.push_back(f);
        for (auto& m : b->methods) info_.methods.push_back(m);
        return *this;
    }

    template <class V, class C>
    TypeBuilder& field(std::string name, V C::*member) {
        addField(memberField(std::move(name), ValueCodecFor<V>::get(), FieldAccess::of<T>(member)));
        return *this;
    }

    // A value read and written through functions. The setter may be null (read-only).
    template <class G, class S>
    TypeBuilder& property(std::string name, G getter, S setter) {
        using V = std::decay_t<std::invoke_result_t<G, const T&>>;
        const ValueCodec* codec = &ValueCodecFor<V>::get();
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = codec->name();
        f.isProperty = true;
        f.get = [getter, codec](Json& out, const Component& c, const WriteContext& w) {
            const V v = std::invoke(getter, static_cast<const T&>(c));
            codec->write(&v, w, out);
        };
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            f.set = [getter, setter, codec](Component& c, const Json& j, ReadContext& r) {
                V v{};
                if constexpr (std::is_invocable_v<G, const T&>)
                    v = std::invoke(getter, static_cast<const T&>(c));
                codec->read(j, &v, r);
                std::invoke(setter, static_cast<T&>(c), v);
            };
        } else {
            f.readOnly = true;
        }
        addField(std::move(f));
        return *this;
    }

    template <class R, class C>
    TypeBuilder& method(std::string name, R (C::*fn)()) {
        return addMethod0<R>(std::move(name), [fn](T& c) { return (c.*fn)(); });
    }
    template <class R, class C>
    TypeBuilder& method(std::string name, R (C::*fn)() const) {
        return addMethod0<R>(std::move(name), [fn](T& c) { return (c.*fn)(); });
    }
    template <class R, class C, class A>
    TypeBuilder& method(std::string name, R (C::*fn)(A)) {
        return addMethod1<R, std::decay_t<A>>(std::move(name),
                                              [fn](T& c, auto&& v) { return (c.*fn)(v); });
    }
    template <class R, class C, class A>
    TypeBuilder& method(std::string name, R (C::*fn)(A) const) {
        return addMethod1<R, std::decay_t<A>>(std::move(name),
                                              [fn](T& c, auto&& v) { return (c.*fn)(v); });
    }

  private:
    template <class R, class F>
    TypeBuilder& addMethod0(std::string name, F call) {
        MethodInfo m;
        m.name = std::move(name);
        m.arity = 0;
        m.call = [call](Json& out, Component& c, const Json&, ReadContext&) {
            if constexpr (std::is_void_v<R>) {
                call(static_cast<T&>(c));
            } else {
                const std::decay_t<R> result = call(static_cast<T&>(c));
                ValueCodecFor<std::decay_t<R>>::get().write(&result, WriteContext{}, out);
            }
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }
    template <class R, class V, class F>
    TypeBuilder& addMethod1(std::string name, F call) {
        MethodInfo m;
        m.name = std::move(name);
        m.arity = 1;
        m.call = [call](Json& out, Component& c, const Json& arg, ReadContext& r) {
            V v{};
            ValueCodecFor<V>::get().read(arg, &v, r);
            if constexpr (std::is_void_v<R>) {
                call(static_cast<T&>(c), v);
            } else {
                const std::decay_t<R> result = call(static_cast<T&>(c), v);
                ValueCodecFor<std::decay_t<R>>::get().write(&result, WriteContext{}, out);
            }
        };
        info_.methods.push_back(std::move(m));
        return *this;
    }

    // A second setting of the same name (its own, or one taken over from the base type) would
    // silently hide the first: refused, the first one stays.
    void addField(FieldInfo f) {
        NEATLY_ASSERT(!info_.field(f.name), info_.name + " registers the setting '" + f.name +
                                                "' twice; the second is refused");
        info_.fields.push_back(std::move(f));
    }
    TypeInfo& info_;
};

template <class T>
TypeInfo& TypeRegistry::add(std::string name) {
    // Registering a type again under its own name keeps the first registration (tests register
    // their types in each set-up); a name taken by another class is refused.
    if (auto it = byName_.find(name); it != byName_.end()) {
        TypeInfo& existing = *it->second;
        NEATLY_ASSERT(existing.type == std::type_index(typeid(T)),
                      "the component type name '" + name +
                          "' is already registered for another class; this registration is refused",
                      existing);
        return existing;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = std::type_index(typeid(T));
    info->isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
        info->create = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    TypeInfo& ref = *info;
    byType_[ref.type] = &ref;
    byName_[name] = std::move(info);
    TypeBuilder<T> b(ref);
    T::describe(b);
    return ref;
}

template <class T>
void TypeRegistry::addStatic(std::string name, T* variable, std::optional<StaticRange> range) {
    StaticInfo s;
    s.name = name;
    s.range = range;
    T initial = *variable;
    const ValueCodec* codec = &ValueCodecFor<T>::get();
    s.get = [variable, codec](Json& out, const WriteContext& w) { codec->write(variable, w, out); };
    s.set = [variable, codec](const Json& j, ReadContext& r) { codec->read(j, variable, r); };
    s.reset = [variable, initial] { *variable = initial; };
    s.save = [variable] {
        T kept = *variable;
        return std::function<void()>([variable, kept] { *variable = kept; });
    };
    statics_[std::move(name)] = std::move(s);
}

}  // namespace engine
