// Plays one level or scene file for a few seconds of game time with pointer input: the input of
// the level_play fuzz target, and what the tests replay its kept fixtures (fuzz/fixtures/
// level_play/*) with, in every build.
//
// What the text is decides where it plays:
//   {"roots": ...}                      a scene of its own, in place of the current one
//   a node with a "RotateTest" piece    a rotation level, in the rotation scene
//   a node with "RecordPlayerLevel"     the record player, in the rotation scene
//   any other node                      a level of the game scene, picked from its grid
// The level is put in place of a template the game loads by path (its cached copy is
// replaced), so the game's own controllers build and run it: the slide-in and pop-in, then
// gestures (the mechanic's own next moves, drags between the level's nodes, taps anywhere), each
// frame with its physics steps and handlers, and one frame drawn headless. Which gestures, and
// where, follows from a hash of the text, so an input always plays the same way.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/json_file.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/core/engine_config.h"
#include "engine/core/node.h"
#include "engine/core/recorder.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/driver/script_driver.h"
#include "engine/input/input.h"
#include "engine/store/preference_store.h"
#include "game/game_types.h"
#include "game/mechanics/Mechanic.h"
#include "game/play/GameController.h"
#include "game/rotation/RotatorGameController.h"
#include "game/state/GlobalValues.h"
#include "game/state/ModelsTrackingList.h"
#include "game/state/ResourcePaths.h"

namespace fuzz {

class LevelPlayer {
  public:
    // The model number the played game level stands in for; its file under `scratch` only
    // makes the game find the path.
    static constexpr int kModel = 990001;

    // `scratch` is a folder of its own (the store, the stand-in level); `testAssets` the tests'
    // asset root, searched before the game's.
    LevelPlayer(const std::filesystem::path& scratch, const std::filesystem::path& testAssets) {
        namespace fs = std::filesystem;
        const fs::path levels = scratch / "assets" / "Resources" / "Diveri Zevo";
        fs::create_directories(levels);
        std::ofstream(levels / (std::to_string(kModel) + ".json")) << "{\"name\": \"Fuzz\"}";
        engine::EngineConfig config;
        config.dataDir = scratch / "data";
        config.assetRoots = {scratch / "assets", testAssets, NEATLY_ASSET_DIR,
                             NEATLY_GENERATED_DIR};
        config.seed = 1;
        // The game's own screen: at a canvas scale of 1, far-out canvas positions reach the
        // world as far as they do in play.
        auto backend = std::make_unique<engine::HeadlessBackend>(
            engine::HeadlessOptions{glm::ivec2(1920, 1080), false});
        backend_ = backend.get();
        engine_ = std::make_unique<engine::Engine>(config, std::move(backend));
        game::registerGameTypes();
        engine_->prefs().setInt("LittleTutorial", 1);
        engine_->prefs().setInt("IsRated", 1);
        engine_->prefs().setInt("RotationTutorial", 1);
    }

    engine::Engine& engine() { return *engine_; }

    void play(const std::string& text) {
        nlohmann::json doc;
        std::string error;
        if (!engine::parseJsonText(text, "fuzz.json", doc, error) || !doc.is_object()) return;
        random_ = 1469598103934665603ull;  // FNV-1a of the text
        for (unsigned char c : text) random_ = (random_ ^ c) * 1099511628211ull;
        random_ |= 1;  // xorshift never leaves 0
        // What the last input kept across scene loads goes, as at a fresh start: else every
        // input could add run-wide objects of its own, and a long run would grow without end.
        for (auto& root : engine_->keepAliveScene().roots()) root->destroy();
        frames(1);
        engine::registry().resetStatics();
        engine_->recorder().clear();

        engine::Node* level = nullptr;
        if (doc.contains("roots")) {
            level = playScene(doc);
        } else if (text.find("\"RecordPlayerLevel\"") != std::string::npos) {
            level = playRotation(doc, 2);
        } else if (text.find("\"RotateTest\"") != std::string::npos) {
            level = playRotation(doc, 1);
        } else {
            level = playGameLevel(doc);
        }
        gestures(level);
        backend_->drawLastFrame();
        frames(1, 0.5f);  // what the gestures set going: tweens, timed calls, a scene load
        engine_->recorder().clear();
    }

  private:
    using Kind = engine::PointerInput::Kind;

    std::uint64_t next() {  // xorshift64*
        random_ ^= random_ >> 12;
        random_ ^= random_ << 25;
        random_ ^= random_ >> 27;
        return random_ * 2685821657736338717ull;
    }
    int pick(int n) { return n <= 0 ? 0 : static_cast<int>(next() % std::uint64_t(n)); }

    void frames(int n, float dt = 1.f / 60) {
        for (int i = 0; i < n; ++i) engine_->frame(dt);
    }

    engine::Node* playScene(const nlohmann::json& doc) {
        engine::LoadReport report;
        auto scene = engine::buildScene(doc, "Fuzz", "fuzz.json", report);
        if (!scene) return nullptr;
        engine_->setScene(std::move(scene));
        frames(4, 0.25f);
        return nullptr;  // gestures over the whole scene
    }

