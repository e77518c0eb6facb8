// A frame of a busy screen: 300 pictures and 50 texts (5 of them counting every frame), drawn
// by the headless backend's software renderer. "Update" is the engine frame without drawing;
// "render" is building the draw list and drawing it; "start-up" is from creating the engine
// and the backend to the first drawn frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/render/camera.h"
#include "engine/render/drawable.h"

namespace {

namespace fs = std::filesystem;

constexpr int kPictures = 300;
constexpr int kTexts = 50;
constexpr int kCounters = 5;

class BenchLabel : public engine::Behaviour, public engine::Drawable {
  public:
    std::string text;
    bool counting = false;
    void update() override {
        if (counting) text = std::to_string(++count_);
    }
    void draw(engine::DrawContext& ctx) override {
        glm::vec3 corners[4];
        node()->worldCorners(corners);
        engine::DrawCommand cmd;
        cmd.kind = engine::DrawCommand::Kind::Text;
        for (int i = 0; i < 4; ++i) cmd.corners[i] = ctx.toScreen(corners[i]);
        cmd.text = text;
        cmd.fontSize = 36;
        cmd.color = {0.2f, 0.2f, 0.25f, ctx.alpha};
        cmd.source = this;
        ctx.list.commands.push_back(std::move(cmd));
    }

  private:
    int count_ = 0;
};

// A 96 x 96 disc with a soft edge, like an item's picture.
std::shared_ptr<engine::Sprite> discSprite() {
    auto s = std::make_shared<engine::Sprite>();
    s->name = "bench/disc";
    s->pixelSize = {96, 96};
    s->size = {96, 96};
    s->rgba.resize(96 * 96 * 4);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 96; ++x) {
            float d = glm::length(glm::vec2(x - 47.5f, y - 47.5f)) / 48.f;
            std::uint8_t* p = &s->rgba[(y * 96 + x) * 4];
            p[0] = static_cast<std::uint8_t>(200 - y);
            p[1] = static_cast<std::uint8_t>(120 + x);
            p[2] = 90;
            p[3] = static_cast<std::uint8_t>(glm::clamp((1.f - d) * 12.f, 0.f, 1.f) * 255);
        }
    return s;
}

engine::EngineConfig benchConfig() {
    engine::EngineConfig config;
    config.dataDir = fs::temp_directory_path() / "neatly-bench";
    config.assetRoots = {NEATLY_ASSET_DIR, NEATLY_GENERATED_DIR};
    return config;
}

// The busy screen, seen by a camera 10.8 units tall (100 px a unit at 1080 px).
void buildScene(engine::Engine& eng, const std::shared_ptr<engine::Sprite>& sprite) {
    auto* camera = eng.scene().createRoot("Camera")->addComponent<engine::Camera>();
    camera->orthographicSize = 5.4f;
    for (int i = 0; i < kPictures; ++i) {
        engine::Node* n = eng.scene().createRoot("Item " + std::to_string(i));
        n->setLocalPosition({-9.f + (i % 20) * 0.95f, -5.f + (i / 20) * 0.7f, 0});
        if (i % 5 == 0) n->setLocalEulerAngles({0, 0, 15.f * (i % 7)});
        auto* sr = n->addComponent<engine::SpriteRenderer>();
        sr->sprite = sprite;
        sr->order = i % 3;
    }
    for (int i = 0; i < kTexts; ++i) {
        engine::Node* n = eng.scene().createRoot("Label " + std::to_string(i));
        n->setSizeDelta({3, 0.6f});
        n->setLocalPosition({-8.f + (i % 5) * 4.f, -4.5f + (i / 5) * 1.f, 0});
        auto* label = n->addComponent<BenchLabel>();
        label->text = "Level " + std::to_string(i + 1);
        label->counting = i < kCounters;
    }
}

void BM_FrameUpdate(benchmark::State& state) {
    auto sprite = discSprite();
    engine::Engine eng(benchConfig(), nullptr);
    buildScene(eng, sprite);
    eng.frame(1.f / 60);
    for (auto _ : state) eng.frame(1.f / 60);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_FrameRender(benchmark::State& state) {
    auto sprite = discSprite();
    auto owned =
        std::make_unique<engine::HeadlessBackend>(engine::HeadlessOptions{{1920, 1080}, true});
    engine::HeadlessBackend* backend = owned.get();
    engine::Engine eng(benchConfig(), std::move(owned));
    buildScene(eng, sprite);
    eng.frame(1.f / 60);  // textures and glyph runs made
    engine::DrawList list;
    for (auto _ : state) {
        // The counters change, as they would between drawn frames; the engine's own render
        // only keeps its list here.
        state.PauseTiming();
        backend->setKeepFrames(false);
        eng.frame(0);
        backend->setKeepFrames(true);
        state.ResumeTiming();
        engine::buildDrawList(eng, list);
        backend->render(list);
    }
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_FrameRender)->Unit(benchmark::kMillisecond);

// The two halves of "render" on their own.
void BM_BuildDrawList(benchmark::State& state) {
    auto sprite = discSprite();
    engine::Engine eng(benchConfig(), std::make_unique<engine::HeadlessBackend>());
    buildScene(eng, sprite);
    eng.frame(1.f / 60);
    engine::DrawList list;
    for (auto _ : state) {
        engine::buildDrawList(eng, list);
        benchmark::DoNotOptimize(list.commands.data());
    }
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

void BM_DrawOnly(benchmark::State& state) {
    auto sprite = discSprite();
    auto owned =
        std::make_unique<engine::HeadlessBackend>(engine::HeadlessOptions{{1920, 1080}, true});
    engine::HeadlessBackend* backend = owned.get();
    engine::Engine eng(benchConfig(), std::move(owned));
    buildScene(eng, sprite);
    eng.frame(1.f / 60);
    engine::DrawList list;
    engine::buildDrawList(eng, list);
    for (auto _ : state) backend->renderer().draw(list);
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond);

// What a scripted run pays each frame for being able to capture: keeping the frame's list.
void BM_KeepListOnly(benchmark::State& state) {
    auto sprite = discSprite();
    auto owned = std::make_unique<engine::HeadlessBackend>();
    engine::HeadlessBackend* backend = owned.get();
    engine::Engine eng(benchConfig(), std::move(owned));
    buildScene(eng, sprite);
    eng.frame(1.f / 60);
    engine::DrawList list;
    engine::buildDrawList(eng, list);
    for (auto _ : state) backend->render(list);
}
BENCHMARK(BM_KeepListOnly)->Unit(benchmark::kMicrosecond);

void BM_StartUp(benchmark::State& state) {
    auto sprite = discSprite();
    for (auto _ : state) {
        sprite->texture = -1;
        auto eng = std::make_unique<engine::Engine>(
            benchConfig(),
            std::make_unique<engine::HeadlessBackend>(engine::HeadlessOptions{{1920, 1080}, true}));
        buildScene(*eng, sprite);
        eng->frame(1.f / 60);
        state.PauseTiming();
        eng.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond);

}  // namespace
