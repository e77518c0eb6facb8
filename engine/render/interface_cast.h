// Casts from a component to a class or interface it may implement (Drawable, AlphaGroup,
// Graphic, a pointer handler...), for code that asks this of every component every frame.
//
// A failing dynamic_cast walks the whole class graph comparing type names, and in a tree of a
// few hundred nodes most answers are no; a succeeding cross-cast walks it too. Whether the cast
// succeeds, and where the target sits inside the object, depend only on the object's dynamic
// type, so both are remembered per type (in a small table per thread and target, each main loop
// having its own): a known failure costs a table look-up, a known success the look-up and the
// stored offset from the whole object (which `dynamic_cast<void*>` reads from the vtable).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <tuple>
#include <typeinfo>

namespace engine {

// Inlined: it is a few instructions, asked several times of every component of every node.
template <class To, class From>
[[gnu::always_inline]] inline To* interfaceCast(From* object) {
    if (!object) return nullptr;
    struct Slot {
        const std::type_info* type = nullptr;
        bool succeeds = false;
        std::ptrdiff_t offset = 0;  // of the To inside the whole object
    };
    thread_local std::array<Slot, 64> known{};
    const std::type_info* type = &typeid(*object);
    // Fibonacci hashing of the type's address; a clash only costs a fresh cast.
    Slot& slot = known[(reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58];
    auto* whole = static_cast<const volatile char*>(dynamic_cast<const volatile void*>(object));
    if (slot.type != type) {
        To* out = dynamic_cast<To*>(object);
        slot = {type, out != nullptr,
                out ? reinterpret_cast<const volatile char*>(out) - whole : std::ptrdiff_t{0}};
        return out;
    }
    if (!slot.succeeds) return nullptr;
    return reinterpret_cast<To*>(const_cast<char*>(whole + slot.offset));
}

// Several casts of one object in one look-up: {A*, B*, ...}, each null where it fails.
template <class... To, class From>
[[gnu::always_inline]] inline std::tuple<To*...> interfaceCasts(From* object) {
    if (!object) return {};
    constexpr std::ptrdiff_t kFails = PTRDIFF_MIN;
    struct Slot {
        const std::type_info* type = nullptr;
        std::array<std::ptrdiff_t, sizeof...(To)> offsets{};
    };
    thread_local std::array<Slot, 64> known{};
    const std::type_info* type = &typeid(*object);
    Slot& slot = known[(reinterpret_cast<std::uintptr_t>(type) * 0x9E3779B97F4A7C15ull) >> 58];
    auto* whole = static_cast<const volatile char*>(dynamic_cast<const volatile void*>(object));
    if (slot.type != type) {
        std::size_t i = 0;
        ((slot.offsets[i++] =
              [&] {
                  To* out = dynamic_cast<To*>(object);
                  return out ? reinterpret_cast<const volatile char*>(out) - whole : kFails;
              }()),
         ...);
        slot.type = type;
    }
    std::size_t i = 0;
    return {[&]() -> To* {
        const std::ptrdiff_t at = slot.offsets[i++];
        return at == kFails ? nullptr : reinterpret_cast<To*>(const_cast<char*>(whole + at));
    }()...};
}

}  // namespace engine
