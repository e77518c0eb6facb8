/*
 * Constructs an engine with a default config and expects one frame to succeed.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"

TEST(Core, EngineStarts) {
    engine::Engine e({}, nullptr);
    EXPECT_TRUE(e.frame(1.f / 60));
}
