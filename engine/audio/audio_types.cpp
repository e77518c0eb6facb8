#include "engine/core/engine_types.h"

namespace engine {

void registerAudioTypes(TypeRegistry&) {}

}  // namespace engine
