// What the executable makes of its command line: options, the engine factory, the autoplay bot.
#pragma once

#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>

#include "engine/core/engine.h"

namespace engine {
class SdlBackend;
}

namespace app {

struct LaunchOptions {
    bool headless = false;
    std::string script;
    std::uint64_t seed = 5489u;
    std::string dataDir;
    std::string scene;
    double wait = 0;
    std::string screenshot;
    std::string sizeText;
    glm::ivec2 windowSize{0, 0};
    bool fullscreen = false;
    // "none" (no ad network here), "fill" (the placeholder stand-ins, for tests and
    // demonstrations), or empty: none in a window or a page, the recording fakes' own answers in
    // headless runs.
    std::string ads;
    bool autoplay = false;
    int generatedCount = 0;    // --autoplay --generated N
    std::string generateKind;  // --generate KIND
    int generateDifficulty = 1;
    std::string generateShape = "landscape";
    std::string generateOut;
    std::string generatedKind;  // --autoplay --generated N --kind KIND: that kind only
    std::string proveFile;      // --prove FILE
    std::string levelFile;      // --level FILE: the game scene plays it
    bool quiet = false;
    bool keepDataDir = false;  // keep the fresh folder a run without --data-dir made
    std::string madeDataDir;   // that folder, when one was made
};

// Fills in what follows from the flags (headless implied, sizes, the data folder).
bool finishOptions(LaunchOptions& opts, std::string& error);

// Removes the folder finishOptions made for this run, unless asked to keep it or it holds
// more than the preference store (a screenshot, say): then it says where it is.
void removeMadeDataDir(const LaunchOptions& opts);

// A new engine on `backend` with the game registered and its first scene loaded.
std::unique_ptr<engine::Engine> makeEngine(const LaunchOptions& opts,
                                           std::unique_ptr<engine::Backend> backend);

// Plugs the SDL_mixer device into the window backend (silent when there is no sound card).
void attachAudio(engine::SdlBackend& backend, const LaunchOptions& opts);

// Plays every authored level with real pointer events; prints one line per level and a last
// line "N passed, N failed". Returns 0 when none failed.
int autoplay(const LaunchOptions& opts,
             const std::function<std::unique_ptr<engine::Engine>()>& factory);

}  // namespace app
