/*
 * Drives the game with played pointer gestures and judges the result by the game's own state.
 * `autoplay` builds the engine, loads the game scene for the tutorial and then again for each
 * authored catalogue position, hands over to the rotation series, and turns the tallies into an
 * exit code. `playTutorial` and `playLevel` wait with `runUntil` until the scene is ready, find
 * free points by raycasting, play one gesture at a time and check what came of it. The scene
 * learns what to show through `GlobalValues`, so those fields are set before each load.
 */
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
#include "engine/input/gestures.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/canvas_group.h"
#include "game/mechanics/LevelChecks.h"
#include "game/mechanics/Mechanic.h"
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

// Whether an event of handler type H on `hit` reaches `target` (or is taken by a node between).
template <class H>
bool reachesBy(engine::Node* hit, const engine::Node& target) {
    for (engine::Node* n = hit; n; n = n->parent()) {
        // Tested before the components: the target's own handler must not count as one that takes
        // the event away from it. A null `hit` skips the loop and gives false.
        if (n == &target) return true;
        for (auto& c : n->components())
            if (dynamic_cast<H*>(c.get())) return false;
    }
    return false;
}

// Takes the node's position as screen pixels and drops z, with no camera involved; the rotation
// levels have their own version that projects through the camera.
glm::vec2 screenOf(const engine::Node& n) {
    return glm::vec2(n.position());
}

// The grid point of `target`'s rectangle nearest its centre for which `reaches` holds.
std::optional<glm::vec2> pointOn(engine::Node& target,
                                 bool (*hits)(engine::Node*, const engine::Node&)) {
    engine::EventSystem& events = engine::Engine::current()->events();
    glm::vec3 c[4];
    target.worldCorners(c);  // bottom-left, top-left, top-right, bottom-right
    // One corner and the two edges leaving it, so the grid follows the rectangle even when it is
    // rotated.
    glm::vec2 o(c[0]), u(glm::vec2(c[3]) - glm::vec2(c[0])), v(glm::vec2(c[1]) - glm::vec2(c[0]));
    // Indices 1 to 11 give 121 inner points and none on the border; i = j = 6 is the exact centre.
    constexpr int kSteps = 12;
    std::optional<glm::vec2> best;
    float bestDistance = 0;
    for (int i = 1; i < kSteps; ++i)
        for (int j = 1; j < kSteps; ++j) {
            float a = float(i) / kSteps, b = float(j) / kSteps;
            glm::vec2 p = o + u * a + v * b;
            if (!hits(events.raycast(p), target)) continue;
            // Measured in fractions of the rectangle, not pixels, so a long thin target is
            // searched evenly along both sides. On a tie the first point found stays.
            float d = glm::length(glm::vec2(a, b) - glm::vec2(0.5f));
            if (!best || d < bestDistance) best = p, bestDistance = d;
        }
    return best;
}

}  // namespace

void idle(engine::Engine& eng, int frames) {
    for (int i = 0; i < frames; ++i) eng.frame(engine::kFixedFrame);
}

// Rounds to the nearest frame at 60 a second: 0.7 s gives int(42.5) = 42 frames.
int framesIn(double seconds) {
    return int(seconds * 60 + 0.5);
}

std::optional<glm::vec2> pressPoint(engine::Node& target) {
    return pointOn(target, reachesBy<engine::PointerDownHandler>);
}

glm::vec2 dropPoint(engine::Node& item, engine::Node& target) {
    // Planned before the press: the item lets rays through once it is held, so it must not hide
    // the target now either.
    auto* group = item.getComponent<engine::CanvasGroup>();
    bool blocked = group && group->blocksRaycasts;
    if (group) group->blocksRaycasts = false;
    std::optional<glm::vec2> p;
    // An inactive target is not sampled at all; it falls through to its centre below.
    if (target.activeInHierarchy()) p = pointOn(target, reachesBy<engine::DropHandler>);
    // Put back before returning, so that planning a drop leaves the item as it was.
    if (group) group->blocksRaycasts = blocked;
    return p ? *p : screenOf(target);
}

void drag(engine::Engine& eng, glm::vec2 from, glm::vec2 to, int moves, double settle) {
    using engine::gestures::Pace;
    play(eng, engine::gestures::drag(from, to, moves, 1, Pace::EaseOut));
    idle(eng, framesIn(settle));
}

