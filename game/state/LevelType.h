// The placing rule of a level: items in the numeric order of their names, or in any order.
// Files name it ("Sequence", "Placing") or give its number (0, 1).
#pragma once

#include <cstdint>

#include "engine/core/value_codec.h"  // EnumTable

namespace game {

enum class LevelType : std::int32_t { Sequence = 0, Placing = 1 };

inline const engine::EnumTable& enumTable(LevelType*) {
    static const engine::EnumTable t{{"Sequence", 0}, {"Placing", 1}};
    return t;
}

}  // namespace game
