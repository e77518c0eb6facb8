// The scripted driver: the game driven from outside, one JSON command per line.
//
// Each command is answered by one JSON line, {"ok":true,...} or {"ok":false,"error":"..."};
// a bad command never stops the run. Time advances only through commands (wait, pointer, tap,
// drag, key), on a fixed clock of 1/60 s per frame. The full protocol is in docs/driver.md.
//
// The driver owns the engine: `relaunch` destroys it, puts every registered static value back
// to its initial value and makes a new engine on the same data folder, as a fresh process would.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/engine.h"

namespace engine {

// Sets the answers of the recording fakes ({"adsAvailable": bool, "rewardEarned": bool,
// "installedPackages": [..]}). False, with the reason, when these services are not fakes.
bool configureFakes(Services& services, const nlohmann::json& settings, std::string& error);

// A node's centre on the screen, as `node` answers it and `"on": PATH` points at it.
glm::vec2 screenCentre(const Node& n);

class ScriptDriver {
  public:
    using Json = nlohmann::json;
    // Makes a fresh engine (backend, services, game set-up, first scene).
    using EngineFactory = std::function<std::unique_ptr<Engine>()>;

    explicit ScriptDriver(EngineFactory factory);
    ~ScriptDriver();

    Json handle(const Json& command);          // one command
    Json handleLine(const std::string& line);  // parses, then handles
    // Reads commands until the end of `in` (or a "quit" command), answering on `out`.
    int run(std::istream& in, std::ostream& out);

    Engine& engine() { return *engine_; }

  private:
    void start();
    void step(int frames = 1);
    Json pointer(const Json& c);
    Json tap(const Json& c);
    Json drag(const Json& c);
    Json nodeInfo(const Json& c);
    Json find(const Json& c);
    Json getSet(const Json& c, bool set);
    Json call(const Json& c);
    Json staticValue(const Json& c);
    Json prefs();
    Json setPref(const Json& c);
    Json events(const Json& c);
    Json fake(const Json& c);
    Json screenshot(const Json& c);
    Json screen(const Json& c);
    Json relaunch();

    std::string pathOf(const Node& n) const;  // one that `node` and `drag` resolve back to n
    glm::vec2 pointOf(const Json& c, const char* pathKey, const char* atKey);
    Node* nodeAt(const Json& c, const char* key = "path");
    Component* componentOf(const Json& c);

    EngineFactory factory_;
    std::unique_ptr<Engine> engine_;
    int logSink_ = 0;
};

}  // namespace engine
