#include "engine/backend/sdl/sdl_backend.h"

#include <string_view>

#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/backend/common/png_writer.h"
#include "engine/backend/sdl/renderer_choice.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/frame_change.h"

namespace engine {

std::unique_ptr<SdlBackend> SdlBackend::create(const SdlBackendOptions& options,
                                               std::string& error) {
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    b->vsync_ = options.vsync;
    b->rendererMemo_ = options.rendererMemo;
    if (!options.videoDriver.empty())
        SDL_SetHint(SDL_HINT_VIDEODRIVER, options.videoDriver.c_str());
    int started = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (!options.videoDriver.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (started != 0) {
        error = std::string("no window can be opened: ") + SDL_GetError();
        return nullptr;
    }
    b->videoStarted_ = true;

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    glm::ivec2 size = glm::clamp(options.windowSize, glm::ivec2(64), glm::ivec2(16384));
    b->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, size.x, size.y, flags);
    if (!b->window_) {
        error = std::string("the window cannot be opened: ") + SDL_GetError();
        return nullptr;
    }
    // As small as a phone on its side, or held upright (a 390 x 844 window lays out Home upright).
    SDL_SetWindowMinimumSize(b->window_, 270, 270);
    b->renderer_ = std::make_unique<DrawListRenderer>(nullptr);
    if (!b->makeRenderer(error)) return nullptr;
    log::info("window " + std::to_string(b->metrics_.drawable.x) + "x" +
              std::to_string(b->metrics_.drawable.y) + " pixels, renderer " + b->rendererName() +
              ", display " + std::to_string(b->refreshRate()) + " Hz");
    return b;
}

SdlBackend::~SdlBackend() {
    audio_.reset();
    if (renderer_) renderer_->setRenderer(nullptr);
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

namespace {

// Whether `renderer` is OpenGL on a driver that rasterises on the processor (Mesa's llvmpipe or
// softpipe, SwiftShader). Its context is current right after creation.
bool rasterisesOnTheProcessor(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::string_view(info.name).rfind("opengl", 0) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;  // GL_RENDERER
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    std::string_view text(reinterpret_cast<const char*>(name));
    for (std::string_view soft : {"llvmpipe", "softpipe", "SwiftShader", "Software Rasterizer"})
        if (text.find(soft) != std::string_view::npos) return true;
    return false;
}

}  // namespace

bool SdlBackend::makeRenderer(std::string& error) {
    renderer_->setRenderer(nullptr);
    if (sdlRenderer_) SDL_DestroyRenderer(sdlRenderer_);
    // SDL's software renderer presents its frame straight into the window, not through a
    // second (OpenGL) pass; it matters only when that renderer is the one chosen.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    RendererClues clues = gatherRendererClues(rendererMemo_);
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);  // SDL_RENDER_DRIVER: the user's say
    clues.named = clues.named || (driver && *driver);
    const RendererPick pick = pickRenderer(clues);
    Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync_ ? SDL_RENDERER_PRESENTVSYNC : 0);
    if (pick == RendererPick::Software) {
        log::info("drawing with SDL's software renderer: " + pickReason(clues));
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    } else {
        sdlRenderer_ = SDL_CreateRenderer(window_, -1, flags);
        if (!sdlRenderer_) {
            log::info(std::string("no accelerated renderer (") + SDL_GetError() +
                      "); drawing in software");
            sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        } else if (pick == RendererPick::Try && rasterisesOnTheProcessor(sdlRenderer_)) {
            // OpenGL on the processor (no graphics chip, a virtual display) costs about four
            // times what SDL's own software renderer does drawing straight into the window.
            log::info(
                "the OpenGL driver draws on the processor; drawing with SDL's software renderer");
            SDL_DestroyRenderer(sdlRenderer_);
            sdlRenderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
            if (clues.remembered != "software") rememberRenderer(rendererMemo_, "software");
        } else if (pick == RendererPick::Try && clues.remembered != "accelerated") {
            rememberRenderer(rendererMemo_, "accelerated");
        }
    }
    if (!sdlRenderer_) {
        error = std::string("no renderer for the window: ") + SDL_GetError();
        return false;
    }
    renderer_->setRenderer(sdlRenderer_);
    SDL_RendererInfo info{};
    software_ =
        SDL_GetRendererInfo(sdlRenderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    refreshMetrics();
    return true;
}

void SdlBackend::refreshMetrics() {
    SDL_GetWindowSize(window_, &metrics_.window.x, &metrics_.window.y);
    if (!sdlRenderer_ ||
        SDL_GetRendererOutputSize(sdlRenderer_, &metrics_.drawable.x, &metrics_.drawable.y) != 0)
        metrics_.drawable = metrics_.window;
    metrics_.window = glm::max(metrics_.window, glm::ivec2(1));
    metrics_.drawable = glm::max(metrics_.drawable, glm::ivec2(1));
}

std::string SdlBackend::rendererName() const {
    SDL_RendererInfo info{};
    if (!sdlRenderer_ || SDL_GetRendererInfo(sdlRenderer_, &info) != 0 || !info.name) return "none";
    return info.name;
}

int SdlBackend::refreshRate() const {
    SDL_DisplayMode mode{};
    int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void SdlBackend::setAudioDevice(std::unique_ptr<AudioDevice> device) {
    audio_ = std::move(device);
}

bool SdlBackend::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void SdlBackend::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        log::warning(std::string("fullscreen cannot be switched: ") + SDL_GetError());
    refreshMetrics();
}

void SdlBackend::pollEvents(Engine& engine, Input& input) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e, &engine, input);
}

