// Long play, compressed: loads "Home" and the game scene "DiveriZevo" in turn, plays a few
// seconds of each at 60 frames a second with taps on the buttons on screen and drags across
// the table, draws some of the frames with the headless software renderer, and prints the
// process's memory as it goes. The default run is an hour of game time (200 loads of 18 s).
//
//   neatly_soak [--loads N] [--seconds S] [--draw-every K] [--every M] [--clear-events]
//
// Memory is the resident set (/proc/self/statm) and the heap in use (mallinfo2); beside them
// the things that could pile up: nodes, tweens, timed calls, routines, recorded events, sprite
// textures and glyph runs. After a warm-up of a tenth of the loads the run ends with the growth
// of each; it exits with 1 when the heap grew by more than 1 MB after the warm-up.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/backend/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/core/engine_config.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/recorder.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/input/gestures.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/button.h"
#include "game/game_types.h"

namespace fs = std::filesystem;

namespace {

struct Options {
    int loads = 200;
    double seconds = 18;
    int drawEvery = 30;  // frames; 0 never draws
    int every = 10;      // loads between report lines
    bool clearEvents = false;
};

struct Sample {
    double rssMb = 0, heapMb = 0;
    long nodes = 0, tweens = 0, calls = 0, routines = 0, events = 0, textures = 0, runs = 0;
};

double residentMb() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

double heapMb() {
    struct mallinfo2 mi = mallinfo2();
    return static_cast<double>(mi.uordblks + mi.hblkhd) / 1048576.0;
}

Sample sample(engine::Engine& eng, engine::HeadlessBackend& backend) {
    Sample s;
    s.rssMb = residentMb();
    s.heapMb = heapMb();
    eng.forEachNode([&](engine::Node&) { ++s.nodes; });
    s.tweens = static_cast<long>(eng.tweens().count());
    s.calls = static_cast<long>(eng.scheduler().timedCallCount());
    s.routines = static_cast<long>(eng.scheduler().routineCount());
    s.events = static_cast<long>(eng.recorder().events().size());
    engine::RendererStats r = backend.renderer().stats();
    s.textures = r.spriteTextures;
    s.runs = r.textRuns;
    return s;
}

void printHeader() {
    std::printf("%6s %-11s %9s %8s %8s %6s %6s %6s %6s %8s %5s %5s\n", "load", "scene", "game_s",
                "rss_MB", "heap_MB", "nodes", "tweens", "calls", "rout", "events", "tex", "runs");
}

void printSample(int load, const std::string& scene, double gameSeconds, const Sample& s) {
    std::printf("%6d %-11s %9.0f %8.1f %8.1f %6ld %6ld %6ld %6ld %8ld %5ld %5ld\n", load,
                scene.c_str(), gameSeconds, s.rssMb, s.heapMb, s.nodes, s.tweens, s.calls,
                s.routines, s.events, s.textures, s.runs);
    std::fflush(stdout);
}

// Active, interactable buttons on screen, by their world position (window pixels).
std::vector<glm::vec2> buttonPoints(engine::Engine& eng) {
    std::vector<glm::vec2> out;
    eng.forEachNode([&](engine::Node& n) {
        if (!n.activeInHierarchy()) return;
        if (auto* b = n.getComponent<engine::Button>(); b && b->isInteractable()) {
            glm::vec3 p = n.position();
            if (p.x >= 0 && p.y >= 0 && p.x < 1920 && p.y < 1080) out.emplace_back(p.x, p.y);
        }
    });
    return out;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto number = [&](double& out) {
            if (i + 1 >= argc) return false;
            char* end = nullptr;
            out = std::strtod(argv[++i], &end);
            return end && *end == 0;
        };
        double v = 0;
        if (a == "--clear-events") {
            o.clearEvents = true;
        } else if ((a == "--loads" || a == "--seconds" || a == "--draw-every" || a == "--every") &&
                   number(v) && v >= 0) {
            if (a == "--loads") o.loads = static_cast<int>(v);
            if (a == "--seconds") o.seconds = v;
            if (a == "--draw-every") o.drawEvery = static_cast<int>(v);
            if (a == "--every") o.every = std::max(1, static_cast<int>(v));
        } else {
            std::fprintf(stderr,
                         "usage: neatly_soak [--loads N] [--seconds S] [--draw-every K] "
                         "[--every M] [--clear-events]\n");
            return false;
        }
    }
    return o.loads > 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options opt;
    if (!parse(argc, argv, opt)) return 2;
    engine::log::setEchoToStderr(false);  // the game's own log lines are not the point here

