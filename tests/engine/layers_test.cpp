// The engine's modules form layers: a module includes only modules below it, so none includes
// one above it and no two include each other. The composition root (runtime) is on top.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;

// engine/MODULE/... (backend/NAME and services/desktop are modules of their own).
std::string moduleOf(const std::string& path) {
    std::string rest = path.substr(path.find("engine/") + 7);
    std::string first = rest.substr(0, rest.find('/'));
    std::string after = rest.substr(first.size() + 1);
    std::string second = after.substr(0, after.find('/'));
    if (first == "backend" || (first == "services" && (second == "desktop" || second == "web") &&
                               after.find('/') != std::string::npos))
        return first + "/" + second;
    return first;
}

TEST(LayersTest, EveryEngineModuleIncludesOnlyModulesBelowIt) {
    const std::map<std::string, int> layer = {
        {"core", 0},
        {"assets", 1},
        {"store", 1},
        {"render", 2},
        {"audio", 2},
        {"animation", 3},
        {"tween", 3},
        {"physics", 3},
        {"input", 3},
        {"services", 3},
        {"backend/common", 3},
        {"ui", 4},
        {"backend/headless", 4},
        {"backend/sdl", 4},
        {"services/desktop", 5},
        {"driver", 5},
        {"runtime", 6},
        // The browser build's page glue and services: beside the runtime, above the driver
        // (the page answers a browser test's node queries) and the desktop stand-ins it reuses.
        {"backend/web", 6},
        {"services/web", 6},
    };
    const std::regex include(R"re(^\s*#\s*include\s+"(engine/[^"]+)")re");
    fs::path root = fs::path(NEATLY_TEST_DIR).parent_path() / "engine";
    ASSERT_TRUE(fs::is_directory(root));
    int files = 0;
    for (auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::string ext = entry.path().extension().string();
        if (ext != ".h" && ext != ".cpp") continue;
        ++files;
        std::string from = moduleOf(entry.path().generic_string());
        ASSERT_TRUE(layer.count(from)) << "a module with no layer: " << from;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch m;
            if (!std::regex_search(line, m, include)) continue;
            std::string to = moduleOf(m[1].str());
            if (to == from) continue;
            ASSERT_TRUE(layer.count(to)) << entry.path() << " includes " << m[1];
            EXPECT_LT(layer.at(to), layer.at(from))
                << entry.path().lexically_relative(root.parent_path()) << " (" << from
                << ") includes " << m[1] << " (" << to << ")";
        }
    }
    EXPECT_GT(files, 50);
}

}  // namespace
