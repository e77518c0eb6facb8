// A small behaviour for the testbed scene: it counts the calls of its methods and shows the count
// on a label, so a tap on a button can be seen (and read by the driver) to have arrived.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {
class Text;
}

namespace app {

class TestbedProbe : public engine::Behaviour {
  public:
    int count = 0;
    std::string prefix = "Taps: ";
    engine::Handle<engine::Text> label;
    int frames = 0;

    void Bump();
    void Add(int amount);
    void update() override { ++frames; }

    static void describe(engine::TypeBuilder<TestbedProbe>& t);
};

void registerAppTypes();

}  // namespace app
