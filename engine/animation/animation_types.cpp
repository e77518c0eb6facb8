/*
 * Enters the Animation type in the caller's registry as "Animation".
 */
#include "engine/animation/animation.h"

namespace engine {

void registerAnimationTypes(TypeRegistry& r) {
    r.add<Animation>("Animation");
}

}  // namespace engine
