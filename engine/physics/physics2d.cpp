#include "engine/physics/physics2d.h"

namespace engine {

void Physics2D::update(Engine&, float) {}

}  // namespace engine
