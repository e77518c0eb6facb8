// Feeds bytes to the scripted driver as one command line, on the Home scene: every line gets
// an answer, nothing crashes, leaks or hits undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_engine.h"
#include "fuzz/inputs.h"

namespace {
std::unique_ptr<engine::ScriptDriver> g_driver;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    g_driver = std::make_unique<engine::ScriptDriver>([] {
        auto eng = fuzz::makeEngine();
        eng->loadSceneNow("Home");
        return eng;
    });
    // Gone before the log it writes to (whose static state was made after it), with its folder.
    std::atexit([] {
        g_driver.reset();
        fuzz::removeDataDir();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::driveLine(*g_driver, std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
