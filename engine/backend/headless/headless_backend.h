// The headless backend: no window, no display needed.
//
// Frames are drawn by SDL's software renderer into an offscreen RGBA surface of the screen size
// (1920 x 1080 unless set). Drawing every frame is wasted work in a scripted run, so `render`
// only keeps the frame's draw list, and draws it when a capture asks for it; with `keepFrames`
// on, every frame is drawn as it comes (benchmarks, a driver that reads pixels). Input comes from
// whoever drives the engine, so `pollEvents` does nothing. SDL's video subsystem is never
// started: this works with no SDL_VIDEODRIVER and no display.
//
// The kept list points at its sprites, as every draw list does: capture in the frame that drew
// it (the engine's end-of-frame step), while those sprites are sure to exist.
#pragma once

#include <SDL.h>

#include <memory>

#include "engine/backend/common/draw_list_renderer.h"
#include "engine/render/backend.h"
#include "engine/render/draw_list.h"

namespace engine {

struct HeadlessOptions {
    glm::ivec2 screen{1920, 1080};
    bool keepFrames = false;
};

class HeadlessBackend final : public Backend {
  public:
    explicit HeadlessBackend(HeadlessOptions options = {});
    ~HeadlessBackend() override;
    HeadlessBackend(const HeadlessBackend&) = delete;
    HeadlessBackend& operator=(const HeadlessBackend&) = delete;

    glm::ivec2 screenSize() const override { return screen_; }
    void pollEvents(Engine&, Input&) override {}
    void render(const DrawList& list) override;
    bool capture(const std::filesystem::path& file, std::string& error) override;
    AudioDevice* audioDevice() override { return audio_.get(); }
    bool isHeadless() const override { return true; }

    // A new screen size (each side clamped to 1..8192) takes a new surface.
    void setScreenSize(glm::ivec2 size);
    void setKeepFrames(bool keep) { keepFrames_ = keep; }
    bool keepFrames() const { return keepFrames_; }
    void setAudioDevice(std::unique_ptr<AudioDevice> device);

    // Draws the last draw list now, unless it is already drawn. False when there is no surface.
    bool drawLastFrame();
    // The offscreen frame (RGBA32, top row first); null when it could not be made.
    SDL_Surface* surface() const { return surface_; }
    DrawListRenderer& renderer() { return *renderer_; }

  private:
    void makeSurface();
    void dropSurface();

    glm::ivec2 screen_;
    bool keepFrames_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* sdlRenderer_ = nullptr;
    std::unique_ptr<DrawListRenderer> renderer_;
    DrawList last_;
    bool haveLast_ = false;
    bool lastDrawn_ = false;
    std::unique_ptr<AudioDevice> audio_;
};

}  // namespace engine
