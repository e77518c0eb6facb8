// Feeds bytes to the scene, level and template loader. Nothing may crash, hang, leak or hit
// undefined behaviour; errors are the expected outcome.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_engine.h"
#include "fuzz/inputs.h"

namespace {
std::unique_ptr<engine::Engine> g_engine;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    g_engine = fuzz::makeEngine();
    // Gone before the log it writes to (whose static state was made after it), with its folder.
    std::atexit([] {
        g_engine.reset();
        fuzz::removeDataDir();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::loadContent(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
