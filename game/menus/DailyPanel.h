// The daily panel of the home scene: today's puzzle, its stars once played, the streak of days
// in a row and the last seven days with their stars, and a Play button.
//
// `Refresh` (the home screen calls it as it opens the panel) makes and proves today's level
// (DailyPuzzle::prepare), so Play starts it at once; when no level can be made the panel says so
// and Play stays hidden. `Play` hands the day to the game scene (`DailyPuzzle::playing`) and
// loads it; the level's "next" comes back here.
//
// Scene shape: `Days` has one child a day, oldest first, each with a `Label` text and a
// `Stars` row of three images; `TodayStars` is a row of three images.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "game/state/DailyPuzzle.h"

namespace engine {
class Node;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class DailyPanel : public engine::Behaviour {
  public:
    engine::Handle<engine::Text> DateText;    // "Monday 4 January 2027"
    engine::Handle<engine::Text> StatusText;  // what today's puzzle is, or that it was played
    engine::Handle<engine::Text> StreakText;  // "Streak: 3 days"
    engine::Handle<engine::Node> TodayStars;
    engine::Handle<engine::Node> Days;
    engine::Handle<engine::Node> PlayBtn;
    std::shared_ptr<engine::Sprite> StarSprite;       // an earned star
    std::shared_ptr<engine::Sprite> GreyStarSprite;   // a star a played day did not earn
    std::shared_ptr<engine::Sprite> EmptyStarSprite;  // a day not played
    std::shared_ptr<engine::Sprite> DayIcon;          // a day's card
    std::shared_ptr<engine::Sprite> PlayedDayIcon;    // a day played
    std::shared_ptr<engine::Sprite> TodayIcon;        // today, not played yet

    bool ready = false;  // today's level is made and proven

    void Refresh();
    void Play();

    bool wantsUpdate() const override { return false; }
    static void describe(engine::TypeBuilder<DailyPanel>& t);

  private:
    void fillStars(engine::Node* row, int stars, bool played);
    DailyDate day_{};
};

// "Streak: 3 days", "Streak: 1 day", "No streak yet: play today's puzzle".
std::string streakLabel(int days);

}  // namespace game
