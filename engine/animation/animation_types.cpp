#include "engine/animation/animation.h"
#include "engine/core/engine_types.h"

namespace engine {

void registerAnimationTypes(TypeRegistry& r) {
    r.add<Animation>("Animation");
}

}  // namespace engine
