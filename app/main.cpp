// The neatly executable: reads the command line, picks a backend and runs the main loop, or
// hands the engine to the scripted driver.
#include <SDL.h>
#include <CLI/CLI.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include "app/install_paths.h"
#include "app/launch.h"
#include "app/level_proof.h"
#include "engine/assets/picture_prefetch.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/backend/sdl/frame_pacer.h"
#include "engine/backend/sdl/renderer_choice.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/web/web_page.h"
#include "engine/core/log.h"
#include "engine/driver/script_driver.h"
#include "engine/services/services.h"
#include "engine/store/preference_store.h"

namespace fs = std::filesystem;

namespace {

int runWindow(const app::LaunchOptions& opts) {
    engine::SdlBackendOptions w;
    w.fullscreen = opts.fullscreen;
    if (opts.windowSize.x > 0) w.windowSize = opts.windowSize;
#ifndef __EMSCRIPTEN__  // a browser has one answer (WebGL) and no second thread to spare
    w.rendererMemo = engine::defaultRendererMemo();
    // The first scene's pictures are decoded while the window opens.
    engine::picture_prefetch::start(engine::picture_prefetch::scenePictures(
        app::assetRoots(), opts.scene.empty() ? "Home" : opts.scene,
        w.fullscreen ? glm::ivec2(0) : w.windowSize));
#endif
    std::string error;
    auto backend = engine::SdlBackend::create(w, error);
    if (!backend) {
        std::fprintf(stderr, "neatly: cannot open a window: %s\n", error.c_str());
        std::fprintf(stderr, "(use --headless for a run without a display)\n");
        return 1;
    }
    engine::SdlBackend* sdl = backend.get();
    app::attachAudio(*sdl, opts);
    app::ProverInstalled prover(opts);
    std::shared_ptr<engine::Engine> eng = app::makeEngine(opts, std::move(backend));
    engine::picture_prefetch::finish();
    using clock = std::chrono::steady_clock;
    // One turn of the loop; false once the game quits. It owns what it uses: in a browser it
    // outlives this function's stack.
    auto step = [eng, sdl, last = clock::now(), wasPaused = false]() mutable {
        // Losing and regaining the window's focus is what leaving and returning to the app is.
        if (sdl->paused() != wasPaused) {
            wasPaused = sdl->paused();
            if (wasPaused) eng->prefs().saveNow();  // leaving may be the last chance
            eng->services().reportAppState(wasPaused ? engine::AppState::Background
                                                     : engine::AppState::Foreground);
        }
        auto now = clock::now();
        float dt = std::chrono::duration<float>(now - last).count();
        last = now;
        // A long stall (a drag of the window, a breakpoint) must not jump the game ahead.
        dt = std::min(dt, 0.1f);
        // Paused: events and drawing go on; game time stands still.
        return eng->frame(sdl->paused() ? 0.f : dt);
    };
#ifdef __EMSCRIPTEN__
    engine::web::runMainLoop(std::move(step));  // the browser calls it once a frame
#endif
    // Vsync may not hold the loop back (software rendering, a virtual display): never more
    // frames than the display shows.
    engine::FramePacer pacer(sdl->refreshRate());
    for (;;) {
        pacer.beginFrame();
        if (!step()) break;
        if (sdl->paused())
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        else
            pacer.endFrame();
    }
    prover.release();
    return 0;
}

int runHeadless(const app::LaunchOptions& opts) {
    auto factory = [&opts] {
        engine::HeadlessOptions h;
        if (opts.windowSize.x > 0) h.screen = opts.windowSize;
        return app::makeEngine(opts, std::make_unique<engine::HeadlessBackend>(h));
    };
    if (!opts.script.empty()) {
        engine::log::setEchoToStderr(!opts.quiet);
        std::ifstream file;
        if (opts.script != "-") {
            file.open(opts.script);
            if (!file) {
                std::fprintf(stderr, "neatly: cannot read the script %s\n", opts.script.c_str());
                return 1;
            }
        }
        // Scripts play the daily puzzle and the generated levels as the window does.
        app::ProverInstalled prover(opts);
        engine::ScriptDriver driver(factory);
        int status = driver.run(opts.script == "-" ? std::cin : file, std::cout);
        prover.release();
        return status;
    }
    if (!opts.generateKind.empty()) {
        auto eng = factory();  // the types registered, the first scene's catalogue read
        return app::generateCommand(opts);
    }
    if (!opts.proveFile.empty()) {
        auto eng = factory();
        return app::proveCommand(opts);
    }
    if (opts.autoplay && opts.generatedCount > 0) {
        auto eng = factory();
        return app::autoplayGenerated(opts);
    }
    if (!opts.autoplay) {
        app::ProverInstalled prover(opts);
        auto eng = factory();
        int frames = static_cast<int>(opts.wait * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) eng->frame(1.f / 60.f);
        if (!opts.screenshot.empty()) {
            eng->frame(1.f / 60.f);
            std::string error;
            if (!eng->backend()->capture(opts.screenshot, error)) {
                std::fprintf(stderr, "neatly: screenshot failed: %s\n", error.c_str());
                prover.release();
                return 1;
            }
            std::printf("%s\n", opts.screenshot.c_str());
        }
        prover.release();
        return 0;
    }
    return app::autoplay(opts, factory);
}

}  // namespace

