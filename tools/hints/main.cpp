// neatly_hint_maker [--check] [--out DIR] LEVEL.json...
//
// For each level template: builds it under a screen-overlay canvas as the game scene would, checks
// that it can be won through the mechanic that plays it (game/mechanics/Mechanic.h: every item
// has somewhere to go, the names match, the total adds up), lays it out solved, draws one headless
// frame and writes the part of the screen the level covers to DIR/N.png (N is the file's name, the
// model number). With --check nothing is written. Problems name the file and the node; any error
// fails the run (and so the build).
#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/backend/common/png_writer.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/core/engine.h"
#include "engine/core/engine_config.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/services/services.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "game/game_types.h"
#include "game/mechanics/LevelChecks.h"
#include "game/mechanics/Mechanic.h"
#include "game/rotation/RotationCheck.h"
#include "game/state/ModelInfo.h"

namespace fs = std::filesystem;

namespace {

// The hint panel shows the picture in a 900 x 460 frame.
constexpr float kAspect = 900.f / 460.f;
constexpr float kMargin = 36.f;

struct Report {
    std::string file;
    int errors = 0;
    void error(const std::string& text) {
        ++errors;
        std::fprintf(stderr, "%s: error: %s\n", file.c_str(), text.c_str());
    }
    void warning(const std::string& text) {
        std::fprintf(stderr, "%s: warning: %s\n", file.c_str(), text.c_str());
    }
};

// Checks the level (game/mechanics/LevelChecks.h) and lays it out solved.
void solve(engine::Node& level, Report& report) {
    game::LevelCheck check{level, {}, {}};
    const game::Mechanic* mechanic = game::checkLevel(level, check);
    for (auto& w : check.warnings) report.warning(w);
    for (auto& e : check.errors) report.error(e);
    if (!mechanic || !check.errors.empty()) return;
    mechanic->arrangeSolved(level);
}

// The screen rectangle the level's pictures cover, widened to the hint frame's proportions.
SDL_Rect coverage(engine::Node& level, glm::ivec2 screen) {
    glm::vec2 lo(1e9f), hi(-1e9f);
    std::vector<engine::Node*> stack{&level};
    while (!stack.empty()) {
        engine::Node* n = stack.back();
        stack.pop_back();
        if (!n->activeInHierarchy()) continue;
        if (auto* image = n->getComponent<engine::Image>(); image && image->sprite) {
            glm::vec3 c[4];
            n->worldCorners(c);
            for (auto& p : c) {
                lo = glm::min(lo, glm::vec2(p));
                hi = glm::max(hi, glm::vec2(p));
            }
        }
        for (auto& ch : n->children()) stack.push_back(ch.get());
    }
    if (lo.x > hi.x) return SDL_Rect{0, 0, screen.x, screen.y};
    lo -= kMargin;
    hi += kMargin;
    glm::vec2 size = hi - lo, mid = (lo + hi) * 0.5f;
    if (size.x / size.y < kAspect)
        size.x = size.y * kAspect;
    else
        size.y = size.x / kAspect;
    lo = glm::max(mid - size * 0.5f, glm::vec2(0));
    hi = glm::min(mid + size * 0.5f, glm::vec2(screen));
    // Surface rows run from the top.
    return SDL_Rect{int(lo.x), int(screen.y - hi.y), int(hi.x - lo.x), int(hi.y - lo.y)};
}

bool writeCrop(SDL_Surface* frame, SDL_Rect area, const fs::path& file, std::string& error) {
    SDL_Surface* crop =
        SDL_CreateRGBSurfaceWithFormat(0, area.w, area.h, 32, frame->format->format);
    if (!crop) {
        error = SDL_GetError();
        return false;
    }
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(frame, &area, crop, nullptr);
    bool ok = engine::writePng(crop, file, error);
    SDL_FreeSurface(crop);
    return ok;
}

int makeHint(const fs::path& file, const fs::path& outDir, bool checkOnly,
             const fs::path& dataDir) {
    Report report{file.string()};
    engine::log::Capture log;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        report.error("cannot be read");
        return 1;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        std::size_t at = std::min<std::size_t>(e.byte ? e.byte - 1 : 0, text.size());
        std::size_t line = 1 + std::count(text.begin(), text.begin() + at, '\n');
        std::size_t lineStart = text.rfind('\n', at ? at - 1 : 0);
        std::size_t column = at - (lineStart == std::string::npos ? 0 : lineStart + 1) + 1;
        report.error("line " + std::to_string(line) + ", column " + std::to_string(column) +
                     ": not JSON (" + e.what() + ")");
        return 1;
    }
    if (!doc.is_object()) {
        report.error("expected a node object at the top, found " + std::string(doc.type_name()));
        return 1;
    }

