// What both fuzz targets share: one quiet headless engine on a throwaway data folder, the game's
// types registered, the test assets found before the game's.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/engine_config.h"
#include "engine/core/log.h"
#include "game/game_types.h"

namespace fuzz {

inline std::filesystem::path dataDir() {
    static const std::filesystem::path dir = [] {
        // A memory-backed folder keeps the store's syncs cheap where there is one.
        std::filesystem::path base = std::filesystem::exists("/dev/shm")
                                         ? std::filesystem::path("/dev/shm")
                                         : std::filesystem::temp_directory_path();
        auto d = base / ("neatly-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

inline std::unique_ptr<engine::Engine> makeEngine() {
    engine::EngineConfig config;
    config.dataDir = dataDir();
    config.assetRoots = {NEATLY_TEST_ASSETS, NEATLY_ASSET_DIR, NEATLY_GENERATED_DIR};
    config.seed = 1;
    auto eng = std::make_unique<engine::Engine>(config, nullptr);
    static bool registered = false;
    if (!registered) game::registerGameTypes();
    registered = true;
    return eng;
}

inline void quiet() {
    engine::log::setEchoToStderr(false);
}

// At exit: the data folder goes too.
inline void removeDataDir() {
    std::error_code ec;
    std::filesystem::remove_all(dataDir(), ec);
}

}  // namespace fuzz
