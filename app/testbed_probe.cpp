/*
 * Bump hands over to Add, which changes the count and rewrites the label in one step; describe
 * publishes these members by name.
 */
#include "app/testbed_probe.h"

#include "engine/ui/text.h"

namespace app {

void TestbedProbe::Bump() {
    Add(1);
}

void TestbedProbe::Add(int amount) {
    count += amount;
    if (label) label->text = prefix + std::to_string(count);
}

void TestbedProbe::describe(engine::TypeBuilder<TestbedProbe>& t) {
    t.field("count", &TestbedProbe::count)
        .field("prefix", &TestbedProbe::prefix)
        .field("label", &TestbedProbe::label)
        .property(
            "frames", [](const TestbedProbe& p) { return p.frames; }, nullptr)
        .method("Bump", &TestbedProbe::Bump)
        .method("Add", &TestbedProbe::Add);
}

void registerAppTypes() {
    static bool done = false;
    // Repeated calls return here, so the type is added to the registry once per process.
    if (done) return;
    done = true;
    engine::registry().add<TestbedProbe>("TestbedProbe");
}

}  // namespace app
