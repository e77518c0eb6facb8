// The values the store writer writes, shared with the test that checks them.
#pragma once

#include <string>

#include "engine/store/preference_store.h"

namespace store_writer {

// Step i writes one key whose type cycles through int, float and string, then "last" = i.
inline std::string stepKey(int i) {
    return "k" + std::to_string(i);
}
inline int stepInt(int i) {
    return i * 7 - 3;
}
inline float stepFloat(int i) {
    return static_cast<float>(i) + 0.25f;
}
inline std::string stepString(int i) {
    return "v" + std::to_string(i) + " \xE2\x9C\x93 'q'";
}

inline void writeStep(engine::PreferenceStore& store, int i) {
    switch (i % 3) {
        case 0:
            store.setInt(stepKey(i), stepInt(i));
            break;
        case 1:
            store.setFloat(stepKey(i), stepFloat(i));
            break;
        default:
            store.setString(stepKey(i), stepString(i));
            break;
    }
    store.setInt("last", i);
}

// Empty when step i is in the store, else what is wrong.
inline std::string checkStep(const engine::PreferenceStore& store, int i) {
    const std::string key = stepKey(i);
    if (!store.hasKey(key)) return key + " is missing";
    bool ok = true;
    switch (i % 3) {
        case 0:
            ok = store.getInt(key, -1) == stepInt(i);
            break;
        case 1:
            ok = store.getFloat(key, -1.f) == stepFloat(i);
            break;
        default:
            ok = store.getString(key) == stepString(i);
            break;
    }
    return ok ? std::string() : key + " has a wrong value";
}

}  // namespace store_writer
