/*
 * Feeds the one type registry from five module functions, behind a flag set before the first of
 * them runs.
 */
#include "engine/runtime/engine_types.h"

#include "engine/core/registry.h"

namespace engine {

void registerEngineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = registry();
    registerRenderTypes(r);
    registerUiTypes(r);
    registerPhysicsTypes(r);
    registerAnimationTypes(r);
    registerAudioTypes(r);
}

}  // namespace engine