    engine::EngineConfig config;
    config.dataDir = fs::temp_directory_path() / ("neatly-soak-" + std::to_string(getpid()));
    config.assetRoots = {NEATLY_ASSET_DIR, NEATLY_GENERATED_DIR};
    auto owned = std::make_unique<engine::HeadlessBackend>();
    engine::HeadlessBackend& backend = *owned;
    auto eng = std::make_unique<engine::Engine>(config, std::move(owned));
    game::registerGameTypes();
    eng->recorder().setEnabled(true);  // as under the scripted driver

    engine::Random random(20240601u);
    const int framesPerLoad = static_cast<int>(opt.seconds * 60 + 0.5);
    const int warmUp = std::max(1, opt.loads / 10);
    long frame = 0;
    Sample atWarmUp, last;
    double peakHeap = 0;
    printHeader();

    auto step = [&] {
        bool draw = opt.drawEvery > 0 && frame % opt.drawEvery == 0;
        backend.setKeepFrames(draw);
        eng->frame(1.f / 60);
        ++frame;
    };

    for (int load = 1; load <= opt.loads; ++load) {
        const std::string scene = load % 2 ? "Home" : "DiveriZevo";
        std::string errors = eng->loadSceneNow(scene);
        if (eng->scene().name() != scene) {
            std::fprintf(stderr, "neatly_soak: scene %s did not load:\n%s\n", scene.c_str(),
                         errors.c_str());
            return 2;
        }
        engine::Input& input = eng->input();
        for (int f = 0; f < framesPerLoad; ++f) {
            // Once a second a tap on a button; every third second a drag over the table. A
            // gesture runs its own frames, this loop's included.
            engine::Gesture gesture;
            int phase = f % 60;
            if (phase == 10) {
                auto points = buttonPoints(*eng);
                if (!points.empty())
                    gesture = engine::gestures::tap(points[random.range(0, int(points.size()))]);
            } else if (phase == 30 && (f / 60) % 3 == 0) {
                glm::vec2 from{random.range(200.f, 1720.f), random.range(150.f, 930.f)};
                glm::vec2 to{random.range(200.f, 1720.f), random.range(150.f, 930.f)};
                gesture = engine::gestures::drag(from, to, 8);
            }
            if (gesture.events.empty())
                step();
            else
                play(gesture, input, step);
            // A scene the game loaded by itself (a tapped "home" button) is played on.
        }
        if (opt.clearEvents) eng->recorder().clear();
        last = sample(*eng, backend);
        peakHeap = std::max(peakHeap, last.heapMb);
        if (load == warmUp) atWarmUp = last;
        if (load % opt.every == 0 || load == opt.loads || load == warmUp)
            printSample(load, eng->scene().name(), frame / 60.0, last);
    }

    const double grew = last.heapMb - atWarmUp.heapMb;
    std::printf(
        "after warm-up (load %d): resident %+.1f MB, heap %+.1f MB (peak %.1f MB), nodes %+ld, "
        "tweens %+ld, timed calls %+ld, routines %+ld, events %+ld, textures %+ld, runs %+ld\n",
        warmUp, last.rssMb - atWarmUp.rssMb, grew, peakHeap, last.nodes - atWarmUp.nodes,
        last.tweens - atWarmUp.tweens, last.calls - atWarmUp.calls,
        last.routines - atWarmUp.routines, last.events - atWarmUp.events,
        last.textures - atWarmUp.textures, last.runs - atWarmUp.runs);
    eng.reset();
    std::error_code ec;
    fs::remove_all(config.dataDir, ec);
    const bool flat = grew <= 1.0;
    std::printf("%s\n", flat ? "flat" : "GREW");
    return flat ? 0 : 1;
}
