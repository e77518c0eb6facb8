/*
 * Joins the stored tutorial flag and completed-level count into one answer: with the tutorial
 * done, 2 levels refuse and 3 allow.
 */
#include "game/services/RatePolicy.h"

#include "game/state/GlobalValues.h"
#include "game/state/LevelProgress.h"

namespace game::rate_policy {

bool mayAsk(bool tutorialDone, int completedLevels) {
    return tutorialDone && completedLevels >= kLevelsBeforeAsking;
}

bool mayAskNow() {
    return mayAsk(Prefs::LittleTutorial(), LevelProgress::completedCount());
}

}  // namespace game::rate_policy
