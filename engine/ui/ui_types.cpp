#include "engine/core/engine_types.h"

namespace engine {

void registerUiTypes(TypeRegistry&) {}

}  // namespace engine
