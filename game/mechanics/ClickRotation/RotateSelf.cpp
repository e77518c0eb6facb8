#include "game/mechanics/ClickRotation/RotateSelf.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/node.h"

namespace game {

void RotateSelf::start() {
    angle = node()->localEulerAngles();
}

void RotateSelf::update() {
    // Kept within one turn so that hours of spinning lose no precision.
    angle.z = std::fmod(angle.z + kDegreesPerSecond * float(engine::app().time().deltaTime), 360.f);
    node()->setLocalEulerAngles(angle);
}

void RotateSelf::describe(engine::TypeBuilder<RotateSelf>& t) {
    t.field("angle", &RotateSelf::angle);
}

}  // namespace game