int main(int argc, char** argv) {
    app::LaunchOptions opts;
    CLI::App cli{"Neatly: a tidy-up puzzle game"};
    cli.add_flag("--headless", opts.headless,
                 "Run without a window (offscreen drawing, silent audio)");
    cli.add_option(
        "--script", opts.script,
        "Drive the game with JSON commands from FILE ('-' for standard input); implies --headless");
    cli.add_option("--seed", opts.seed, "Seed of the random source");
    cli.add_option(
        "--data-dir", opts.dataDir,
        "Where the preference store and written files go (default: $XDG_DATA_HOME/neatly; "
        "a fresh temporary folder for scripted runs)");
    cli.add_option("--scene", opts.scene, "The first scene (default: Home)");
    cli.add_option("--wait", opts.wait, "Headless: game seconds to run before the screenshot");
    cli.add_option("--screenshot", opts.screenshot, "Headless: write the frame as PNG to FILE");
    cli.add_option("--size", opts.sizeText,
                   "Window or screen size, WxH (default 1280x720; headless 1920x1080)");
    cli.add_flag("--fullscreen", opts.fullscreen, "Start in desktop fullscreen (F11 toggles)");
    cli.add_option("--ads", opts.ads,
                   "none: no ads (a window's default: there is no ad network here); fill: the "
                   "placeholder stand-ins, for tests and demonstrations (headless runs keep the "
                   "recording fakes' answers unless this is given)")
        ->check(CLI::IsMember({"fill", "none"}));
    cli.add_flag("--autoplay", opts.autoplay,
                 "Headless: play every authored level with real pointer events and report");
    cli.add_option("--generated", opts.generatedCount,
                   "With --autoplay: prove seeds 0..N-1 of every kind of generated level")
        ->check(CLI::Range(1, 1000000));
    cli.add_option("--generate", opts.generateKind,
                   "Write a new proven level of KIND (sorting, placing, ...) to --out FILE");
    cli.add_option("--difficulty", opts.generateDifficulty, "With --generate: 1 (easy) to 10")
        ->check(CLI::Range(1, 10));
    cli.add_option("--shape", opts.generateShape, "With --generate: landscape or portrait");
    cli.add_option("--out", opts.generateOut, "With --generate: the level file to write");
    cli.add_option("--kind", opts.generatedKind, "With --autoplay --generated: that kind only");
    cli.add_option("--level", opts.levelFile,
                   "Play the level file FILE in the game scene (a generated or a new level)");
    cli.add_option(
        "--prove", opts.proveFile,
        "Check and play a level file as generated levels are proven; implies --headless");
    cli.add_flag("--quiet", opts.quiet, "Scripted runs: keep log lines off standard error");
    bool version = false;
    cli.add_flag("--version", version, "Print the version and where the game's data is read from");
    cli.add_flag("--keep-data-dir", opts.keepDataDir,
                 "Keep the temporary data folder a run without --data-dir makes");
    CLI11_PARSE(cli, argc, argv);
    if (version) {
        std::printf("Neatly %s\n", NEATLY_VERSION);
        for (const auto& root : app::assetRoots()) std::printf("assets: %s\n", root.c_str());
        return 0;
    }

    std::string error;
    if (!app::finishOptions(opts, error)) {
        std::fprintf(stderr, "neatly: %s\n", error.c_str());
        return 2;
    }
    const int status = opts.headless ? runHeadless(opts) : runWindow(opts);
    app::removeMadeDataDir(opts);
    return status;
}
