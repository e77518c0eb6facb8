#include "engine/core/engine_types.h"

namespace engine {

void registerAnimationTypes(TypeRegistry&) {}

}  // namespace engine