void SdlBackend::handleEvent(const SDL_Event& event, Engine* engine, Input& input) {
    using Action = SdlEventTranslator::Action;
    // The window system may have lost what was shown (uncovered, restored, resized).
    if (event.type == SDL_WINDOWEVENT || event.type == SDL_RENDER_TARGETS_RESET ||
        event.type == SDL_RENDER_DEVICE_RESET)
        needsDraw_ = true;
    switch (translator_.translate(event, metrics_, input)) {
        case Action::Quit:
            if (engine) engine->requestQuit();
            break;
        case Action::ToggleFullscreen:
            setFullscreen(!fullscreen());
            break;
        case Action::Resized:
            refreshMetrics();
            // A backdrop held at the window's old size is loaded again for the new one.
            if (engine) engine->resources().fitPicturesToScreen();
            break;
        case Action::Pause:
            paused_ = true;
            break;
        case Action::Resume:
            paused_ = false;
            break;
        case Action::DeviceReset: {
            // Every texture died with the device; start over on a new renderer.
            std::string error;
            if (!makeRenderer(error)) log::error(error);
            break;
        }
        case Action::None:
            break;
    }
}

void SdlBackend::render(const DrawList& list) {
    if (!sdlRenderer_) return;
    // A screen where nothing moved is already on the display: drawing it again would only
    // keep the processor busy on an idle menu. Where little moved (a breathing button), the
    // software renderer draws just that part over what the window still holds.
    const FrameChange change =
        needsDraw_ ? FrameChange{FrameChange::Kind::Whole} : frameChange(last_, list);
    if (change.kind != FrameChange::Kind::None) last_ = list;
    if (renderer_->draw(last_, change)) present(renderer_->changedAreas());
    needsDraw_ = false;
}

void SdlBackend::present(const std::vector<SDL_Rect>& areas) {
    // The software renderer draws into the window's own frame; showing it copies that frame to
    // the window system (a shared-memory image under X11) and waits for the copy. Only what
    // changed needs copying: the window still shows the rest.
    if (!areas.empty() && !needsDraw_ && software_) {
        SDL_RenderFlush(sdlRenderer_);
        if (SDL_UpdateWindowSurfaceRects(window_, areas.data(), int(areas.size())) == 0) return;
    }
    SDL_RenderPresent(sdlRenderer_);
}

bool SdlBackend::capture(const std::filesystem::path& file, std::string& error) {
    if (!sdlRenderer_) {
        error = "cannot write " + file.string() + ": the window has no renderer";
        return false;
    }
    // The presented frame cannot be read back; draw it again and read that before presenting.
    renderer_->draw(last_);
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(sdlRenderer_, &w, &h);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = "cannot write " + file.string() + ": " + SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(sdlRenderer_, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels,
                                   surface->pitch) == 0;
    if (!ok)
        error = "cannot write " + file.string() + ": " + SDL_GetError();
    else
        ok = writePng(surface, file, error);
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace engine