void click(engine::Engine& eng, glm::vec2 at, int times) {
    engine::Gesture clicks;
    // The taps are joined into one gesture, so a double click runs through without idle frames
    // between its taps.
    for (int i = 0; i < times; ++i) clicks.then(engine::gestures::tap(at, 1, 3));
    play(eng, clicks);
    idle(eng, 6);
}

void wipe(engine::Engine& eng, glm::vec2 from, glm::vec2 to, const std::vector<glm::vec2>& path) {
    // Small steps, as a hand wipes: no move jumps over a stain's edge unseen.
    std::vector<glm::vec2> points{from, to};
    // Each offset counts from `to`, not from the point before: with `to` at (100, 50), offsets
    // (10, 0) and (20, 0) lead to (110, 50) and (120, 50).
    for (glm::vec2 offset : path) points.push_back(to + offset);
    play(eng, engine::gestures::wipe(points, 12.f));
    idle(eng, 11);
}

// Tests `done` before each frame and once more after the last, so a condition that already holds
// costs no frame, and a wait of 0 seconds is a single test. Callers also use `done` to fetch the
// object they wait for.
bool runUntil(engine::Engine& eng, double seconds, const std::function<bool()>& done) {
    int limit = int(seconds * 60 + 0.5);
    for (int i = 0; i < limit; ++i) {
        if (done()) return true;
        eng.frame(engine::kFixedFrame);
    }
    return done();
}

Outcome playTutorial(engine::Engine& eng) {
    // Starts out as Failed, so the early returns below need only fill in `why`.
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
    // A handle from here on: the drags run frames in which the tutorial may go away, and it is
    // tested again before each piece.
    engine::Handle<game::TidoraTutorial> tut = tutorial;
    // Pieces and places bear the same names; pieces are the ones that can be dragged.
    std::vector<engine::Handle<engine::Node>> pieces, places;
    engine::Node* root = tutorial->node();
    // Depth first with an explicit stack, the root included. The last child is popped first, so
    // pieces are played in reverse sibling order.
    std::vector<engine::Node*> stack{root};
    while (!stack.empty()) {
        engine::Node* n = stack.back();
        stack.pop_back();
        if (auto* d = n->getComponent<game::TutorialDrag>())
            (d->isDragable ? pieces : places).emplace_back(n);
        for (auto& ch : n->children()) stack.push_back(ch.get());
    }
    for (auto& piece : pieces) {
        // Not a failure yet: whether the tutorial is done is decided by the stored flag after the
        // loop.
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
        // Aims at the place's centre without looking for a free drop point, unlike the drops in
        // `playLevel`.
        drag(eng, *from, screenOf(*place));
    }
    // The stored flag is the proof of success, not the number of drags made. In the message, -1
    // means the tutorial was already gone.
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
    // Playable once it has slid in and what pops in has popped in.
    auto ready = [&] {
        game::GameController* g = controller.get();
        if (!g || !g->islvlPlaying || !g->levelNode || !g->ChildReference) return false;
        if (eng.tweens().isTweening(*g->levelNode)) return false;
        if (engine::Node* popRoot = game::popInRoot(*g->levelNode))
            for (auto& group : popRoot->children())
                for (auto& item : group->children())
                    if (item->localScale().x < 0.999f || eng.tweens().isTweening(*item))
                        return false;
        return true;
    };
    if (!runUntil(eng, 8, ready)) {
        out.why = controller && controller->levelNode ? "the level never became playable"
                                                      : "no level was loaded";
        return out;
    }
    const game::Mechanic* mechanic = game::mechanicOf(*controller->levelNode);
    if (!mechanic) {
        out.why = "no mechanic plays this level";
        return out;
    }

    // Each round asks the mechanic what is worth doing now and plays the first move whose item
    // can be pressed (items may lie on one another). A level needs at most a few moves an item.
    const int budget = 4 * int(mechanic->items(*controller->levelNode).size()) + 8;
    // One move is played a round. With 10 items the budget is 4 * 10 + 8 = 48, so rounds 0 to 47
    // may play, and round 48 fails only if the level is still running and has moves left.
    for (int round = 0;; ++round) {
        game::GameController* g = controller.get();
        if (!g || !g->levelNode) {
            out.why = "the game scene went away";
            return out;
        }
        // The regular way out: the game itself has ended the level.
        if (!g->islvlPlaying) break;
        std::vector<game::SolveMove> candidates = mechanic->moves(*g->levelNode, *g);
        // A level may end a moment after its last move (a group of pieces completes 1 s later).
        if (candidates.empty() &&
            runUntil(eng, 2, [&] { return !controller || !controller->islvlPlaying; }))
            break;
        // Still empty after the wait. `g` can be used here, since the wait fails only when its
        // last test still found the controller.
        if (candidates.empty()) {
            out.why = "the " + std::string(mechanic->name()) +
                      " mechanic sees nothing left to do, " + std::to_string(g->getSetObjs()) +
                      " of " + std::to_string(g->TotalObj) + " counted";
            return out;
        }
        if (round >= budget) {
            out.why = "no end after " + std::to_string(budget) + " moves";
            return out;
        }
        bool played = false;
        for (game::SolveMove& m : candidates) {
            if (!m.item || !m.onto) {
                out.why = "an item or where it goes went away";
                return out;
            }
            auto from = pressPoint(*m.item);
            // Covered for now; the next candidate may lie on top of it.
            if (!from) continue;
            // Copied before the gesture, as the move may remove the nodes that the message below
            // names.
            std::string name = m.item->name(), onto = m.onto->name();
            // Clicks come first, then a wipe if there is a path, else a plain drag. Drop points
            // are worked out before the press, while the item still rests in its place.
            if (m.clicks > 0)
                click(eng, *from, m.clicks);
            else if (!m.path.empty())
                wipe(eng, *from, dropPoint(*m.item, *m.onto) + m.offset, m.path);
            else
                drag(eng, *from, dropPoint(*m.item, *m.onto) + m.offset);
            // The check is optional: a move without `took` counts as played, and only the level's
            // end shows whether it worked.
            if (m.took && !m.took()) {
                out.why = "the drop of '" + name + "' on '" + onto + "' was refused";
                return out;
            }
            played = true;
            // The other candidates were worked out before this move, so the mechanic is asked
            // again.
            break;
        }
        if (!played) {
            out.why = std::to_string(candidates.size()) + " item(s) could not be pressed (covered)";
            return out;
        }
    }

    // Each link from controller to panel may be null, which counts as not open.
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
    // `panelOpen` has just held, so the controller is there.
    int model = controller->Cur_level;
    // An open panel is not enough: the completion must also have reached the preferences under the
    // model's number.
    if (game::Prefs::LevelCompleted(model) != 1) {
        out.why = "LevelCompleted" + std::to_string(model) + " was not stored";
        return out;
    }
    out.result = Result::Passed;
    out.seconds = eng.time().time - start;
    return out;
}

}  // namespace bot

