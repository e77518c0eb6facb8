// When the game may ask a player to rate it.
//
// A player is not asked to rate a game they have not played: never while the first-run tutorial
// runs, and not before they have completed `kLevelsBeforeAsking` levels. Until then the rate
// check leaves the prompt's once-per-launch chance unused, so a later game scene of the same
// launch may ask. Once asked, the prompt's own rules hold (once per launch, never again once
// rated).
#pragma once

namespace game::rate_policy {

inline constexpr int kLevelsBeforeAsking = 3;

// The pure rule.
bool mayAsk(bool tutorialDone, int completedLevels);
// Levels completed at least once, from the stored flags.
int completedLevels();
// The rule on the stored progress.
bool mayAskNow();

}  // namespace game::rate_policy
