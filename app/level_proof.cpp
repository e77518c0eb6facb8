#include "app/level_proof.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "app/autoplay.h"
#include "app/install_paths.h"
#include "app/launch.h"
#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/engine.h"
#include "engine/core/engine_config.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/services/services.h"
#include "engine/ui/canvas.h"
#include "game/mechanics/LevelChecks.h"
#include "game/mechanics/LevelMaker.h"
#include "game/mechanics/Mechanic.h"
#include "game/play/GameController.h"
#include "game/state/GeneratedLevels.h"
#include "game/state/GlobalValues.h"

namespace fs = std::filesystem;

namespace app {

namespace {

constexpr const char* kProofPath = "Generated/proof";

// The screen a level is played on: its root's size when that is a plausible one (whole numbers,
// 16 to 8192 a side, as --size takes), else the reference landscape screen. The file may come
// from anyone (`--prove`), so nothing in it is trusted to be a number.
glm::ivec2 screenFor(const nlohmann::json& root) {
    const nlohmann::json* size = nullptr;
    if (auto rect = root.find("rect"); rect != root.end() && rect->is_object())
        if (auto s = rect->find("size"); s != rect->end()) size = &*s;
    if (!size || !size->is_array() || size->size() != 2) return {1920, 1080};
    glm::ivec2 out(0);
    for (int i = 0; i < 2; ++i) {
        const nlohmann::json& v = (*size)[std::size_t(i)];
        if (!v.is_number_integer()) return {1920, 1080};
        std::int64_t n = v.get<std::int64_t>();
        if (n < 16 || n > 8192) return {1920, 1080};
        out[i] = int(n);
    }
    return out;
}

}  // namespace

// Canvases laid out for the screen's shape: a level for a phone held upright is played on an
// upright canvas. A canvas whose scene declares its own upright reference keeps it.
void shapeCanvases(engine::Engine& eng) {
    glm::ivec2 screen = eng.screenSize();
    if (screen.y <= screen.x) return;
    eng.forEachNode([](engine::Node& n) {
        auto* c = n.getComponent<engine::Canvas>();
        if (!c || c->hasUprightLayout()) return;
        c->uprightResolution = {1080, 1920};
        c->refresh();
    });
}

namespace {

// The level checker's answer on the template at `path`, built as the game scene builds it (on
// the background of a full-screen canvas): empty when it has no error.
std::string checked(engine::Engine& eng, const std::string& path) {
    eng.setScene(std::make_unique<engine::Scene>("Check"));
    engine::Node* canvas = eng.scene().createRoot("Canvas");
    canvas->addComponent<engine::Canvas>();
    shapeCanvases(eng);
    engine::Node* background = canvas->addChild("Background");
    background->setAnchors({0, 0}, {1, 1});
    background->setSizeDelta({0, 0});
    engine::LoadReport load;
    auto templ = eng.resources().templ(path);
    engine::Node* level = templ ? engine::instantiate(*templ, background, &load) : nullptr;
    if (!level || !load.ok()) return "the level cannot be built: " + load.text();
    level->setPosition(background->position());
    game::LevelCheck check{*level, {}, {}};
    game::checkLevel(*level, check);
    std::string out;
    for (const std::string& e : check.errors) out += (out.empty() ? "" : "; ") + e;
    return out;
}

}  // namespace

LevelProver::LevelProver(std::vector<fs::path> assetRoots, fs::path dataDir) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    engine::EngineConfig config;
    config.dataDir = std::move(dataDir);
    config.assetRoots = std::move(assetRoots);
    // Made as the current engine, then the running one is current again.
    engine::Engine* running = engine::Engine::current();
    std::optional<engine::CurrentEngine> keep;
    if (running) keep.emplace(*running);
    eng_ = std::make_unique<engine::Engine>(config, nullptr, engine::Services::makeFakes());
}

LevelProver::~LevelProver() {
    if (!eng_) return;
    engine::CurrentEngine scope(*eng_);
    auto restore = engine::registry().saveStatics();
    eng_.reset();
    restore();
}

bool LevelProver::prove(const std::string& levelText, std::string& why) {
    nlohmann::json root = nlohmann::json::parse(levelText, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        why = "the level file is not a JSON object";
        return false;
    }
    const glm::ivec2 screen = screenFor(root);

    // Whatever the proof does to the game's statics is undone; its store is its own.
    auto restore = engine::registry().saveStatics();
    engine::CurrentEngine scope(*eng_);
    engine::registry().resetStatics();
    eng_->setScreenSize(screen);
    game::Prefs::setIsRated(true);
    game::Prefs::setLittleTutorial(true);
    eng_->resources().addTemplate(kProofPath, std::move(root));
    bot::Outcome outcome;
    outcome.why = checked(*eng_, kProofPath);
    if (outcome.why.empty()) {
        game::generated::playTemplate(kProofPath);
        game::GlobalValues::isLevelSelected = true;
        std::string error = eng_->loadSceneNow("DiveriZevo");
        if (!error.empty()) {
            outcome.why = "the game scene did not load: " + error;
        } else {
            shapeCanvases(*eng_);
            outcome = bot::playLevel(*eng_);
        }
    }
    game::generated::takeTemplateToPlay();
    // The next proof starts from an empty scene, with nothing of this one left running.
    eng_->setScene(std::make_unique<engine::Scene>("Proven"));
    restore();
    if (!outcome.passed()) why = outcome.why;
    return outcome.passed();
}

