// The window backend: an SDL2 window with an accelerated, vsynced renderer.
//
// The window is resizable and high-DPI aware; the screen size the engine sees is the drawable
// size in pixels, so a frame is drawn at the display's full resolution. Without an accelerated
// renderer, or when the OpenGL driver itself draws on the processor (llvmpipe: no graphics
// chip), SDL's software renderer is used, unless SDL_RENDER_DRIVER names one; where that is known
// beforehand, no OpenGL context is created at all (renderer_choice.h). F11 switches desktop
// fullscreen on and off. Closing the window asks the engine to quit. A frame whose draw list equals
// the last one shown is not drawn again (unless the window system asked for a redraw), so a still
// screen costs only its updates. While the window is out of focus (or minimised) `paused()` is
// true: the app's loop stops advancing game frames until focus returns. Input is translated by
// SdlEventTranslator (sdl_events.h).
//
// Sound: `audioDevice()` is whatever device the app plugs in with `setAudioDevice` before it
// hands the backend to the engine; null means silence.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/common/draw_list_renderer.h"
#include "engine/backend/sdl/sdl_events.h"
#include "engine/render/backend.h"
#include "engine/render/draw_list.h"

namespace engine {

struct SdlBackendOptions {
    glm::ivec2 windowSize{1280, 720};  // in points
    std::string title = "Neatly";
    bool fullscreen = false;  // desktop fullscreen from the start
    bool vsync = true;
    std::string videoDriver;  // empty: SDL's choice ("dummy" in tests)
    // Where this machine's renderer answer is kept between starts (renderer_choice.h); empty:
    // nothing is remembered.
    std::filesystem::path rendererMemo;
};

class SdlBackend final : public Backend {
  public:
    // Opens the window; null, with the reason in `error`, when there is no display or renderer.
    static std::unique_ptr<SdlBackend> create(const SdlBackendOptions& options, std::string& error);
    ~SdlBackend() override;
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    glm::ivec2 screenSize() const override { return metrics_.drawable; }
    void pollEvents(Engine& engine, Input& input) override;
    void render(const DrawList& list) override;  // draws and presents
    bool capture(const std::filesystem::path& file, std::string& error) override;
    AudioDevice* audioDevice() override { return audio_.get(); }
    bool isHeadless() const override { return false; }

    bool paused() const { return paused_; }
    void setAudioDevice(std::unique_ptr<AudioDevice> device);
    bool fullscreen() const;
    void setFullscreen(bool on);
    // Applies one event as `pollEvents` would (for tests and for events the app peeks at).
    void handleEvent(const SDL_Event& event, Engine* engine, Input& input);

    SDL_Window* window() const { return window_; }
    std::string rendererName() const;  // "opengl", "software", ...
    // The refresh rate of the display the window is on, in Hz; 0 when SDL does not know.
    int refreshRate() const;
    DrawListRenderer& renderer() { return *renderer_; }

  private:
    SdlBackend() = default;
    bool makeRenderer(std::string& error);
    void refreshMetrics();
    // Shows the drawn frame: only `areas` of it (output pixels) when the rest is on the window
    // already, else all of it.
    void present(const std::vector<SDL_Rect>& areas);

    SDL_Window* window_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<DrawListRenderer> renderer_;
    SdlEventTranslator translator_;
    WindowMetrics metrics_;
    DrawList last_;
    bool vsync_ = true;
    std::filesystem::path rendererMemo_;
    bool needsDraw_ = true;  // the next frame is drawn even if it equals the last one
    bool software_ = false;  // SDL's software renderer, drawing into the window's frame
    bool paused_ = false;
    bool videoStarted_ = false;
    std::unique_ptr<AudioDevice> audio_;
};

}  // namespace engine
