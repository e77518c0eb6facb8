// Registers every component type and static value of the game with the engine registry.
//
// Call once at start-up, after the engine exists and before any scene is loaded; later calls do
// nothing. Each game folder has its own register function, called from here.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/core/registry.h"

namespace game {

void registerGameTypes();

// Registers a static so that a reset puts back `initial`, whatever it holds right now: the
// registry keeps the value it finds at registration, and a static may already have been
// written by the time the game registers.
template <class T>
void registerStatic(std::string name, T* variable, T initial,
                    std::optional<engine::StaticRange> range = {}) {
    T current = std::move(*variable);
    *variable = std::move(initial);
    engine::registry().addStatic(std::move(name), variable, range);
    *variable = std::move(current);
}

// Each folder's own types.
void registerStateTypes();
void registerServicesTypes();
void registerPlayTypes();
void registerMenusTypes();
void registerMechanicsTypes();
void registerTutorialTypes();
void registerRotationTypes();

}  // namespace game
