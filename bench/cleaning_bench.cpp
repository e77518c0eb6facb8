// What wiping and turning cost: the cleaning and click-rotation levels of the catalogue, built
// under an overlay canvas as the game scene builds them (without the controller).
//
//   WipeMove      one pointer move of a held cloth over the window level (model 30: six stains
//                 and a patch of mist): the event system's ray cast, the enter and exit of the
//                 hovered chain, the cloth's follow and the stain's fade. The sweep goes in and
//                 out of stains, so most moves enter one; stains are made dirty again between
//                 sweeps, so every entry takes the fading path.
//   SpinningFrame one frame of the balloon level (model 33: five click-rotation pieces and a
//                 spinning sun), without drawing.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/busy_screen.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/engine_config.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/event_system.h"
#include "engine/input/gestures.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/game_types.h"
#include "game/mechanics/FootPrintCleaning/CleaningStains.h"
#include "game/mechanics/FootPrintCleaning/ClothDrag.h"
#include "game/mechanics/Mechanic.h"

namespace {

constexpr float kFrame = 1.f / 60;

struct Level {
    explicit Level(const char* path) {
        eng = std::make_unique<engine::Engine>(bench::benchConfig("cleaning"), nullptr);
        game::registerGameTypes();
        engine::Node* canvas = eng->scene().createRoot("Canvas");
        canvas->addComponent<engine::Canvas>();
        engine::Node* background = canvas->addChild("Background");
        background->setAnchors({0, 0}, {1, 1});
        background->setSizeDelta({0, 0});
        level = engine::instantiate(*eng->resources().templ(path), background, nullptr);
        level->setPosition(background->position());
        // Popped in, as the player finds it.
        for (auto& group : level->child(0)->children())
            for (auto& item : group->children()) item->setLocalScale(glm::vec3(1));
        eng->frame(kFrame);
    }
    // A gesture's events through the event system alone, the rest of the frame left out.
    void play(const engine::Gesture& g) { engine::play(g, eng->input(), dispatch); }
    void playEvent(const engine::Gesture& g, std::size_t i) {
        engine::playEvent(g, i, eng->input(), dispatch);
    }
    engine::FrameStep dispatch = [this] {
        eng->input().beginFrame();
        eng->events().process(*eng, eng->input());
    };
    std::unique_ptr<engine::Engine> eng;
    engine::Node* level = nullptr;
};

void WipeMove(benchmark::State& state) {
    Level l("Diveri Zevo/30");
    std::vector<engine::Node*> stains, cloths;
    game::collect<game::CleaningStains>(*l.level, stains);
    game::collect<game::ClothDrag>(*l.level, cloths);
    // In and out of each stain in turn, 12 moves a stain.
    std::vector<glm::vec2> sweep;
    for (engine::Node* s : stains) {
        glm::vec2 c(s->position());
        for (int i = 0; i < 6; ++i) {
            sweep.push_back(c + glm::vec2(float(i % 3) * 4.f, 0));
            sweep.push_back(c + glm::vec2(130.f, float(i) * 3.f));
        }
    }
    const engine::Gesture wipe = engine::gestures::moves(sweep);
    // The cloth pressed and moved far enough that its drag has begun.
    glm::vec2 home(cloths.front()->position());
    l.play(engine::gestures::press(home).then(engine::gestures::move(home + glm::vec2(-40, 0))));
    std::size_t i = 0;
    double wiped = 0;  // alpha taken off, in wipes: shows the moves do fade stains
    auto refresh = [&] {
        for (engine::Node* s : stains) {
            auto* st = s->getComponent<game::CleaningStains>();
            wiped += (1.0 - st->imgColor.a) / 0.1;
            st->imgColor.a = 1;
            st->isCounted = false;
        }
    };
    refresh();
    wiped = 0;
    for (auto _ : state) {
        l.playEvent(wipe, i);
        if (++i == sweep.size()) i = 0, refresh();
    }
    refresh();
    state.counters["wipes_per_move"] = wiped / double(state.iterations());
    l.play(engine::gestures::release(sweep[i]));
    state.SetItemsProcessed(state.iterations());
}

void SpinningFrame(benchmark::State& state) {
    Level l("Diveri Zevo/33");
    for (auto _ : state) l.eng->frame(kFrame);
}

}  // namespace

BENCHMARK(WipeMove);
BENCHMARK(SpinningFrame);
