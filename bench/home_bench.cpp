// The home screen: start-up with the full level grid, the frame while the grid scrolls, and a
// share's picture written.
//
//   HomeStartUpWindowed  creating the engine on a real SDL window (under Xvfb in CI), loading
//                        "Home" with its 34 cells and presenting the first frame; skipped when
//                        there is no display. The headless start is BM_StartUpHome, and the
//                        whole process (loader, exit) bench/startup.sh.
//   GridScrollFrame      one frame of Home with the level panel open while a finger drags the
//                        grid back and forth: input, the scroll view, layout, fades, tweens
//                        (the engine's work, no drawing)
//   GridScrollFrameDrawn the same frame built and drawn by the software renderer
//   GridScrollFrameWindowed  the same frame on a real window: update, draw, present
//   ShareCaptureWindowed the window's last frame read back and written as a PNG (aside, then
//                        renamed): what Sharing.Screenshot costs at the end of the frame
//   SharePngEncodeScreen the PNG encoding alone of a 1920 x 1080 frame
//   SharePicturePng      the share button's picture (the logo) written as screenshot.png
//   HomePictureDecode/H  decoding every picture Home's file names, as they are chosen for a
//                        16:9 screen H pixels tall (1080: each picture whole, as before the
//                        backdrops had smaller copies; 720: the default window's)
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench/busy_screen.h"
#include "engine/assets/picture_prefetch.h"
#include "engine/assets/resources.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/core/engine_config.h"
#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/input/gestures.h"
#include "engine/render/drawable.h"
#include "engine/services/screen_capture.h"
#include "engine/services/services.h"
#include "game/game_types.h"
#include "game/menus/Home.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.f / 60;

double ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void BM_HomeStartUpWindowed(benchmark::State& state) {
    engine::EngineConfig config = bench::benchConfig("bench-home-window");
    double windowMs = 0, loadMs = 0, frameMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::freshStart(config);
        state.ResumeTiming();
        auto t0 = Clock::now();
        std::string error;
        engine::SdlBackendOptions options;
        options.vsync = false;
        auto backend = engine::SdlBackend::create(options, error);
        if (!backend) {
            state.SkipWithError(("no window: " + error).c_str());
            return;
        }
        auto eng = std::make_unique<engine::Engine>(config, std::move(backend));
        game::registerGameTypes();
        auto t1 = Clock::now();
        std::string errors = eng->loadSceneNow("Home");
        auto t2 = Clock::now();
        eng->frame(kFrame);  // update, draw, present
        auto t3 = Clock::now();
        windowMs += ms(t1 - t0);
        loadMs += ms(t2 - t1);
        frameMs += ms(t3 - t2);
        state.PauseTiming();
        if (eng->scene().name() != "Home") state.SkipWithError(errors.c_str());
        eng.reset();
        state.ResumeTiming();
    }
    auto avg = benchmark::Counter::kAvgIterations;
    state.counters["window_ms"] = benchmark::Counter(windowMs, avg);
    state.counters["load_ms"] = benchmark::Counter(loadMs, avg);
    state.counters["frame_ms"] = benchmark::Counter(frameMs, avg);
}
BENCHMARK(BM_HomeStartUpWindowed)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_HomePictureDecode(benchmark::State& state) {
    const int h = static_cast<int>(state.range(0));
    const engine::EngineConfig config = bench::benchConfig("bench-home-decode");
    const std::vector<fs::path> files =
        engine::picture_prefetch::scenePictures(config.assetRoots, "Home", {h * 16 / 9, h});
    double pixels = 0;
    for (auto _ : state) {
        for (const fs::path& file : files) {
            glm::ivec2 size{0, 0};
            std::vector<std::uint8_t> rgba;
            std::string error;
            if (!engine::Resources::decodePng(file, size, rgba, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            pixels += static_cast<double>(size.x) * size.y;
            benchmark::DoNotOptimize(rgba.data());
        }
    }
    state.counters["pictures"] = static_cast<double>(files.size());
    state.counters["Mpx"] = benchmark::Counter(pixels / 1e6, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_HomePictureDecode)->Arg(1080)->Arg(720)->Unit(benchmark::kMillisecond);

// Home with the level panel open and a finger held on the grid: headless (drawn by the software
// renderer when `draw`), or on a real window.
struct ScrollingHome {
    explicit ScrollingHome(bool draw, bool windowed = false) {
        engine::registry().resetStatics();
        std::unique_ptr<engine::Backend> owned;
        if (windowed) {
            std::string error;
            engine::SdlBackendOptions options;
            options.vsync = false;
            owned = engine::SdlBackend::create(options, error);
            if (!owned) return;
        } else if (draw) {
            auto headless = std::make_unique<engine::HeadlessBackend>();
            backend = headless.get();
            owned = std::move(headless);
        }
        eng = std::make_unique<engine::Engine>(bench::benchConfig("bench-home-scroll"),
                                               std::move(owned));
        game::registerGameTypes();
        eng->loadSceneNow("Home");
        eng->frame(kFrame);
        eng->findNode("Main Camera")->getComponent<game::Home>()->OpenLevelPnl();
        for (int i = 0; i < 150; ++i) eng->frame(kFrame);
        play(*eng, engine::gestures::press({1200, 540}));
    }
    // The finger sweeps 600 pixels left and back, 20 pixels a frame.
    void step() {
        x += dx;
        if (x < 600 || x > 1200) dx = -dx;
        play(*eng, engine::gestures::move({x, 540}));
    }
    std::unique_ptr<engine::Engine> eng;
    engine::HeadlessBackend* backend = nullptr;
    float x = 1200, dx = -20;
};

void BM_GridScrollFrame(benchmark::State& state) {
    ScrollingHome home(false);
    for (auto _ : state) home.step();
}
BENCHMARK(BM_GridScrollFrame)->Unit(benchmark::kMicrosecond);

void BM_GridScrollFrameDrawn(benchmark::State& state) {
    ScrollingHome home(true);
    for (auto _ : state) {
        home.step();
        home.backend->drawLastFrame();
    }
}
BENCHMARK(BM_GridScrollFrameDrawn)->Unit(benchmark::kMillisecond);

// The same on a window: the frame with its draw through SDL's renderer and the present.
void BM_GridScrollFrameWindowed(benchmark::State& state) {
    ScrollingHome home(true, true);
    if (!home.eng) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) home.step();
}
BENCHMARK(BM_GridScrollFrameWindowed)->Unit(benchmark::kMillisecond);

// The capture of the game's window (the renderer's pixels read back) written as a PNG.
void BM_ShareCaptureWindowed(benchmark::State& state) {
    ScrollingHome home(true, true);
    if (!home.eng) {
        state.SkipWithError("no window");
        return;
    }
    home.step();
    fs::path file = home.eng->services().info().persistentDataPath() / "capture_screenshot.png";
    for (auto _ : state) {
        std::string error;
        if (!engine::ScreenCapture::captureNow(file, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    std::error_code ec;
    state.counters["png_kB"] = static_cast<double>(fs::file_size(file, ec)) / 1024;
    glm::ivec2 size = home.eng->screenSize();
    state.counters["pixels"] = size.x * size.y;
}
BENCHMARK(BM_ShareCaptureWindowed)->Unit(benchmark::kMillisecond);

// The PNG encoding alone, of a drawn 1920 x 1080 frame of Home's level grid.
void BM_SharePngEncodeScreen(benchmark::State& state) {
    ScrollingHome home(true);
    home.step();
    home.backend->drawLastFrame();
    SDL_Surface* frame = home.backend->surface();
    std::vector<std::uint8_t> rgba(static_cast<const std::uint8_t*>(frame->pixels),
                                   static_cast<const std::uint8_t*>(frame->pixels) +
                                       static_cast<std::size_t>(frame->pitch) * frame->h);
    for (auto _ : state) {
        std::vector<std::uint8_t> png;
        std::string error;
        if (!engine::ScreenCapture::encodePng({frame->w, frame->h}, rgba, png, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(BM_SharePngEncodeScreen)->Unit(benchmark::kMillisecond);

void BM_SharePicturePng(benchmark::State& state) {
    ScrollingHome home(false);
    auto logo = home.eng->resources().sprite("ui/logo");
    fs::path file = home.eng->services().info().persistentDataPath() / "screenshot.png";
    for (auto _ : state) {
        std::string error;
        if (!logo || !engine::ScreenCapture::writePng(file, *logo, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
}
BENCHMARK(BM_SharePicturePng)->Unit(benchmark::kMillisecond);

}  // namespace
