#include "engine/tween/tween_service.h"

namespace engine {

void TweenService::update(float, float) {}

}  // namespace engine
