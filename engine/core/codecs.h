// How a setting's C++ type is read from and written to JSON: the half of the field interface
// (value_codec.h) that needs the JSON library, included by the engine files that compile the
// codecs and by a type with a codec of its own.
//
// `Codec<T>` has `name()` (for messages), `read(json, value&, ReadContext&)` (throws ValueError
// saying what was expected), `write(value, WriteContext&)` and `remap(value&, RemapTable&)`
// (references inside a copied subtree point to the copies). Enums name their values through
// an `enumTable(E*)` function found by argument-dependent lookup:
//
//   inline const engine::EnumTable& enumTable(LevelType*) {
//       static const engine::EnumTable t{{"Sequence", 0}, {"Placing", 1}};
//       return t;
//   }
#pragma once

#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/object.h"
#include "engine/core/value_codec.h"  // the half this one completes

namespace engine {

std::string resourceName(const Sprite& s);
std::string resourceName(const AudioClip& c);
std::string resourceName(const Template& t);
std::string registeredTypeName(std::type_index type);  // "component" when unregistered
std::string describeJson(const Json& j);               // short: "a string", "the number 3"

// The JSON face of a compiled codec (enums, lists, component references): one implementation.
template <class V>
struct ErasedCodec {
    static const ValueCodec& codec() { return ValueCodecFor<V>::get(); }
    static std::string name() { return codec().name(); }
    static void read(const Json& j, V& v, ReadContext& ctx) { codec().read(j, &v, ctx); }
    static Json write(const V& v, const WriteContext& w) {
        Json out;
        codec().write(&v, w, out);
        return out;
    }
    static void remap(V& v, const RemapTable& r) { codec().remap(&v, r); }
};

// The compiled codec of a type with a `Codec<V>`.
template <class V>
class JsonValueCodec final : public ValueCodec {
  public:
    std::string name() const override { return Codec<V>::name(); }
    void read(const Json& j, void* v, ReadContext& ctx) const override {
        Codec<V>::read(j, *static_cast<V*>(v), ctx);
    }
    void write(const void* v, const WriteContext& w, Json& out) const override {
        out = Codec<V>::write(*static_cast<const V*>(v), w);
    }
    void assign(void* v, const void* from) const override {
        *static_cast<V*>(v) = *static_cast<const V*>(from);
    }
    void remap(void* v, const RemapTable& r) const override {
        Codec<V>::remap(*static_cast<V*>(v), r);
    }
};

template <class V>
const ValueCodec& CompiledCodec<V>::get() {
    static const JsonValueCodec<V> codec;
    return codec;
}

template <>
struct Codec<bool> : PlainCodec<bool> {
    static std::string name() { return "bool"; }
    static void read(const Json& j, bool& v, ReadContext&) {
        // Besides true and false, the integers 0 and 1 are accepted. 2 is refused, and so is 1.0,
        // because JSON stores it as a floating-point number.
        if (j.is_boolean())
            v = j.get<bool>();
        else if (j.is_number_integer() && (j.get<long long>() == 0 || j.get<long long>() == 1))
            v = j.get<long long>() == 1;
        else
            throw ValueError("expected true or false, found " + describeJson(j));
    }
    static Json write(bool v, const WriteContext&) { return v; }
};

// A number converts only when it fits: anything else would be undefined behaviour, or a
// different value than the file says.
template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>>
    : PlainCodec<T> {
    using Limits = std::numeric_limits<T>;
    static std::string name() { return "integer"; }
    static void read(const Json& j, T& v, ReadContext&) {
        // Tested first because is_number_integer is also true for unsigned values, and one above
        // the int64 maximum would not survive being read as int64. cmp_greater compares the
        // mathematical values even when T is signed, where a plain comparison would convert the
        // sign away.
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (std::cmp_greater(u, Limits::max())) throw outOfRange(j);
            v = static_cast<T>(u);
        } else if (j.is_number_integer()) {
            const auto i = j.get<std::int64_t>();
            // Catches values too small as well as too large: -1 is refused for an unsigned T, and
            // -129 for an 8-bit signed one.
            if (!std::in_range<T>(i)) throw outOfRange(j);
            v = static_cast<T>(i);
        } else if (j.is_number_float()) {
            const double d = j.get<double>();
            // [low, high): both are powers of two, exact as doubles, unlike the type's max.
            const double high = std::ldexp(1.0, Limits::digits);
            // For a 32-bit signed T, digits is 31, so the range is -2147483648 up to but not
            // including 2147483648. For an 8-bit unsigned T it is 0 up to but not including 256.
            const double low = Limits::is_signed ? -high : 0.0;
            // Written as a negated "inside" test so that NaN, for which both comparisons are
            // false, is refused too. It must come before the cast, which is undefined for a value
            // outside T.
            if (!(d >= low && d < high)) throw outOfRange(j);
            // A whole number written with a fraction part is accepted: 3.0 reads as 3, while 3.5
            // is refused.
            if (d != std::trunc(d))
                throw ValueError("expected an integer, found " + describeJson(j));
            v = static_cast<T>(d);
        } else {
            throw ValueError("expected an integer, found " + describeJson(j));
        }
    }
    static Json write(T v, const WriteContext&) { return v; }

