/*
 * Keeps the newest draw list and turns it into pixels only when they are needed. render() stores a
 * list and clears lastDrawn_; drawLastFrame() draws it through the shared DrawListRenderer into
 * the offscreen surface and sets the flag, so repeated captures of one frame draw once. capture()
 * goes through drawLastFrame() before it writes the PNG. A resize replaces surface and SDL
 * renderer together and clears the flag too, so the kept list is drawn again at the new size.
 */
#include "engine/backend/headless/headless_backend.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/backend/common/png_writer.h"
#include "engine/core/log.h"

namespace engine {

namespace {
constexpr int kMaxSide = 8192;

glm::ivec2 clampSize(glm::ivec2 size) {
    glm::ivec2 out = glm::clamp(size, glm::ivec2(1), glm::ivec2(kMaxSide));
    if (out != size)
        log::warning("headless screen " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                     " is out of range; using " + std::to_string(out.x) + "x" +
                     std::to_string(out.y));
    return out;
}
}  // namespace

HeadlessBackend::HeadlessBackend(HeadlessOptions options)
    : screen_(clampSize(options.screen)), keepFrames_(options.keepFrames) {
    // Built before makeSurface(), which hands it the SDL renderer.
    renderer_ = std::make_unique<DrawListRenderer>(nullptr);
    makeSurface();
}

HeadlessBackend::~HeadlessBackend() {
    audio_.reset();
    dropSurface();
}

void HeadlessBackend::makeSurface() {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, screen_.x, screen_.y, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) sdlRenderer_ = SDL_CreateSoftwareRenderer(surface_);
    // Also covers a surface that failed: sdlRenderer_ is still null then. Both pointers end up set
    // or both null, so testing either one is enough elsewhere.
    if (!sdlRenderer_) {
        log::error(std::string("headless frame cannot be made: ") + SDL_GetError());
        if (surface_) SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
    renderer_->setRenderer(sdlRenderer_);
    lastDrawn_ = false;
}

void HeadlessBackend::dropSurface() {
    // Textures go before the renderer that made them.
    renderer_->setRenderer(nullptr);
    // The software renderer draws into surface_, so it goes before the surface does.
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (surface_) SDL_FreeSurface(surface_);
    sdlRenderer_ = nullptr;
    surface_ = nullptr;
}

void HeadlessBackend::setScreenSize(glm::ivec2 size) {
    size = clampSize(size);
    // The surface_ test lets a call with an unchanged size try again after a failed creation.
    if (size == screen_ && surface_) return;
    dropSurface();
    screen_ = size;
    makeSurface();
}

void HeadlessBackend::setAudioDevice(std::unique_ptr<AudioDevice> device) {
    audio_ = std::move(device);
}

void HeadlessBackend::render(const DrawList& list) {
    last_ = list;  // copy-assignment reuses the command buffer's storage
    haveLast_ = true;
    lastDrawn_ = false;
    if (keepFrames_) drawLastFrame();
}

bool HeadlessBackend::drawLastFrame() {
    if (!sdlRenderer_) return false;
    if (lastDrawn_) return true;
    if (!haveLast_) {
        // Nothing rendered yet: an empty frame of the screen's size.
        last_ = DrawList{};
        last_.screen = screen_;
    }
    renderer_->draw(last_);
    // SDL may hold draw commands in a batch; flushing puts them into the surface before its pixels
    // are read directly.
    SDL_RenderFlush(sdlRenderer_);
    lastDrawn_ = true;
    return true;
}

bool HeadlessBackend::capture(const std::filesystem::path& file, std::string& error) {
    if (!drawLastFrame()) {
        error = "cannot write " + file.string() + ": the headless frame could not be made";
        return false;
    }
    return writePng(surface_, file, error);
}

}  // namespace engine
