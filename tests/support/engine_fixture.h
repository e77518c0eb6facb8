// A fresh engine per test, headless, on a fixed 1/60 s clock, with its data folder in a
// temporary directory. Assets are looked up in tests/assets first, then the game's assets.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace test {

std::filesystem::path makeTempDir(const std::string& tag);

class EngineTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    engine::Engine& eng() { return *engine_; }
    engine::Scene& scene() { return engine_->scene(); }
    engine::Node* root(const std::string& name) { return scene().createRoot(name); }
    void frames(int n);
    void seconds(double s);     // whole frames of 1/60 s covering s
    void useDesktopServices();  // a fresh engine with the desktop's services on the same folder
    static constexpr float kFrame = 1.f / 60.f;

    std::filesystem::path dataDir_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace test
