// How a fuzz input is fed to the game, shared by the fuzz targets and by the tests that replay
// the kept fixtures (fuzz/fixtures/TARGET/*) in every build.
#pragma once

#include <string>

#include "engine/assets/json_file.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/recorder.h"
#include "engine/core/scene.h"
#include "engine/driver/script_driver.h"

namespace fuzz {

// As a scene file when the text holds {"roots": ...}, else as one node (a template or a level).
// Needs a current engine (templates are looked up through it).
inline void loadContent(const std::string& text) {
    nlohmann::json doc;
    std::string error;
    if (!engine::parseJsonText(text, "fuzz.json", doc, error)) return;
    engine::LoadReport report;
    if (doc.is_object() && doc.contains("roots")) {
        auto scene = engine::buildScene(doc, "Fuzz", "fuzz.json", report);
        if (scene) scene->makeLive();  // awake and enable run on what was built
    } else {
        auto tree = engine::buildNodeTree(doc, "fuzz.json", report);
    }
}

// Every command is answered, `wait`, `drag`, `scene` and `relaunch` included, so a run reaches
// every scene and plays frames; only what would keep one input busy for long (more than two
// seconds of frames, a drag of more than 60 steps) is left out, and `screenshot`, which would
// write wherever the line says.
inline nlohmann::json driveLine(engine::ScriptDriver& driver, const std::string& line) {
    nlohmann::json cmd;
    std::string error;
    if (engine::parseJsonText(line, "line", cmd, error) && cmd.is_object()) {
        auto it = cmd.find("cmd");
        if (it != cmd.end() && it->is_string()) {
            const std::string name = it->get<std::string>();
            auto over = [&](const char* key, double most) {
                auto v = cmd.find(key);
                return v != cmd.end() && v->is_number() && !(v->get<double>() <= most);
            };
            if (name == "screenshot") return nullptr;
            if (name == "wait" && (over("seconds", 2) || over("frames", 120))) return nullptr;
            if (name == "drag" && (over("seconds", 2) || over("steps", 60))) return nullptr;
        }
    }
    nlohmann::json answer = driver.handleLine(line);
    (void)answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    driver.engine().recorder().clear();  // the log lines it recorded
    return answer;
}

}  // namespace fuzz
