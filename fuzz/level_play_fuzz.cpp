// Feeds bytes to the game as a level or scene file and plays it: the game's controllers build
// it, frames run with their physics steps, pointer gestures reach the mechanics' handlers, and
// a frame is drawn headless. Nothing may crash, hang, leak or hit undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_engine.h"
#include "fuzz/level_play.h"

namespace {
std::unique_ptr<fuzz::LevelPlayer> g_player;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quiet();
    g_player = std::make_unique<fuzz::LevelPlayer>(fuzz::dataDir(), NEATLY_TEST_ASSETS);
    // Gone before the log it writes to (whose static state was made after it), with its folder.
    std::atexit([] {
        g_player.reset();
        fuzz::removeDataDir();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    g_player->play(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
