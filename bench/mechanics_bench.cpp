// What the level mechanics cost, each on its busiest level of the catalogue, loaded in the game
// scene as in play (picked-level mode, headless, no drawing):
//
//   HeldFrame/P     one frame with an item of catalogue position P held and moved by the
//                   pointer: the event system, the mechanic's drag move and the rest of the frame
//   Drop/P          the drop handler of a drop the level takes (the item put back untimed)
//   SidesStep       one physics step of the side-zones level with all its items and zones live
//   LevelCreate/P   the level's own share of that: its template read, its objects created
//                   and a frame, in a game scene already loaded (cold_ms: the first time)
//   LevelLoad/P     from loading the game scene with level P to its first frame, every item
//                   created (a fresh engine and data folder each time, untimed, as in a new
//                   process: pictures are decoded on first use)
//
// Positions: 0 breakfast (placing, for comparison), 22 laundry boxes (drag sorting, 8 items), 23
// party glasses (containers, 12 items), 25 bakery shelves (shelves, 12 items on 12 slots), 26 desk
// sweep (side zones, 9 items).
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

#include "bench/busy_screen.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/engine_config.h"
#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/input/event_system.h"
#include "engine/input/gestures.h"
#include "engine/physics/physics2d.h"
#include "engine/tween/tween_service.h"
#include "game/game_types.h"
#include "game/mechanics/ContainerFilling/ContainerDrop.h"
#include "game/mechanics/ContainerFilling/JarSweetDrag.h"
#include "game/mechanics/DragSorting/DragSorting.h"
#include "game/mechanics/DragSorting/DropSorting.h"
#include "game/mechanics/Mechanic.h"
#include "game/mechanics/SameItemSort/ItemDrop.h"
#include "game/mechanics/SameItemSort/ShelfSweetDrag.h"
#include "game/play/GameController.h"
#include "game/state/GlobalValues.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.f / 60;

// A fresh engine on a fresh data folder, the level at `position` picked; no scene yet.
std::unique_ptr<engine::Engine> freshEngine(int position) {
    engine::EngineConfig config = bench::benchConfig("bench-mechanics");
    bench::freshStart(config);
    auto eng = std::make_unique<engine::Engine>(config, nullptr);
    game::registerGameTypes();
    game::Prefs::setLittleTutorial(true);
    game::Prefs::setIsRated(true);
    game::GlobalValues::isLevelSelected = true;
    game::GlobalValues::CurLevelSelected = position;
    return eng;
}

std::unique_ptr<engine::Engine> gameScene(int position) {
    auto eng = freshEngine(position);
    eng->loadSceneNow("DiveriZevo");
    return eng;
}

// The game scene with level `position` arrived and popped in.
struct Level {
    explicit Level(int position) : eng(gameScene(position)) {
        for (int i = 0; i < 60 * 5; ++i) eng->frame(kFrame);
        gc = game::GameController::find();
        level = gc ? gc->levelNode.get() : nullptr;
        mechanic = level ? game::mechanicOf(*level) : nullptr;
    }
    std::unique_ptr<engine::Engine> eng;
    game::GameController* gc = nullptr;
    engine::Node* level = nullptr;
    const game::Mechanic* mechanic = nullptr;
};

template <class T>
engine::Node* first(engine::Node& root, const std::string& name = "") {
    std::vector<engine::Node*> all;
    game::collect<T>(root, all);
    for (engine::Node* n : all)
        if (name.empty() || n->name() == name) return n;
    return nullptr;
}

void BM_HeldFrame(benchmark::State& state) {
    Level l(int(state.range(0)));
    if (!l.mechanic) return state.SkipWithError("the level did not load");
    engine::Node* item = l.mechanic->items(*l.level).front();
    glm::vec2 at(item->position());
    // Back and forth over the table, away from anything that would take the item.
    std::vector<glm::vec2> points;
    for (int k = 0; k < 20; ++k) points.push_back(at + glm::vec2(float(k) * 3, 0));
    const engine::Gesture sweep = engine::gestures::moves(points);
    play(*l.eng, engine::gestures::press(at));
    std::size_t i = 0;
    for (auto _ : state) playEvent(*l.eng, sweep, i++ % sweep.events.size());
}
BENCHMARK(BM_HeldFrame)->Arg(0)->Arg(22)->Arg(23)->Arg(25)->Arg(26)->Unit(benchmark::kMicrosecond);

