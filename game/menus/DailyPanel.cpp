/*
 * Fills the daily panel and starts the day's puzzle. Refresh stores the day in day_ and whether
 * its level could be made in ready, then writes the texts, stars and day cards from DailyPuzzle.
 * Play relies on both values, so Refresh has to run first. Unset texts, rows and pictures are
 * skipped, so a scene may leave some out.
 */
#include "game/menus/DailyPanel.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/services/services.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/mechanics/Mechanic.h"
#include "game/play/TransitionEffect.h"
#include "game/state/GlobalValues.h"
#include "game/state/SoundsManager.h"

namespace game {

using engine::Node;

namespace {

engine::Image* imageOf(Node* n) {
    return n ? n->getComponent<engine::Image>() : nullptr;
}

void setText(engine::Text* t, const std::string& text) {
    if (t) t->text = text;
}

// The word carries its own leading space, so callers join it straight to the number.
const char* starsWord(int n) {
    return n == 1 ? " star" : " stars";
}

}  // namespace

std::string streakLabel(int days) {
    if (days <= 0) return "No streak yet: play today's puzzle";
    return "Streak: " + std::to_string(days) + (days == 1 ? " day" : " days");
}

// Two stars on a played day give two StarSprite and one GreyStarSprite in a row of three; an
// unplayed day shows EmptyStarSprite throughout, whatever the count.
void DailyPanel::fillStars(Node* row, int stars, bool played) {
    if (!row) return;
    for (int s = 0; s < row->childCount(); ++s)
        if (auto* star = imageOf(row->child(s)))
            star->sprite = !played ? EmptyStarSprite : s < stars ? StarSprite : GreyStarSprite;
}

void DailyPanel::Refresh() {
    // Kept for Play, so the day that starts is the one shown here even if the date changes while
    // the panel is open.
    day_ = DailyPuzzle::current();
    std::string why;
    ready = DailyPuzzle::prepare(day_, why).has_value();
    if (!ready)
        engine::log::error("The daily puzzle of " + std::to_string(day_.yyyymmdd) +
                           " cannot be made: " + why);

    setText(DateText.get(), DailyPuzzle::longLabel(day_));
    const int stars = DailyPuzzle::stars(day_);
    // No separate played flag is kept here: a day counts as played once it has at least one star.
    fillStars(TodayStars.get(), stars, stars > 0);
    // Tested before the stars, so a day that cannot be made says so even if it was solved earlier.
    if (!ready) {
        setText(StatusText.get(), "Today's puzzle is not available");
    } else if (stars > 0) {
        setText(StatusText.get(), "Solved with " + std::to_string(stars) + starsWord(stars) +
                                      (stars < LevelProgress::kMaxStars ? ": try for more?" : "!"));
    } else {
        auto plan = DailyPuzzle::planFor(day_);
        setText(StatusText.get(),
                std::string("Today: ") + (plan ? plan->mechanic->name() : "") + ", ready to play");
    }
    setText(StreakText.get(), streakLabel(DailyPuzzle::streak()));
    if (PlayBtn) PlayBtn->setActive(ready);

    Node* days = Days.get();
    if (!days) return;
    const auto shown = DailyPuzzle::lastDays();
    // Stops at the shorter of the two, so a scene with fewer or more cards than days never reads
    // past either.
    for (int i = 0; i < days->childCount() && i < int(shown.size()); ++i) {
        Node* cell = days->child(i);
        const auto [day, dayStars] = shown[std::size_t(i)];
        if (auto* img = imageOf(cell)) {
            // The list runs oldest first, so its last entry is today: index 6 of seven.
            const bool isToday = i + 1 == int(shown.size());
            // Having been played wins over being today. If the chosen picture is unset, the plain
            // DayIcon stands in for it.
            const auto& face = dayStars > 0 ? PlayedDayIcon : isToday ? TodayIcon : DayIcon;
            img->sprite = face ? face : DayIcon;
        }
        if (Node* weekday = cell->findChild("Weekday"))
            setText(weekday->getComponent<engine::Text>(), DailyPuzzle::weekdayName(day));
        // The last two digits are the day of the month; going through a number drops a leading
        // zero, so 04 shows as 4.
        if (Node* label = cell->findChild("Label"))
            setText(label->getComponent<engine::Text>(), std::to_string(day.yyyymmdd % 100));
        fillStars(cell->findChild("Stars"), dayStars, dayStars > 0);
    }
}

void DailyPanel::Play() {
    if (!ready) {
        engine::log::warning("DailyPanel: Play before today's puzzle was made; ignored");
        return;
    }
    if (auto* s = SoundsManager::controller.get()) s->click();
    // Set before the scene load is requested, so the game scene can already read which day to
    // play.
    DailyPuzzle::playing = day_.yyyymmdd;
    GlobalValues::isLevelSelected = false;
    engine::app().loadScene("DiveriZevo");
    engine::app().services().analytics().designEvent(
        designEventId(":Daily Puzzle:" + std::to_string(day_.yyyymmdd)));
}

void DailyPanel::describe(engine::TypeBuilder<DailyPanel>& t) {
    using D = DailyPanel;
    t.field("DateText", &D::DateText)
        .field("StatusText", &D::StatusText)
        .field("StreakText", &D::StreakText)
        .field("TodayStars", &D::TodayStars)
        .field("Days", &D::Days)
        .field("PlayBtn", &D::PlayBtn)
        .field("StarSprite", &D::StarSprite)
        .field("GreyStarSprite", &D::GreyStarSprite)
        .field("EmptyStarSprite", &D::EmptyStarSprite)
        .field("DayIcon", &D::DayIcon)
        .field("PlayedDayIcon", &D::PlayedDayIcon)
        .field("TodayIcon", &D::TodayIcon)
        .method("Refresh", &D::Refresh)
        .method("Play", &D::Play)
        .field("ready", &D::ready);
}

}  // namespace game
