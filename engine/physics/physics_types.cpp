#include "engine/core/engine_types.h"

namespace engine {

void registerPhysicsTypes(TypeRegistry&) {}

}  // namespace engine
