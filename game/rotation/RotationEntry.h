// The home screen's way into the rotation series: a button that plays the click and opens the
// rotation scene at the stored next rotation level.
#pragma once

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace game {

class RotationEntry : public engine::Behaviour {
  public:
    void OpenRotation();

    bool wantsUpdate() const override { return false; }
    static void describe(engine::TypeBuilder<RotationEntry>& t);
};

}  // namespace game