// Returns 0 when nothing failed, else 1. A failed level is reported and the run goes on, but
// without the first game scene it ends at once.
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
        // Flushed after each line, so progress shows during a long run even when the output goes
        // to a pipe.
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
            // Stored as done, so that the level loads below are not treated as a first run.
            game::Prefs::setLittleTutorial(true);
        } else {
            report("tutorial", t);
        }
    }

    const game::ModelsTrackingList* list = game::ModelsTrackingList::instance.get();
    std::vector<int> missing;
    for (int p = 0; p < game::GlobalValues::LeftPuzzleModels; ++p) {
        int model = list ? list->modelNumber(p) : game::ModelsTrackingList::defaultModels()[p];
        // Without a list no position counts as authored, so they all end up in `missing`.
        bool authored = list ? list->isAuthored(p) : false;
        if (!authored) {
            missing.push_back(p);
            continue;
        }
        game::GlobalValues::isLevelSelected = true;
        // This is the catalogue position, not the model number; both fields must be set before the
        // load that reads them.
        game::GlobalValues::CurLevelSelected = p;
        std::string what = "level " + std::to_string(p) + " (model " + std::to_string(model) + ")";
        error = eng->loadSceneNow("DiveriZevo");
        if (!error.empty()) {
            report(what,
                   bot::Outcome{bot::Result::Failed, 0, "the game scene did not load: " + error});
            continue;
        }
        report(what, bot::playLevel(*eng));
        // Fetched again, because loading a scene may have replaced the list.
        list = game::ModelsTrackingList::instance.get();
    }
    // Shares `report`, so the rotation levels count in the same totals.
    bot::playRotationSeries(*eng, report);
    if (!missing.empty()) {
        // "18, 19, 21 to 33"
        std::string list;
        // `i` is the start of a run of consecutive positions and `j` its end. A run of two is
        // written as "18, 19", a longer one as "21 to 33".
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
    // Positions without a level are listed but do not affect the exit code.
    return failed == 0 ? 0 : 1;
}

}  // namespace app
