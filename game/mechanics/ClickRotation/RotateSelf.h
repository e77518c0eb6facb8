// A decoration that spins: counter-clockwise at 35 degrees a second, for ever, from the angle
// it was first enabled at.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class RotateSelf : public engine::Behaviour {
  public:
    static constexpr float kDegreesPerSecond = 35.f;
    glm::vec3 angle{0, 0, 0};

    void start() override;
    void update() override;

    static void describe(engine::TypeBuilder<RotateSelf>& t);
};

}  // namespace game