void BM_Drop(benchmark::State& state) {
    int position = int(state.range(0));
    Level l(position);
    if (!l.mechanic) return state.SkipWithError("the level did not load");
    engine::PointerEventData e;
    for (auto _ : state) {
        state.PauseTiming();
        engine::Node *item = nullptr, *onto = nullptr;
        if (position == 22) {
            item = first<game::DragSorting>(*l.level, "sock");
            onto = first<game::DropSorting>(*l.level, "sock");
        } else if (position == 23) {
            item = first<game::JarSweetDrag>(*l.level, "candy");
            onto = first<game::ContainerDrop>(*l.level);
            item->setPosition(onto->position());
        } else {
            item = l.level->findChild(game::SameItemSort::kHoldingName)->child(0);
            onto = l.level->find("Shelves/Wall/Shelf 2/slot 2");
        }
        e.pointerDrag = item;
        auto* handler = dynamic_cast<engine::DropHandler*>(
            position == 22
                ? static_cast<engine::Component*>(onto->getComponent<game::DropSorting>())
            : position == 23
                ? static_cast<engine::Component*>(onto->getComponent<game::ContainerDrop>())
                : static_cast<engine::Component*>(
                      onto->getComponent<game::SameItemSort::ItemDrop>()));
        state.ResumeTiming();
        handler->onDrop(e);
        state.PauseTiming();
        // Put back as it was.
        l.eng->tweens().cancel(*item);
        if (position == 22) {
            item->setName(l.gc->Taken.back());
            l.gc->Taken.pop_back();
        } else if (position == 23) {
            item->setParent(l.level, true);
            item->getComponent<game::JarSweetDrag>()->itemPlaced = false;
            onto->setName(game::kEmptyName);
        } else {
            item->setParent(l.level->findChild(game::SameItemSort::kHoldingName), true);
            item->getComponent<game::SameItemSort::ShelfSweetDrag>()->itemPlaced = false;
            onto->setName("slot 2");
        }
        l.gc->Objcount = 0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Drop)->Arg(22)->Arg(23)->Arg(25)->Unit(benchmark::kMicrosecond);

void BM_SidesStep(benchmark::State& state) {
    Level l(26);
    if (!l.mechanic) return state.SkipWithError("the level did not load");
    state.counters["items"] = double(l.mechanic->items(*l.level).size());
    for (auto _ : state) l.eng->physics().step(*l.eng);
}
BENCHMARK(BM_SidesStep)->Unit(benchmark::kMicrosecond);

void BM_LevelLoad(benchmark::State& state) {
    double loadMs = 0;
    int items = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<engine::Engine> eng = freshEngine(int(state.range(0)));
        state.ResumeTiming();
        auto t0 = Clock::now();
        eng->loadSceneNow("DiveriZevo");
        eng->frame(kFrame);
        loadMs += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        state.PauseTiming();
        game::GameController* gc = game::GameController::find();
        engine::Node* level = gc ? gc->levelNode.get() : nullptr;
        const game::Mechanic* m = level ? game::mechanicOf(*level) : nullptr;
        items = m ? int(m->items(*level).size()) : 0;
        if (!items) state.SkipWithError("the level did not load");
        eng.reset();
        state.ResumeTiming();
    }
    state.counters["load_to_frame_ms"] =
        benchmark::Counter(loadMs, benchmark::Counter::kAvgIterations);
    state.counters["items"] = items;
}
BENCHMARK(BM_LevelLoad)->Arg(0)->Arg(23)->Arg(25)->Unit(benchmark::kMillisecond);

// The level's own share of a load: reading its template (cold: the first creation also reads
// the file and decodes its pictures), creating its objects under the background, and the first
// frame with them. Measured in a game scene already loaded with another level.
void BM_LevelCreate(benchmark::State& state) {
    Level l(0);
    if (!l.gc || !l.gc->Background) return state.SkipWithError("the game scene did not load");
    const std::string path = "Diveri Zevo/" + std::to_string(state.range(0));
    double coldMs = 0;
    bool cold = true;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto templ = l.eng->resources().templ(path);
        engine::Node* made = templ ? engine::instantiate(*templ, l.gc->Background.get()) : nullptr;
        l.eng->frame(kFrame);
        if (cold) coldMs = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        cold = false;
        state.PauseTiming();
        if (!made)
            state.SkipWithError("the level did not build");
        else
            made->destroy();
        l.eng->frame(kFrame);
        state.ResumeTiming();
    }
    state.counters["cold_ms"] = coldMs;
}
BENCHMARK(BM_LevelCreate)->Arg(23)->Arg(25)->Unit(benchmark::kMillisecond);

}  // namespace
