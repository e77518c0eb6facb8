// What the platform says about the running app: identifier, product name, version, and the
// folder the app keeps its own files in.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

struct AppInfo {
    std::string identifier = "com.neatlygames.neatly";
    std::string productName = "Neatly";
    std::string version = "1.0";
    std::filesystem::path dataDir;  // empty: the running engine's data folder

    // The persistent data folder (created if missing).
    std::filesystem::path persistentDataPath() const;
};

}  // namespace engine
