// What the engine and the services did, in order, for the scripted driver and tests: analytics
// events, ad requests, links opened, shares, sounds played, log lines, scene loads, quit.
// Each entry is a kind ("analytics", "ad", "url", "share", "sound", "log", "scene", "quit") and
// its details as JSON. At most `kLimit` entries are kept: past it the oldest quarter goes (and
// is counted in `dropped`), so a long scripted run that never reads them keeps its memory flat.
#pragma once

#include <cstddef>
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
    static constexpr std::size_t kLimit = 20000;

    void record(std::string kind, nlohmann::json data = nlohmann::json::object()) {
        if (!enabled_) return;
        if (events_.size() >= kLimit) {
            events_.erase(events_.begin(), events_.begin() + kLimit / 4);
            dropped_ += kLimit / 4;
        }
        events_.push_back({std::move(kind), std::move(data)});
    }
    const std::vector<RecordedEvent>& events() const { return events_; }
    std::size_t dropped() const { return dropped_; }  // oldest entries let go since the last clear
    void clear() {
        events_.clear();
        dropped_ = 0;
    }
    // Off by default in the windowed game, where nobody reads it.
    void setEnabled(bool on) { enabled_ = on; }
    bool enabled() const { return enabled_; }

  private:
    std::vector<RecordedEvent> events_;
    std::size_t dropped_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
