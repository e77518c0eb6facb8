// The analytics service: progression events and design events.
//
// A progression event marks a level started, completed or failed; its progression string names
// the level ("RuduviZivur" followed by a number) and it may carry a score. A design event is one
// id string ("Neatly:1.0:Open Level:"). Sending never fails the caller; what the service does
// with an event it cannot deliver is its own business.
#pragma once

#include <optional>
#include <string>

namespace engine {

enum class ProgressionStatus { Start, Complete, Fail };
const char* progressionStatusName(ProgressionStatus status);  // "start", "complete", "fail"

class AnalyticsService {
  public:
    virtual ~AnalyticsService() = default;
    virtual void initialise() = 0;
    virtual void progressionEvent(ProgressionStatus status, const std::string& progression,
                                  std::optional<int> score = std::nullopt) = 0;
    virtual void designEvent(const std::string& eventId) = 0;
};

}  // namespace engine
