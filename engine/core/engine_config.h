// What an engine is started with: its data folder, where assets are looked up, the random seed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine {

struct EngineConfig {
    std::filesystem::path dataDir = "neatly-data";  // preference store, written files
    std::vector<std::filesystem::path> assetRoots;  // searched in order
    std::uint64_t seed = 5489u;
};

}  // namespace engine
