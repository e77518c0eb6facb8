// The desktop's analytics: every event one JSON line in `analytics.jsonl` in the data folder.
//
//   {"time":"2024-05-01T09:30:12.345Z","type":"initialise"}
//   {"time":"...","type":"progression","status":"start","progression":"RuduviZivur5","score":0}
//   {"time":"...","type":"design","id":"Neatly:1.0:Open Level:7"}
//
// Times are UTC. Lines are appended and flushed one by one, so a crash loses at most the line
// being written. Sending never throws and never stops the game: a file that cannot be written
// is logged once, the event is still recorded (kind "analytics", the fakes' shapes), and the
// next event tries the file again.
#pragma once

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/services/analytics_service.h"

namespace engine {

class DesktopAnalytics : public AnalyticsService {
  public:
    // `dataDir` empty: the running engine's data folder.
    explicit DesktopAnalytics(std::filesystem::path dataDir = {});

    void initialise() override;
    void progressionEvent(ProgressionStatus status, const std::string& progression,
                          std::optional<int> score = std::nullopt) override;
    void designEvent(const std::string& eventId) override;

    std::filesystem::path file() const;  // where the lines go
    bool initialised() const { return initialised_; }

  private:
    void send(nlohmann::ordered_json event);
    bool write(const std::string& line, std::string& error);

    std::filesystem::path dataDir_;
    std::ofstream out_;
    bool initialised_ = false;
    bool warned_ = false;
};

}  // namespace engine
