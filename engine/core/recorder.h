// What the engine and the services did, in order, for the scripted driver and tests: analytics
// events, ad requests, links opened, shares, sounds played, log lines, scene loads, quit.
// Each entry is a kind ("analytics", "ad", "url", "share", "sound", "log", "scene", "quit") and
// its details as JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

struct RecordedEvent {
    std::string kind;
    nlohmann::json data;
};

class Recorder {
  public:
    void record(std::string kind, nlohmann::json data = nlohmann::json::object()) {
        if (enabled_) events_.push_back({std::move(kind), std::move(data)});
    }
    const std::vector<RecordedEvent>& events() const { return events_; }
    void clear() { events_.clear(); }
    // Off by default in the windowed game, where nobody reads it.
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

  private:
    std::vector<RecordedEvent> events_;
    bool enabled_ = true;
};

}  // namespace engine
