// The engine's own work with a great many pictures: 10,000 80x80 items of the art set on one
// overlay canvas, inside 100 panels of 100, a tenth of them moving (ping-pong move tweens) and
// every item a ray-cast target. Drawing is left out: what is measured is what the engine does
// before a renderer gets the list, where the cost per item shows.
//
//   ManyItemsFrame     one frame: update (tweens, layout) and the draw list
//   ManyItemsRaycast   100 ray casts for the event system's top-most hit
//
// Each measured body is a function of its own (namespace `measured_many`), for callgrind.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "bench/busy_screen.h"
#include "engine/assets/resources.h"
#include "engine/core/engine_config.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/event_system.h"
#include "engine/render/drawable.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"

namespace measured_many {

[[gnu::noinline]] void frame(engine::Engine& eng, engine::DrawList& list) {
    eng.frame(1.f / 60);
    engine::buildDrawList(eng, list);
}

[[gnu::noinline]] int raycasts(engine::Engine& eng) {
    int hits = 0;
    for (int i = 0; i < 100; ++i) hits += eng.events().raycast(bench::walkPoint(i)) != nullptr;
    return hits;
}

}  // namespace measured_many

namespace {

constexpr int kPanels = 100, kPerPanel = 100;

struct Crowd {
    Crowd() {
        eng = std::make_unique<engine::Engine>(bench::benchConfig("many"), nullptr);
        engine::Node* canvas = eng->scene().createRoot("Canvas");
        canvas->addComponent<engine::Canvas>()->referenceResolution = {1920, 1080};
        const char* pictures[] = {"apple", "ball", "book", "cup", "duck", "hat", "key", "lamp"};
        std::mt19937 random(24);
        std::uniform_real_distribution<float> x(-900, 900), y(-500, 500);
        for (int p = 0; p < kPanels; ++p) {
            engine::Node* panel = canvas->addChild("Panel" + std::to_string(p));
            panel->setSizeDelta({400, 300});
            panel->setAnchoredPosition({x(random), y(random)});
            for (int i = 0; i < kPerPanel; ++i) {
                engine::Node* item = panel->addChild("Item" + std::to_string(i));
                item->setSizeDelta({80, 80});
                item->setAnchoredPosition({x(random) / 4, y(random) / 4});
                auto* image = item->addComponent<engine::Image>();
                image->sprite = eng->resources().sprite(std::string("items/") + pictures[i % 8]);
                image->preserveAspect = true;
                if (i % 10 == 0)
                    eng->tweens()
                        .moveAnchoredTo(*item, {x(random) / 4, y(random) / 4}, 1.f)
                        .setLoopPingPong();
            }
        }
        eng->frame(1.f / 60);
    }
    std::unique_ptr<engine::Engine> eng;
    engine::DrawList list;
};

void BM_ManyItemsFrame(benchmark::State& state) {
    Crowd c;
    for (auto _ : state) measured_many::frame(*c.eng, c.list);
}
BENCHMARK(BM_ManyItemsFrame)->Unit(benchmark::kMillisecond);

void BM_ManyItemsRaycast(benchmark::State& state) {
    Crowd c;
    for (auto _ : state) {
        benchmark::DoNotOptimize(measured_many::raycasts(*c.eng));
        c.eng->frame(1.f / 60);  // the crowd moves between sweeps, as in play
    }
}
BENCHMARK(BM_ManyItemsRaycast)->Unit(benchmark::kMillisecond);

}  // namespace
