// Registers every component type of the engine with the type registry (once per process); the
// runtime calls it when the first engine starts. Each module defines its own part.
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
