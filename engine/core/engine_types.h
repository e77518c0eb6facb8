// Registers every component type of the engine with the type registry (once per process).
#pragma once

namespace engine {

class TypeRegistry;

void registerEngineTypes();

// Each module registers its own types.
void registerRenderTypes(TypeRegistry& r);
void registerUiTypes(TypeRegistry& r);
void registerPhysicsTypes(TypeRegistry& r);
void registerAnimationTypes(TypeRegistry& r);
void registerAudioTypes(TypeRegistry& r);

}  // namespace engine
