#include "app/autoplay.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/autoplay_rotation.h"
#include "app/launch.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/input/event_system.h"
#include "engine/input/input.h"
#include "engine/tween/tween_service.h"
#include "game/mechanics/DragManager.h"
#include "game/mechanics/Dropitem.h"
#include "game/play/GameController.h"
#include "game/play/TidoraTutorial.h"
#include "game/play/TransitionEffect.h"
#include "game/play/TutorialDrag.h"
#include "game/state/GlobalValues.h"
#include "game/state/ModelInfo.h"
#include "game/state/ModelsTrackingList.h"

namespace app {

namespace bot {

namespace {

constexpr float kFrame = 1.f / 60.f;

void frames(engine::Engine& eng, int n) {
    for (int i = 0; i < n; ++i) eng.frame(kFrame);
}

// The node whose pointer-down handler a press on `hit` reaches.
bool reaches(engine::Node* hit, const engine::Node& target) {
    for (engine::Node* n = hit; n; n = n->parent()) {
        if (n == &target) return true;
        for (auto& c : n->components())
            if (dynamic_cast<engine::PointerDownHandler*>(c.get())) return false;
    }
    return false;
}

glm::vec2 screenOf(const engine::Node& n) {
    return glm::vec2(n.position());
}

}  // namespace

std::optional<glm::vec2> pressPoint(engine::Node& target) {
    engine::EventSystem& events = engine::Engine::current()->events();
    glm::vec3 c[4];
    target.worldCorners(c);  // bottom-left, top-left, top-right, bottom-right
    glm::vec2 o(c[0]), u(glm::vec2(c[3]) - glm::vec2(c[0])), v(glm::vec2(c[1]) - glm::vec2(c[0]));
    constexpr int kSteps = 12;
    std::optional<glm::vec2> best;
    float bestDistance = 0;
    for (int i = 1; i < kSteps; ++i)
        for (int j = 1; j < kSteps; ++j) {
            float a = float(i) / kSteps, b = float(j) / kSteps;
            glm::vec2 p = o + u * a + v * b;
            if (!reaches(events.raycast(p), target)) continue;
            float d = glm::length(glm::vec2(a, b) - glm::vec2(0.5f));
            if (!best || d < bestDistance) best = p, bestDistance = d;
        }
    return best;
}

void drag(engine::Engine& eng, glm::vec2 from, glm::vec2 to, int moves, double settle) {
    using Kind = engine::PointerInput::Kind;
    engine::Input& input = eng.input();
    input.queuePointer(Kind::Down, 0, from);
    frames(eng, 1);
    for (int i = 1; i <= moves; ++i) {
        float t = float(i) / float(moves);
        // Eased like a hand: quick at first, careful at the end.
        float eased = 1 - (1 - t) * (1 - t);
        input.queuePointer(Kind::Move, 0, from + (to - from) * eased);
        frames(eng, 1);
    }
    input.queuePointer(Kind::Up, 0, to);
    frames(eng, 1);
    frames(eng, int(settle * 60 + 0.5));
}

bool runUntil(engine::Engine& eng, double seconds, const std::function<bool()>& done) {
    int limit = int(seconds * 60 + 0.5);
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        eng.frame(kFrame);
    }
    return done();
}

Outcome playTutorial(engine::Engine& eng) {
    Outcome out;
    double start = eng.time().time;
    game::TidoraTutorial* tutorial = nullptr;
    if (!runUntil(eng, 3, [&] {
            tutorial = game::TidoraTutorial::instance.get();
            return tutorial != nullptr;
        })) {
        out.result = Result::NotShown;
        out.why = "the game scene shows no tutorial";
        return out;
    }
    if (!runUntil(eng, 10, [] { return game::TidoraTutorial::isStart; })) {
        out.why = "the tutorial's hand never started";
        return out;
    }
    engine::Handle<game::TidoraTutorial> tut = tutorial;
    // Pieces and places bear the same names; pieces are the ones that can be dragged.
    std::vector<engine::Handle<engine::Node>> pieces, places;
    engine::Node* root = tutorial->node();
    std::vector<engine::Node*> stack{root};
    while (!stack.empty()) {
        engine::Node* n = stack.back();
        stack.pop_back();
        if (auto* d = n->getComponent<game::TutorialDrag>())
            (d->isDragable ? pieces : places).emplace_back(n);
        for (auto& ch : n->children()) stack.push_back(ch.get());
    }
    for (auto& piece : pieces) {
        if (!piece || !tut) break;
        engine::Node* place = nullptr;
        for (auto& p : places)
            if (p && p->name() == piece->name()) place = p.get();
        auto from = pressPoint(*piece);
        if (!place || !from) {
            out.why = "tutorial piece '" + piece->name() +
                      (place ? "' cannot be pressed" : "' has no place");
            return out;
        }
        drag(eng, *from, screenOf(*place));
    }
    if (!runUntil(eng, 5, [] { return game::Prefs::LittleTutorial(); })) {
        out.why = "the tutorial did not hand over to the level (" +
                  std::to_string(tut ? tut->Objcount : -1) + " of 3 pieces placed)";
        return out;
    }
    out.result = Result::Passed;
    out.seconds = eng.time().time - start;
    return out;
}

Outcome playLevel(engine::Engine& eng) {
    Outcome out;
    double start = eng.time().time;
    game::GameController* gc = game::GameController::find();
    if (!gc) {
        out.why = "the game scene has no GameController";
        return out;
    }
    engine::Handle<game::GameController> controller = gc;
    // Playable once it has slid in and its items have popped in.
    auto ready = [&] {
        game::GameController* g = controller.get();
        if (!g || !g->islvlPlaying || !g->CurrentLevel || !g->ChildReference) return false;
        if (eng.tweens().isTweening(*g->CurrentLevel)) return false;
        for (auto& group : g->ChildReference->children())
            for (auto& item : group->children())
                if (item->localScale().x < 0.999f || eng.tweens().isTweening(*item)) return false;
        return true;
    };
    if (!runUntil(eng, 8, ready)) {
        out.why = controller && controller->CurrentLevel ? "the level never became playable"
                                                         : "no level was loaded";
        return out;
    }

    struct Move {
        engine::Handle<engine::Node> item, place;
        std::int64_t order;
    };
    std::vector<Move> moves;
    bool sequence = gc->modelInfo && gc->modelInfo->leveltype == game::LevelType::Sequence;
    engine::Node* places = gc->CurrentLevel->child(1);
    for (auto& group : gc->ChildReference->children())
        for (auto& item : group->children()) {
            engine::Node* placeGroup = places ? places->child(group->siblingIndex()) : nullptr;
            engine::Node* place = placeGroup ? placeGroup->findChild(item->name()) : nullptr;
            if (!place || !place->getComponent<game::Dropitem>()) {
                out.why = "item '" + item->name() + "' has no place";
                return out;
            }
            std::int64_t order = sequence ? game::sequenceNumber(item->name()).value_or(1 << 30)
                                          : std::int64_t(moves.size());
            moves.push_back({item.get(), place, order});
        }
    std::stable_sort(moves.begin(), moves.end(),
                     [](const Move& a, const Move& b) { return a.order < b.order; });

    // Items may lie on one another: take whichever is free next (in order for a Sequence).
    std::vector<bool> done(moves.size(), false);
    std::size_t placed = 0;
    while (placed < moves.size()) {
        bool progress = false;
        for (std::size_t i = 0; i < moves.size(); ++i) {
            if (done[i]) continue;
            Move& m = moves[i];
            if (!m.item || !m.place) {
                out.why = "an item or its place went away";
                return out;
            }
            auto from = pressPoint(*m.item);
            if (!from) {
                if (sequence) break;
                continue;
            }
            std::string name = m.item->name();
            drag(eng, *from, screenOf(*m.place));
            game::GameController* g = controller.get();
            if (!g) {
                out.why = "the game scene went away";
                return out;
            }
            bool counted = std::find(g->Taken.begin(), g->Taken.end(), name) != g->Taken.end();
            if (!counted) {
                out.why = "the drop of '" + name + "' on its place was refused";
                return out;
            }
            done[i] = true;
            ++placed;
            progress = true;
            if (sequence) break;
        }
        if (!progress) {
            out.why =
                std::to_string(moves.size() - placed) + " item(s) could not be pressed (covered)";
            return out;
        }
    }

    auto panelOpen = [&] {
        game::GameController* g = controller.get();
        game::TransitionEffect* t = g ? g->TransEffect.get() : nullptr;
        engine::Node* panel = t ? t->CompletionPnl.get() : nullptr;
        return panel && panel->activeInHierarchy();
    };
    if (!runUntil(eng, 10, panelOpen)) {
        out.why = "every item was placed but the completion panel did not open (" +
                  std::to_string(controller ? controller->getSetObjs() : -1) + " of " +
                  std::to_string(controller ? controller->TotalObj : -1) + " counted)";
        return out;
    }
    int model = controller->Cur_level;
    if (game::Prefs::LevelCompleted(model) != 1) {
        out.why = "LevelCompleted" + std::to_string(model) + " was not stored";
        return out;
    }
    out.result = Result::Passed;
    out.seconds = eng.time().time - start;
    return out;
}

}  // namespace bot

