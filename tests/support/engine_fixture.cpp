/*
 * Gives each test its own engine and data folder, and advances time by running whole frames.
 */
#include "support/engine_fixture.h"

#include <unistd.h>
#include <atomic>
#include <cmath>
#include "engine/core/engine_config.h"

#include "engine/services/services.h"

namespace test {

std::filesystem::path makeTempDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    auto dir =
        std::filesystem::temp_directory_path() /
        ("neatly-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A reused pid could find an older run's folder here.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void EngineTest::SetUp() {
    dataDir_ = makeTempDir("test");
    engine::EngineConfig config;
    config.dataDir = dataDir_;
    config.assetRoots = {std::filesystem::path(NEATLY_TEST_DIR) / "assets", NEATLY_ASSET_DIR,
                         NEATLY_GENERATED_DIR};
    config.seed = 1234;
    engine_ = std::make_unique<engine::Engine>(config, nullptr);
}

void EngineTest::TearDown() {
    // The engine goes before the folder it uses.
    engine_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dataDir_, ec);
}

void EngineTest::useDesktopServices() {
    engine::EngineConfig config = engine_->config();
    // The config is copied above because this destroys its owner, before the new engine opens the
    // same folder.
    engine_.reset();
    engine_ =
        std::make_unique<engine::Engine>(config, nullptr, engine::Services::makeDesktop(dataDir_));
}

void EngineTest::frames(int n) {
    for (int i = 0; i < n; ++i) engine_->frame(kFrame);
}

void EngineTest::seconds(double s) {
    // 0.51 s is 30.6 frames and runs 31; the 1e-9 keeps rounding noise from adding a frame to a
    // whole count.
    frames(static_cast<int>(std::ceil(s * 60.0 - 1e-9)));
}

}  // namespace test