void installProver(const LaunchOptions& opts) {
    std::vector<fs::path> roots = assetRoots();
    fs::path dir = fs::path(opts.dataDir) / "proof";
    auto prover = std::make_shared<std::unique_ptr<LevelProver>>();
    game::generated::setProver([prover, roots, dir](const std::string& text, std::string& why) {
        if (!*prover) *prover = std::make_unique<LevelProver>(roots, dir);
        return (*prover)->prove(text, why);
    });
}

void ProverInstalled::release() {
    game::generated::setProver({});
}

namespace {

bool writeFileAtomically(const fs::path& path, const std::string& text, std::string& error) {
    std::error_code ec;
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) {
        error = path.string() + " exists and is not a regular file";
        return false;
    }
    fs::path part = path;
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush()) {
            error = "cannot write " + part.string();
            fs::remove(part, ec);
            return false;
        }
    }
    fs::rename(part, path, ec);
    if (ec) {
        error = "cannot move " + part.string() + " to " + path.string() + ": " + ec.message();
        fs::remove(part, ec);
        return false;
    }
    return true;
}

std::string kindList() {
    std::string out;
    for (const game::Mechanic* m : game::mechanics())
        if (m->generates()) out += (out.empty() ? "" : ", ") + game::kindKey(*m);
    return out;
}

}  // namespace

int generateCommand(const LaunchOptions& opts) {
    const game::Mechanic* mechanic = game::mechanicWithKey(opts.generateKind);
    if (!mechanic || !mechanic->generates()) {
        std::fprintf(stderr, "neatly: no generator for the kind '%s' (kinds: %s)\n",
                     opts.generateKind.c_str(), kindList().c_str());
        return 2;
    }
    auto shape = game::shapeNamed(opts.generateShape);
    if (!shape) {
        std::fprintf(stderr, "neatly: --shape takes landscape or portrait, not '%s'\n",
                     opts.generateShape.c_str());
        return 2;
    }
    if (opts.generateOut.empty()) {
        std::fprintf(stderr, "neatly: --generate needs --out FILE\n");
        return 2;
    }
    game::LevelAsk ask{opts.seed, opts.generateDifficulty, *shape};
    std::string why;
    std::optional<game::generated::Proven> made;
    {
        ProverInstalled prover(opts);
        made = game::generated::make(*mechanic, ask, true, why);
    }
    if (!made) {
        std::fprintf(stderr, "neatly: %s\n", why.c_str());
        return 1;
    }
    if (!writeFileAtomically(opts.generateOut, made->text, why)) {
        std::fprintf(stderr, "neatly: %s\n", why.c_str());
        return 1;
    }
    std::printf("%s: %s level, difficulty %d, seed %llu%s\n", opts.generateOut.c_str(),
                game::kindKey(*mechanic).c_str(), ask.difficulty,
                static_cast<unsigned long long>(made->seed),
                made->seed != ask.seed ? " (the seeds before it failed)" : "");
    return 0;
}

bool openLevelFile(engine::Engine& eng, const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file;
        return false;
    }
    nlohmann::json root = nlohmann::json::parse(in, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        error = file + " is not a level file (a JSON object)";
        return false;
    }
    const std::string path = "Generated/opened";
    eng.resources().addTemplate(path, std::move(root));
    game::generated::playTemplate(path);
    game::GlobalValues::isLevelSelected = true;
    return true;
}

int proveCommand(const LaunchOptions& opts) {
    std::ifstream in(opts.proveFile, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "neatly: cannot read %s\n", opts.proveFile.c_str());
        return 2;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    bool ok;
    {
        ProverInstalled prover(opts);
        ok = game::generated::prove(text, why);
    }
    if (ok)
        std::printf("%s: proven (checked and won)\n", opts.proveFile.c_str());
    else
        std::printf("%s: not proven: %s\n", opts.proveFile.c_str(), why.c_str());
    return ok ? 0 : 1;
}

int autoplayGenerated(const LaunchOptions& opts) {
    engine::log::setMinimumEchoLevel(engine::LogLevel::Error);
    ProverInstalled prover(opts);
    int passed = 0, failed = 0;
    for (const game::Mechanic* m : game::mechanics()) {
        if (!m->generates()) continue;
        if (!opts.generatedKind.empty() && game::kindKey(*m) != opts.generatedKind) continue;
        int kindPassed = 0, kindFailed = 0;
        for (int i = 0; i < opts.generatedCount; ++i) {
            game::LevelAsk ask;
            ask.seed = std::uint64_t(i);
            ask.difficulty = game::kMinDifficulty + i % game::kMaxDifficulty;
            // Every other seed is laid out for a phone held upright.
            ask.shape = i % 2 ? game::LevelShape::Portrait : game::LevelShape::Landscape;
            std::string why;
            // Each seed is proven on its own: a seed whose level does not hold counts as failed
            // here, though the game would move on to the next seed.
            std::string text = m->generate(ask, why);
            bool ok = !text.empty() && game::generated::prove(text, why);
            if (ok) {
                ++kindPassed;
            } else {
                ++kindFailed;
                std::printf("%s seed %d (difficulty %d): failed: %s\n", game::kindKey(*m).c_str(),
                            i, ask.difficulty, why.c_str());
            }
        }
        std::printf("%s: %d passed, %d failed\n", game::kindKey(*m).c_str(), kindPassed,
                    kindFailed);
        std::fflush(stdout);
        passed += kindPassed;
        failed += kindFailed;
    }
    prover.release();
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

}  // namespace app
