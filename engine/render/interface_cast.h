// Casts from a component to a class or interface it may implement (Drawable, AlphaGroup,
// Graphic, a pointer handler...), for code that asks this of every component every frame.
//
// A failing dynamic_cast walks the whole class graph comparing type names, and in a tree of a
// few hundred nodes most answers are no. Whether a cast can succeed depends only on the
// object's dynamic type, so the answer is remembered per type (in a small table per thread and
// target, each main loop having its own); a cast known to fail costs a table look-up, one known
// to succeed a static_cast when the target derives from the source, else a dynamic_cast.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

template <class To, class From>
To* interfaceCast(From* object) {
    if (!object) return nullptr;
    struct Slot {
        const std::type_info* type = nullptr;
        bool succeeds = false;
    };
    thread_local std::array<Slot, 64> known{};
    const std::type_info* type = &typeid(*object);
    // Fibonacci hashing of the type's address; a clash only costs a fresh cast.
    Slot& slot = known[(reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58];
    if (slot.type != type) {
        To* out = dynamic_cast<To*>(object);
        slot = {type, out != nullptr};
        return out;
    }
    if (!slot.succeeds) return nullptr;
    if constexpr (std::is_base_of_v<From, To>)
        return static_cast<To*>(object);  // the object is known to be a To
    else
        return dynamic_cast<To*>(object);
}

}  // namespace engine
