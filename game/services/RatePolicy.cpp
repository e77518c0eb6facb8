#include "game/services/RatePolicy.h"

#include "game/state/GlobalValues.h"
#include "game/state/LevelProgress.h"

namespace game::rate_policy {

bool mayAsk(bool tutorialDone, int completedLevels) {
    return tutorialDone && completedLevels >= kLevelsBeforeAsking;
}

int completedLevels() {
    int done = 0;
    // The catalogue's model numbers are 0..count-1 in some order, so every flag among those
    // numbers is one completed level, whichever scene's catalogue is loaded.
    for (int n = 0; n < LevelProgress::count(); ++n)
        if (LevelProgress::isCompleted(ModelNumber{n})) ++done;
    return done;
}

bool mayAskNow() {
    return mayAsk(Prefs::LittleTutorial(), completedLevels());
}

}  // namespace game::rate_policy
