// Where the game's data lives. An installed binary (PREFIX/bin/neatly) reads it from
// PREFIX/share/neatly/assets and PREFIX/share/neatly/generated, found from the binary's own
// path, so the installed tree can be moved or unpacked anywhere; a binary run from its build
// folder reads the source tree's assets and the build tree's generated files.
#pragma once

#include <filesystem>
#include <vector>

namespace app {

// The asset roots to search, in order.
std::vector<std::filesystem::path> assetRoots();

// The installed layout's roots next to a binary at `exe`, or empty when `exe` is not in one.
std::vector<std::filesystem::path> installedRoots(const std::filesystem::path& exe);

}  // namespace app