    engine::Node* playGameLevel(const nlohmann::json& doc) {
        auto templ = engine_->resources().templ(game::levelTemplatePath(kModel));
        if (!templ) return nullptr;
        templ->root = doc;
        game::GlobalValues::LeftPuzzleModels = 1;
        game::GlobalValues::isLevelSelected = true;
        game::GlobalValues::CurLevelSelected = 0;
        if (!engine_->loadSceneNow("DiveriZevo").empty() || !game::ModelsTrackingList::instance)
            return nullptr;
        game::ModelsTrackingList::instance->TotalCategories = {game::ModelsTrack{{kModel}}};
        frames(1);
        frames(14, 0.25f);  // the loading panel, the slide-in and the pop-in
        auto* gc = game::GameController::find();
        return gc ? gc->levelNode.get() : nullptr;
    }

    engine::Node* playRotation(const nlohmann::json& doc, int level) {
        auto templ = engine_->resources().templ(game::rotationLevelPath(level));
        if (!templ) return nullptr;
        templ->root = doc;
        engine_->prefs().setInt("RotationLevel", level);
        if (!engine_->loadSceneNow(game::kRotationScene).empty()) return nullptr;
        frames(1);
        frames(14, 0.25f);
        auto* gc = game::RotatorGameController::find();
        return gc ? gc->levelNode.get() : nullptr;
    }

    // Nodes a gesture may start or end on: the level's, or the whole scene's.
    std::vector<engine::Handle<engine::Node>> targets(engine::Node* level) {
        std::vector<engine::Handle<engine::Node>> out;
        auto visit = [&](engine::Node& n) {
            if (out.size() < 4096 && n.activeInHierarchy()) out.emplace_back(&n);
        };
        if (!level) {
            engine_->forEachNode(visit);
            return out;
        }
        std::vector<engine::Node*> open{level};
        while (!open.empty() && out.size() < 4096) {
            engine::Node* n = open.back();
            open.pop_back();
            visit(*n);
            for (auto& c : n->children()) open.push_back(c.get());
        }
        return out;
    }

    glm::vec2 anywhere() {
        glm::vec2 size(engine_->screenSize());
        return {float(pick(int(size.x) + 1)), float(pick(int(size.y) + 1))};
    }

    glm::vec2 at(const std::vector<engine::Handle<engine::Node>>& nodes) {
        if (nodes.empty()) return anywhere();
        const engine::Node* n = nodes[std::size_t(pick(int(nodes.size())))].get();
        return n ? engine::screenCentre(*n) : anywhere();
    }

    void drag(glm::vec2 from, glm::vec2 to, const std::vector<glm::vec2>& path = {}) {
        engine::Input& input = engine_->input();
        input.queuePointer(Kind::Down, 0, from);
        frames(1);
        const int steps = 2 + pick(5);
        for (int i = 1; i <= steps; ++i) {
            input.queuePointer(Kind::Move, 0, from + (to - from) * (float(i) / float(steps)));
            frames(1);
        }
        glm::vec2 last = to;
        for (std::size_t i = 0; i < path.size() && i < 8; ++i) {
            last = to + path[i];
            input.queuePointer(Kind::Move, 0, last);
            frames(1);
        }
        input.queuePointer(Kind::Up, 0, last);
        frames(1);
    }

    // The mechanic's own next move when there is one, or a drag, a tap or a turn about a node.
    void gestures(engine::Node* played) {
        const engine::Handle<engine::Node> handle(played);
        for (int g = 0; g < 4; ++g) {
            // A gesture may end the level (won, replaced, its scene reloaded): then the whole
            // scene is what the next one works on.
            engine::Node* level = handle.get();
            auto* gc = level ? game::GameController::find() : nullptr;
            const game::Mechanic* mechanic = gc ? game::mechanicOf(*level) : nullptr;
            const auto nodes = targets(level);
            const int kind = pick(4);
            if (kind == 0 && mechanic) {
                auto moves = mechanic->moves(*level, *gc);
                if (!moves.empty()) {
                    const game::SolveMove& m = moves[std::size_t(pick(int(moves.size())))];
                    if (m.item && m.onto) {
                        const glm::vec2 from = engine::screenCentre(*m.item);
                        for (int c = 0; c < std::min(m.clicks, 4); ++c) drag(from, from);
                        if (m.clicks <= 0)
                            drag(from, engine::screenCentre(*m.onto) + m.offset, m.path);
                        continue;
                    }
                }
            }
            if (kind <= 1) {
                drag(at(nodes), at(nodes));
            } else if (kind == 2) {
                const glm::vec2 p = pick(2) ? at(nodes) : anywhere();
                drag(p, p);
            } else {
                const glm::vec2 c = at(nodes);
                drag(c + glm::vec2(40, 0), c + glm::vec2(0, 40), {{-40, -40}, {0, -80}});
            }
            frames(1, 0.2f);
        }
    }

    engine::HeadlessBackend* backend_ = nullptr;
    std::unique_ptr<engine::Engine> engine_;
    std::uint64_t random_ = 0;
};

}  // namespace fuzz