  private:
    // Builds the error and leaves throwing it to the caller, so each throw stays visible in read.
    static ValueError outOfRange(const Json& j) {
        return ValueError("expected an integer from " + std::to_string(Limits::min()) + " to " +
                          std::to_string(Limits::max()) + ", found " + describeJson(j));
    }
};

namespace detail {
// A JSON number as T, refused (ValueError naming `what`) beyond T's range.
template <class T>
T toFloating(const Json& j, const std::string& what) {
    const double d = j.get<double>();
    // Checked while the value is still a double, since narrowing one beyond float's range is
    // undefined. For a float, 1e39 is refused, because the maximum is about 3.4e38; fabs covers
    // the negative side. Lost precision is no error: 0.1 becomes the nearest float.
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
        throw ValueError("expected " + what + " within the range of a " +
                         (sizeof(T) == sizeof(float) ? "float" : "double") + ", found " +
                         describeJson(j));
    return static_cast<T>(d);
}
}  // namespace detail

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> : PlainCodec<T> {
    static std::string name() { return "number"; }
    static void read(const Json& j, T& v, ReadContext&) {
        if (!j.is_number()) throw ValueError("expected a number, found " + describeJson(j));
        v = detail::toFloating<T>(j, "a number");
    }
    static Json write(T v, const WriteContext&) { return v; }
};

template <>
struct Codec<std::string> : PlainCodec<std::string> {
    static std::string name() { return "string"; }
    static void read(const Json& j, std::string& v, ReadContext&) {
        // A number is turned back into text from its parsed value, not from the characters in the
        // file: 5 gives "5", and 1.50 gives "1.5".
        if (j.is_string())
            v = j.get<std::string>();
        else if (j.is_number())
            v = j.dump();  // a bare number where a name is expected
        else
            throw ValueError("expected a string, found " + describeJson(j));
    }
    static Json write(const std::string& v, const WriteContext&) { return v; }
};

namespace detail {
void readFloats(const Json& j, float* out, int n, const char* what);
}

template <>
struct Codec<glm::vec2> : PlainCodec<glm::vec2> {
    static std::string name() { return "vector of 2 numbers"; }
    static void read(const Json& j, glm::vec2& v, ReadContext&) {
        // Passes the address of x as the start of an array, which relies on the vector's members
        // lying next to each other as plain floats.
        detail::readFloats(j, &v.x, 2, "a list of 2 numbers [x, y]");
    }
    static Json write(glm::vec2 v, const WriteContext&) { return Json::array({v.x, v.y}); }
};

template <>
struct Codec<glm::vec3> : PlainCodec<glm::vec3> {
    static std::string name() { return "vector of 3 numbers"; }
    static void read(const Json& j, glm::vec3& v, ReadContext&) {
        // [x, y] is accepted too, keeping z.
        if (j.is_array() && j.size() == 2)
            detail::readFloats(j, &v.x, 2, "[x, y, z]");
        else
            detail::readFloats(j, &v.x, 3, "a list of 3 numbers [x, y, z]");
    }
    static Json write(glm::vec3 v, const WriteContext&) { return Json::array({v.x, v.y, v.z}); }
};

template <>
struct Codec<Color> : PlainCodec<Color> {
    static std::string name() { return "colour"; }
    static void read(const Json& j, Color& v, ReadContext&);  // [r,g,b(,a)] or "#RRGGBB(AA)"
    static Json write(const Color& c, const WriteContext&) {
        return Json::array({c.r, c.g, c.b, c.a});
    }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> : ErasedCodec<E> {};

template <class T>
struct Codec<std::vector<T>> : ErasedCodec<std::vector<T>> {};

// References to nodes and components: a path in the file (or from a root, for the driver).
template <>
struct Codec<Handle<Node>> {
    static std::string name() { return "path to a node"; }
    static void read(const Json& j, Handle<Node>& v, ReadContext& ctx);
    static Json write(const Handle<Node>& v, const WriteContext& w);
    static void remap(Handle<Node>& v, const RemapTable& r);
};

template <class C>
struct Codec<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>>
    : ErasedCodec<Handle<C>> {};

// Resources: by name (sprites "ui/button_play", clips "sounds/click", templates "Diveri Zevo/5").
template <class R>
struct ResourceCodec {
    // A copied node shares its resources with the original, so there is nothing to redirect.
    // Reading is left to the specialisations below, one for each kind of resource.
    static void remap(std::shared_ptr<R>&, const RemapTable&) {}
    static Json write(const std::shared_ptr<R>& v, const WriteContext&) {
        return v ? Json(resourceName(*v)) : Json(nullptr);
    }
};

template <>
struct Codec<std::shared_ptr<Sprite>> : ResourceCodec<Sprite> {
    static std::string name() { return "sprite name"; }
    static void read(const Json& j, std::shared_ptr<Sprite>& v, ReadContext& ctx);
};
template <>
struct Codec<std::shared_ptr<AudioClip>> : ResourceCodec<AudioClip> {
    static std::string name() { return "audio clip name"; }
    static void read(const Json& j, std::shared_ptr<AudioClip>& v, ReadContext& ctx);
};
template <>
struct Codec<std::shared_ptr<Template>> : ResourceCodec<Template> {
    static std::string name() { return "template path"; }
    static void read(const Json& j, std::shared_ptr<Template>& v, ReadContext& ctx);
};

}  // namespace engine
