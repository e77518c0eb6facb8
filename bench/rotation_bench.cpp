// The rotation scene ("Rotation"), on its largest level (5: nine pieces).
//
//   RotationStartUp    from creating the engine (headless backend, the game's types) to the
//                      first drawn frame of the scene, on a fresh data folder each time; the
//                      counters split it as the home screen's start-up bench does
//   RotationTurnFrame  one frame while the player turns a piece: the pointer held on it and
//                      moving round its centre, the held piece asking the physics point
//                      query (once a frame, shared) which collider is under the pointer; no
//                      drawing
//   RotationTurnDraw   the same frame with its draw list built and drawn by the software
//                      renderer
//   RotationPanel      the celebration panel opening on the finished level: the copy of the
//                      finished picture (the board and nine pieces) made in it, and the frame
//                      that follows (no drawing)
//   RotationTap/N      one tap (press frame and release frame) on a level grown to N pieces,
//                      copies of a piece laid out in rows: what a press costs as the content
//                      grows towards the node budget
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench/busy_screen.h"
#include "bench/start_up.h"
#include "engine/assets/scene_loader.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/engine_config.h"
#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/input/gestures.h"
#include "engine/render/camera.h"
#include "engine/store/preference_store.h"
#include "game/game_types.h"
#include "game/rotation/DragRotatePiece.h"
#include "game/rotation/RotatorGameController.h"

namespace {

constexpr float kFrame = 1.f / 60;
constexpr int kLevel = 5;

std::unique_ptr<engine::Engine> rotationScene(const engine::EngineConfig& config,
                                              std::unique_ptr<engine::HeadlessBackend> backend) {
    auto eng = std::make_unique<engine::Engine>(config, std::move(backend));
    game::registerGameTypes();
    eng->prefs().setInt("RotationLevel", kLevel);
    eng->prefs().setInt("RotationTutorial", 1);
    eng->loadSceneNow(game::kRotationScene);
    return eng;
}

void BM_RotationStartUp(benchmark::State& state) {
    bench::timeStartUp(
        state, {"bench-rotation-startup", game::kRotationScene,
                [](engine::Engine& eng) { eng.prefs().setInt("RotationLevel", kLevel); },
                [](engine::Engine&, const std::string& errors) {
                    auto* gc = game::RotatorGameController::find();
                    return gc && gc->levelNode ? std::string()
                                               : "the rotation level was not built: " + errors;
                }});
}
BENCHMARK(BM_RotationStartUp)->Unit(benchmark::kMillisecond);

// The scene after its fly-in and pop-in, a pointer held on the centre piece.
struct Turning {
    explicit Turning(bool draw) {
        std::unique_ptr<engine::HeadlessBackend> owned;
        if (draw) owned = std::make_unique<engine::HeadlessBackend>();
        backend = owned.get();
        eng = rotationScene(bench::benchConfig("bench-rotation-turn"), std::move(owned));
        for (int i = 0; i < 240; ++i) eng->frame(kFrame);
        engine::Node* piece = game::RotatorGameController::find()->levelNode->child(4);
        glm::vec2 centre = engine::Camera::main()->worldToScreen(piece->position());
        // Round and round the piece 40 pixels from its centre, a degree a frame.
        turn = engine::gestures::arc(centre, 40, 0, 360, 1);
        playEvent(*eng, turn, 0);  // the press
    }
    void frame() {
        playEvent(*eng, turn, 1 + step++ % 360);
        if (backend) backend->drawLastFrame();
    }
    engine::Gesture turn;
    std::unique_ptr<engine::Engine> eng;
    engine::HeadlessBackend* backend = nullptr;
    int step = 0;
};

void turnFrames(benchmark::State& state, bool draw) {
    engine::registry().resetStatics();
    Turning t(draw);
    auto* piece = game::RotatorGameController::find()->levelNode->child(4);
    for (auto _ : state) t.frame();
    if (!piece->getComponent<game::DragRotatePiece>()->isHeld)
        state.SkipWithError("the piece was not held");
}

void BM_RotationTurnFrame(benchmark::State& state) {
    turnFrames(state, false);
}
BENCHMARK(BM_RotationTurnFrame)->Unit(benchmark::kMicrosecond);

void BM_RotationTurnDraw(benchmark::State& state) {
    turnFrames(state, true);
}
BENCHMARK(BM_RotationTurnDraw)->Unit(benchmark::kMicrosecond);

void BM_RotationPanel(benchmark::State& state) {
    engine::registry().resetStatics();
    auto eng = rotationScene(bench::benchConfig("bench-rotation-panel"), nullptr);
    for (int i = 0; i < 240; ++i) eng->frame(kFrame);
    auto* gc = game::RotatorGameController::find();
    for (auto _ : state) {
        gc->ShowCelebration();
        eng->frame(kFrame);
    }
    if (!gc->CompletePicture || gc->CompletePicture->childCount() != 10)
        state.SkipWithError("the panel does not show the picture");
}
BENCHMARK(BM_RotationPanel)->Unit(benchmark::kMicrosecond);
// The level's pieces copied until it holds `count`, in rows of 50 (overlapping, as a crowded
// level's would), settled; then the tap lands on the last copy.
void BM_RotationTap(benchmark::State& state) {
    engine::registry().resetStatics();
    auto eng = rotationScene(bench::benchConfig("bench-rotation-tap"), nullptr);
    for (int i = 0; i < 240; ++i) eng->frame(kFrame);
    engine::Node* level = game::RotatorGameController::find()->levelNode.get();
    const engine::Node& model = *level->child(4);
    const int count = static_cast<int>(state.range(0));
    engine::Node* last = nullptr;
    for (int i = level->childCount(); i < count; ++i) {
        last = engine::instantiate(model, level);
        last->setLocalPosition(glm::vec3(float(i % 50) * 0.2f - 5, float(i / 50) * 0.1f - 3, 0));
    }
    eng->frame(kFrame);
    glm::vec2 at = engine::Camera::main()->worldToScreen(last->position());
    for (auto _ : state) {
        eng->input().queuePointer(engine::PointerInput::Kind::Down, 0, at);
        eng->frame(kFrame);
        eng->input().queuePointer(engine::PointerInput::Kind::Up, 0, at);
        eng->frame(kFrame);
    }
    state.counters["pieces"] = level->childCount();
}
BENCHMARK(BM_RotationTap)->Arg(500)->Arg(2000)->Arg(6000)->Unit(benchmark::kMillisecond);

}  // namespace
