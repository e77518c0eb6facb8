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
    // Whether the app may close itself. A browser page may not: its way out is the browser's own
    // back, and a quit there leaves the page.
    bool canQuit = true;

    // The persistent data folder (created if missing).
    std::filesystem::path persistentDataPath() const;
};

}  // namespace engine