int autoplay(const LaunchOptions&,
             const std::function<std::unique_ptr<engine::Engine>()>& factory) {
    // Engine lines go to standard error; the report alone to standard output.
    engine::log::setMinimumEchoLevel(engine::LogLevel::Error);
    std::unique_ptr<engine::Engine> eng = factory();
    // A player who has rated already, so the prompt does not cover the first level.
    game::Prefs::setIsRated(true);

    int passed = 0, failed = 0;
    auto report = [&](const std::string& what, const bot::Outcome& o) {
        if (o.passed()) {
            ++passed;
            std::printf("%s: passed in %.1f s\n", what.c_str(), o.seconds);
        } else {
            ++failed;
            std::printf("%s: failed: %s\n", what.c_str(), o.why.c_str());
        }
        std::fflush(stdout);
    };

    // A fresh data folder: the first game scene shows the tutorial.
    game::GlobalValues::isLevelSelected = false;
    std::string error = eng->loadSceneNow("DiveriZevo");
    if (!error.empty()) {
        std::printf("the game scene did not load: %s\n0 passed, 1 failed\n", error.c_str());
        return 1;
    }
    if (game::Prefs::LittleTutorial()) {
        std::printf("tutorial: already done in this data folder\n");
    } else {
        bot::Outcome t = bot::playTutorial(*eng);
        if (t.result == bot::Result::NotShown) {
            std::printf("tutorial: not shown by the game scene (skipped)\n");
            game::Prefs::setLittleTutorial(true);
        } else {
            report("tutorial", t);
        }
    }

    const game::ModelsTrackingList* list = game::ModelsTrackingList::instance.get();
    std::vector<int> missing;
    for (int p = 0; p < game::GlobalValues::LeftPuzzleModels; ++p) {
        int model = list ? list->modelNumber(p) : game::ModelsTrackingList::defaultModels()[p];
        bool authored = list ? list->isAuthored(p) : false;
        if (!authored) {
            missing.push_back(p);
            continue;
        }
        game::GlobalValues::isLevelSelected = true;
        game::GlobalValues::CurLevelSelected = p;
        std::string what = "level " + std::to_string(p) + " (model " + std::to_string(model) + ")";
        error = eng->loadSceneNow("DiveriZevo");
        if (!error.empty()) {
            report(what,
                   bot::Outcome{bot::Result::Failed, 0, "the game scene did not load: " + error});
            continue;
        }
        report(what, bot::playLevel(*eng));
        list = game::ModelsTrackingList::instance.get();
    }
    bot::playRotationSeries(*eng, report);
    if (!missing.empty()) {
        // "18, 19, 21 to 33"
        std::string list;
        for (std::size_t i = 0; i < missing.size();) {
            std::size_t j = i;
            while (j + 1 < missing.size() && missing[j + 1] == missing[j] + 1) ++j;
            if (!list.empty()) list += ", ";
            list += std::to_string(missing[i]);
            if (j > i) list += (j == i + 1 ? ", " : " to ") + std::to_string(missing[j]);
            i = j + 1;
        }
        std::printf("%zu catalogue position(s) have no level yet: %s\n", missing.size(),
                    list.c_str());
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

}  // namespace app
