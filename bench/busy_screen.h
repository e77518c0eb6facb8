// The busy screen the frame benchmarks run on: a full-screen overlay canvas with 300 images of
// the real art set (a backdrop, ten panels in canvas groups, their items and buttons) and 50
// texts, five of them counters that change every frame; 100 endless ping-pong tweens (50 scale,
// 50 move) keep the transforms changing. One group is at 85% alpha, one lets ray casts through.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/core/engine.h"

namespace bench {

constexpr int kImages = 300;
constexpr int kTexts = 50;
constexpr int kCounters = 5;
constexpr int kTweens = 100;
constexpr int kGroups = 10;

// Asset roots of the build (sources and generated sprites), a data folder under /tmp.
engine::EngineConfig benchConfig(const std::string& tag = "bench");
// As a new process would start: the config's data folder gone, the game's statics back at their
// first values.
void freshStart(const engine::EngineConfig& config);

// Builds the screen in the engine's current scene. Sprites come from the engine's resources.
void buildBusyScreen(engine::Engine& eng);

// A point on a fixed pseudo-random walk over the screen, for ray casts and pointer moves.
glm::vec2 walkPoint(int step);

}  // namespace bench
