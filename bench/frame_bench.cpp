// What one frame of the busy screen (busy_screen.h) costs the CPU.
//
//   FrameUpdate      the engine's frame without drawing (input, behaviours, tweens, layout)
//   FrameRender      building the draw list and drawing it with the software renderer
//   BuildDrawList    building the list alone: what the CPU pays before a GPU draws
//   DrawOnly         the software renderer alone, on a list built once
//   FrameHeadless    a scripted run's frame: update, build, and the kept copy of the list
//   Raycast          100 ray casts for the event system's top-most hit
//   PointerMove      100 pointer moves through the event system (ray cast, enter and exit)
//   ScalingPanel     a panel of 8 texts popping in with a scale tween, update and draw: every
//                    frame its texts take a new pixel size (new fonts and glyph runs)
//
// Between timed builds and draws the screen advances a frame (untimed), so every build sees
// moved transforms and new counter texts, as in play. Each measured body is a function of its
// own (namespace `measured`), so that bench/callgrind.sh can count its instructions alone.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/busy_screen.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/engine_config.h"
#include "engine/core/scene.h"
#include "engine/input/event_system.h"
#include "engine/input/gestures.h"
#include "engine/input/input.h"
#include "engine/render/drawable.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_fitting.h"
#include "engine/ui/text.h"

namespace measured {

[[gnu::noinline]] void update(engine::Engine& eng) {
    eng.frame(1.f / 60);
}

[[gnu::noinline]] void build(engine::Engine& eng, engine::DrawList& list) {
    engine::buildDrawList(eng, list);
}

[[gnu::noinline]] void draw(engine::HeadlessBackend& backend, const engine::DrawList& list) {
    backend.renderer().draw(list);
}

// A sweep of rays (or pointer moves) over the screen, the same sweep each time.
constexpr int kSweep = 100;

[[gnu::noinline]] int raycasts(engine::Engine& eng) {
    int hits = 0;
    for (int i = 0; i < kSweep; ++i) hits += eng.events().raycast(bench::walkPoint(i)) != nullptr;
    return hits;
}

// The sweep's moves through the event system alone, the rest of the frame left out.
[[gnu::noinline]] void pointerMoves(engine::Engine& eng, const engine::Gesture& sweep) {
    play(sweep, eng.input(), [&eng] {
        eng.input().beginFrame();
        engine::fitCanvasesToScreen(eng);
        eng.events().process(eng, eng.input());
    });
}

[[gnu::noinline]] void frameAndDraw(engine::Engine& eng) {
    eng.frame(1.f / 60);
}

}  // namespace measured

namespace {

constexpr float kFrame = 1.f / 60;

struct Screen {
    explicit Screen(bool withBackend, bool keepFrames = false) {
        std::unique_ptr<engine::HeadlessBackend> owned;
        if (withBackend)
            owned = std::make_unique<engine::HeadlessBackend>(
                engine::HeadlessOptions{{1920, 1080}, keepFrames});
        backend = owned.get();
        eng = std::make_unique<engine::Engine>(bench::benchConfig(), std::move(owned));
        bench::buildBusyScreen(*eng);
        eng->frame(kFrame);
        engine::buildDrawList(*eng, list);
        // Textures and glyph runs are made on the first draw, tinted copies on the second.
        for (int i = 0; backend && i < 2; ++i) backend->renderer().draw(list);
    }
    engine::HeadlessBackend* backend = nullptr;
    std::unique_ptr<engine::Engine> eng;
    engine::DrawList list;
};

void BM_FrameUpdate(benchmark::State& state) {
    Screen s(false);
    for (auto _ : state) measured::update(*s.eng);
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_FrameRender(benchmark::State& state) {
    Screen s(true);
    for (auto _ : state) {
        state.PauseTiming();
        s.eng->frame(kFrame);
        state.ResumeTiming();
        measured::build(*s.eng, s.list);
        measured::draw(*s.backend, s.list);
    }
    state.counters["commands"] = static_cast<double>(s.list.commands.size());
}
BENCHMARK(BM_FrameRender)->Unit(benchmark::kMillisecond);

void BM_BuildDrawList(benchmark::State& state) {
    Screen s(false);
    for (auto _ : state) {
        state.PauseTiming();
        s.eng->frame(kFrame);
        state.ResumeTiming();
        measured::build(*s.eng, s.list);
    }
    state.counters["commands"] = static_cast<double>(s.list.commands.size());
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

void BM_DrawOnly(benchmark::State& state) {
    Screen s(true);
    for (auto _ : state) measured::draw(*s.backend, s.list);
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond);

void BM_FrameHeadless(benchmark::State& state) {
    Screen s(true);
    for (auto _ : state) measured::update(*s.eng);
}
BENCHMARK(BM_FrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
    Screen s(false);
    int hits = 0;
    for (auto _ : state) hits = measured::raycasts(*s.eng);
    state.SetItemsProcessed(state.iterations() * measured::kSweep);
    state.counters["hits"] = hits;
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

void BM_PointerMove(benchmark::State& state) {
    Screen s(false);
    std::vector<glm::vec2> walk;
    for (int i = 0; i < measured::kSweep; ++i) walk.push_back(bench::walkPoint(i));
    const engine::Gesture sweep = engine::gestures::moves(walk);
    for (auto _ : state) measured::pointerMoves(*s.eng, sweep);
    state.SetItemsProcessed(state.iterations() * measured::kSweep);
}
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMicrosecond);

void BM_ScalingPanel(benchmark::State& state) {
    engine::Engine eng(bench::benchConfig(), std::make_unique<engine::HeadlessBackend>(
                                                 engine::HeadlessOptions{{1920, 1080}, true}));
    engine::Node* canvas = eng.scene().createRoot("Canvas");
    canvas->addComponent<engine::Canvas>();
    engine::Node* panel = canvas->addChild("Panel");
    panel->setSizeDelta({800, 600});
    for (int i = 0; i < 8; ++i) {
        engine::Node* n = panel->addChild("Line " + std::to_string(i));
        n->setSizeDelta({700, 60});
        n->setAnchoredPosition({0, 250 - i * 70.f});
        auto* text = n->addComponent<engine::Text>();
        text->text = i == 0 ? "Level complete!" : "Line " + std::to_string(i) + " of the panel";
        text->fontSize = i == 0 ? 56 : 36;
    }
    panel->setLocalScale(glm::vec3(0.2f));
    eng.tweens().scaleTo(*panel, 1.f, 0.4f).setLoopPingPong();
    eng.frame(1.f / 60);
    for (auto _ : state) measured::frameAndDraw(eng);
}
BENCHMARK(BM_ScalingPanel)->Unit(benchmark::kMicrosecond);

}  // namespace
