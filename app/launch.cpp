/*
 * Turns the launch options into a running engine. `finishOptions` comes first, since it settles
 * headless mode, the window size and the data folder; `makeEngine` then picks services to suit the
 * backend, registers the types and loads the first scene. `removeMadeDataDir` clears up
 * afterwards, guided by the `madeDataDir` that `finishOptions` recorded.
 */
#include "app/launch.h"

#include <cstdio>
#include <cstdlib>

#include "app/install_paths.h"
#include "app/level_proof.h"
#include "app/testbed_probe.h"
#include "engine/assets/resources.h"
#include "engine/backend/sdl/sdl_audio_device.h"
#include "engine/backend/sdl/sdl_backend.h"
#include "engine/backend/web/web_page.h"
#include "engine/core/assert.h"
#include "engine/core/engine_config.h"
#include "engine/core/log.h"
#include "engine/core/recorder.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/services/fake_services.h"
#include "engine/services/services.h"
#include "engine/services/web/web_services.h"
#include "engine/store/preference_store.h"
#include "game/game_types.h"
#include "game/state/GlobalValues.h"

namespace fs = std::filesystem;

namespace app {

namespace {

// A variable that is set but empty counts as unset, so the path never starts from an empty string.
fs::path defaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return fs::path(xdg) / "neatly";
    if (const char* home = std::getenv("HOME"); home && *home)
        return fs::path(home) / ".local" / "share" / "neatly";
    return fs::temp_directory_path() / "neatly";
}

fs::path freshTempDir() {
    std::string pattern = (fs::temp_directory_path() / "neatly-run-XXXXXX").string();
    // mkdtemp creates the folder and writes the final name over the Xs in place, hence the
    // writable string. If it fails, a fixed name is returned and nothing is created here.
    if (char* made = mkdtemp(pattern.data())) return made;
    return fs::temp_directory_path() / "neatly-run";
}

}  // namespace

bool finishOptions(LaunchOptions& opts, std::string& error) {
    // Must come before the data folder is chosen, because headless runs get a temporary one
    // instead of the player's own.
    if (!opts.script.empty() || opts.autoplay || !opts.screenshot.empty() ||
        !opts.generateKind.empty() || !opts.proveFile.empty())
        opts.headless = true;
    if (!opts.sizeText.empty()) {
        int w = 0, h = 0;
        if (std::sscanf(opts.sizeText.c_str(), "%dx%d", &w, &h) != 2 || w < 16 || h < 16 ||
            w > 8192 || h > 8192) {
            error = "--size takes WIDTHxHEIGHT, e.g. 1280x720 (each 16..8192)";
            return false;
        }
        opts.windowSize = {w, h};
    }
    if (opts.wait < 0 || opts.wait > 3600) {
        error = "--wait takes 0 to 3600 seconds";
        return false;
    }
    if (opts.dataDir.empty()) {
        opts.dataDir = (opts.headless ? freshTempDir() : defaultDataDir()).string();
        // Recorded only for a folder picked here; one given by the user leaves `madeDataDir` alone
        // and so is not removed later.
        if (opts.headless) opts.madeDataDir = opts.dataDir;
    }
    return true;
}

namespace {
// No ad has a fill, in the fakes and the desktop stand-in alike.
void switchOffAds(engine::Services& services) {
    NEATLY_ASSERT(services.fakes().answers, "--ads none: these services have no ad answers");
    std::string error;
    // All four kinds go in one call, so a kind added to the services must be added here too.
    bool ok = services.fakes().answers->apply({{"interstitial", false},
                                               {"appOpen", false},
                                               {"rewardedVideo", false},
                                               {"rewardedInterstitial", false}},
                                              error);
    NEATLY_ASSERT(ok, "--ads none could not be applied: " + error);
}
}  // namespace

void removeMadeDataDir(const LaunchOptions& opts) {
    if (opts.madeDataDir.empty() || opts.keepDataDir) return;
    std::error_code ec;
    // Looks through the whole folder before deleting anything: a single unexpected name keeps all
    // of it. With the error code a missing folder is just an empty walk, not an exception.
    for (const auto& e : fs::directory_iterator(opts.madeDataDir, ec)) {
        // The store, and the proof engine's own store under proof/.
        const std::string name = e.path().filename().string();
        // Matching by prefix also takes in companion files such as prefs.db-wal.
        if (!name.starts_with("prefs.db") && name != "proof") {
            std::fprintf(stderr, "neatly: kept %s (this run wrote files there)\n",
                         opts.madeDataDir.c_str());
            return;
        }
    }
    fs::remove_all(opts.madeDataDir, ec);
}

std::unique_ptr<engine::Engine> makeEngine(const LaunchOptions& opts,
                                           std::unique_ptr<engine::Backend> backend) {
    engine::EngineConfig config;
    config.dataDir = opts.dataDir;
    config.assetRoots = assetRoots();
    config.seed = opts.seed;
    // Read before the backend is moved into the engine below. A null backend counts as not
    // headless.
    bool headless = backend && backend->isHeadless();
    auto services =
        headless ? engine::Services::makeFakes() : engine::Services::makeDesktop(config.dataDir);
#ifdef __EMSCRIPTEN__
    if (!headless) services = engine::web::makeServices(config.dataDir);
#endif
    auto eng = std::make_unique<engine::Engine>(config, std::move(backend), std::move(services));
#ifdef __EMSCRIPTEN__
    eng->prefs().setOnStored(engine::web::syncStorage);  // each stored write on to IndexedDB
#endif
    eng->recorder().setEnabled(headless);
    // Where there is no ad network a player sees no ads: a window or a page starts with none,
    // and the stand-ins come only with `--ads fill`. The fakes of a headless run answer as
    // their test sets them unless `--ads none` is given.
    if (opts.ads == "none" || (opts.ads.empty() && !headless)) switchOffAds(eng->services());
    // Both registrations come before the first load, so that scenes can use the game's and the
    // app's own types.
    game::registerGameTypes();
    registerAppTypes();
    std::string first = opts.scene;
    // Falls back to the testbed when the assets have no Home scene.
    if (first.empty()) first = eng->resources().locate("scenes/Home.json") ? "Home" : "testbed";
    if (!opts.levelFile.empty()) {
        std::string error;
        // A level file overrides the chosen scene; if it cannot be opened, the error is printed
        // and that scene is loaded after all.
        if (openLevelFile(*eng, opts.levelFile, error)) {
            first = "DiveriZevo";
            // A headless look at a level skips the first-run tutorial.
            if (headless) game::Prefs::setLittleTutorial(true);
        } else {
            std::fprintf(stderr, "neatly: %s\n", error.c_str());
        }
    }
    std::string errors = eng->loadSceneNow(first);
    // Judged by the scene's name, so problems in a scene that did load are not printed here. The
    // engine is returned either way.
    if (eng->scene().name() != first)
        std::fprintf(stderr, "neatly: the first scene '%s' did not load:\n%s\n", first.c_str(),
                     errors.c_str());
    if (!opts.levelFile.empty()) shapeCanvases(*eng);
    return eng;
}

// Kept apart from `makeEngine`, which takes any backend; this needs the SDL one and gives it
// ownership of the device.
void attachAudio(engine::SdlBackend& backend, const LaunchOptions&) {
    backend.setAudioDevice(std::make_unique<engine::SdlAudioDevice>());
}

}  // namespace app