    engine::EngineConfig config;
    config.dataDir = dataDir;
    config.assetRoots = {NEATLY_ASSET_DIR, NEATLY_GENERATED_DIR};
    auto backend = std::make_unique<engine::HeadlessBackend>();
    engine::HeadlessBackend* headless = backend.get();
    engine::Engine eng(config, std::move(backend), engine::Services::makeFakes());
    game::registerGameTypes();

    // As in the game scene: the level lies on the background of a full-screen canvas.
    engine::Node* canvas = eng.scene().createRoot("Canvas");
    canvas->addComponent<engine::Canvas>();
    engine::Node* background = canvas->addChild("Background");
    background->setAnchors({0, 0}, {1, 1});
    background->setSizeDelta({0, 0});
    auto* backdrop = background->addComponent<engine::Image>();
    backdrop->sprite = eng.resources().sprite("ui/backdrop_room");
    if (!backdrop->sprite)
        report.error("the sprite ui/backdrop_room is missing (build neatly_art)");

    engine::Template templ;
    templ.path = "Diveri Zevo/" + file.stem().string();
    templ.file = file;
    templ.root = doc;
    if (file.parent_path().filename() == "RotationLevel") {
        // A rotation level: checked as the rotation scene plays it; it has no hint picture.
        const std::string stem = file.stem().string();
        bool numbered = !stem.empty() && stem.find_first_not_of("0123456789") == std::string::npos;
        for (const std::string& e :
             game::rotation::checkLevel(templ, numbered ? std::stoi(stem) : -1))
            report.error(e.rfind(file.string() + ": ", 0) == 0 ? e.substr(file.string().size() + 2)
                                                               : e);
        return report.errors ? 1 : 0;
    }
    engine::LoadReport load;
    engine::Node* level = engine::instantiate(templ, background, &load);
    // The loader's messages already start with the file's name.
    const std::string prefix = file.string() + ": ";
    for (const std::string& e : load.errors)
        report.error(e.rfind(prefix, 0) == 0 ? e.substr(prefix.size()) : e);
    if (!level || !load.ok()) return 1;

    if (auto* info = level->getComponent<game::ModelInfo>()) backdrop->color = info->Bg_Color;
    level->setPosition(background->position());
    solve(*level, report);
    // What the game itself would say about the level when it is built (a missing CanvasGroup).
    for (const engine::LogLine& line : log.lines()) {
        if (line.level == engine::LogLevel::Warning) report.warning(line.text);
        if (line.level == engine::LogLevel::Error) report.error(line.text);
    }
    if (report.errors) return 1;
    if (checkOnly) return 0;

    eng.frame(1.f / 60.f);
    if (!headless->drawLastFrame() || !headless->surface()) {
        report.error("the headless frame could not be drawn");
        return 1;
    }
    std::string error;
    fs::path out = outDir / (file.stem().string() + ".png");
    if (!writeCrop(headless->surface(), coverage(*level, eng.screenSize()), out, error)) {
        report.error("cannot write " + out.string() + ": " + error);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    bool checkOnly = false;
    fs::path outDir;
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--check") {
            checkOnly = true;
        } else if (a == "--out" && i + 1 < argc) {
            outDir = argv[++i];
        } else if (!a.empty() && a[0] == '-') {
            std::fprintf(stderr, "usage: neatly_hint_maker [--check] [--out DIR] LEVEL.json...\n");
            return 2;
        } else {
            files.emplace_back(a);
        }
    }
    if (files.empty() || (!checkOnly && outDir.empty())) {
        std::fprintf(stderr, "usage: neatly_hint_maker [--check] [--out DIR] LEVEL.json...\n");
        return 2;
    }
    // Problems are said once, by file, below; the engine's own echo would repeat them.
    engine::log::setEchoToStderr(false);

    std::error_code ec;
    fs::path dataDir = fs::temp_directory_path() / ("neatly-hints-" + std::to_string(::getpid()));
    fs::create_directories(dataDir, ec);
    int failed = 0;
    for (const fs::path& f : files) failed += makeHint(f, outDir, checkOnly, dataDir) != 0;
    fs::remove_all(dataDir, ec);
    return failed ? 1 : 0;
}
