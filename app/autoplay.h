// The autoplay bot: plays the game headless through real pointer events, as a person would.
//
// `app::autoplay` (declared in launch.h) runs it over the whole catalogue: the first-run
// tutorial when the game scene shows it, then every authored level in picked-level mode. The
// pieces below are what it is made of, for tests and for other bots.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Engine;
class Node;
}  // namespace engine

namespace app::bot {

// How a run of the bot ended. `NotShown`: the scene does not show what was to be played (a game
// scene without the tutorial), which is no failure.
enum class Result { Passed, NotShown, Failed };

// One level's outcome: passed, or why not; `seconds` of game time from the scene load.
struct Outcome {
    Result result = Result::Failed;
    double seconds = 0;
    std::string why;
    bool passed() const { return result == Result::Passed; }
};

// A screen point where a press lands on `target` (or a node below it that passes its events on
// to it): the one nearest the centre among a grid over its rectangle. None when it is covered.
std::optional<glm::vec2> pressPoint(engine::Node& target);
// A screen point where `item`, once held, is let go over `target`: the grid point nearest the
// centre whose drop reaches `target`, or its centre when none does (a hidden place).
glm::vec2 dropPoint(engine::Node& item, engine::Node& target);

// Runs `frames` frames of the fixed clock with no new input; the whole frames in `seconds`.
void idle(engine::Engine& eng, int frames);
int framesIn(double seconds);

// The bot's gestures (engine/input/gestures.h), played at once:
// press at `from`, move to `to` in `moves` eased steps over as many frames, release; then let
// `settle` seconds pass.
void drag(engine::Engine& eng, glm::vec2 from, glm::vec2 to, int moves = 12, double settle = 0.7);

// Clicks at `at` `times` times, 4 frames a click, then lets 6 frames pass. Presses at `from`,
// moves to `to` and on through `to` + each of `path` in steps of at most 12 pixels, releases,
// lets 12 frames pass: a wipe.
void click(engine::Engine& eng, glm::vec2 at, int times);
void wipe(engine::Engine& eng, glm::vec2 from, glm::vec2 to, const std::vector<glm::vec2>& path);

// Runs frames until `done` holds or `seconds` of game time have passed; whether it held.
bool runUntil(engine::Engine& eng, double seconds, const std::function<bool()>& done);

// The tutorial of the game scene now loaded: waits for its hand, drags its three pieces.
Outcome playTutorial(engine::Engine& eng);
// The level of the game scene now loaded, until its completion panel opens.
Outcome playLevel(engine::Engine& eng);

}  // namespace app::bot
