// A backend: where frames are shown, events come from and sound goes.
//
// The headless backend draws into an offscreen surface and reports a fixed screen; the SDL
// backend opens a window. The engine calls, each frame: `pollEvents` (step 1), `render`
// (step 7), and `capture` when a screenshot was asked for (step 8).
#pragma once

#include <filesystem>
#include <glm/glm.hpp>
#include <string>

namespace engine {

class Input;
class Engine;
struct DrawList;
class AudioDevice;

class Backend {
  public:
    virtual ~Backend() = default;
    virtual glm::ivec2 screenSize() const = 0;
    // Moves window events into `input`; asks the engine to quit when the window closes.
    virtual void pollEvents(Engine& engine, Input& input) = 0;
    virtual void render(const DrawList& list) = 0;
    // Writes the last rendered frame as PNG. False (and why) when it cannot.
    virtual bool capture(const std::filesystem::path& file, std::string& error) = 0;
    // The device the audio system plays through; null for none.
    virtual AudioDevice* audioDevice() { return nullptr; }
    virtual bool isHeadless() const = 0;
};

}  // namespace engine
