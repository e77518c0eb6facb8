// When the game may ask a player to rate it.
//
// A player is asked at a good moment, once per launch: at the launch's first completed level,
// once its completion panel has come in with its stars. Even then a player who has not played
// is not asked: never before the first-run tutorial is done, nor before `kLevelsBeforeAsking`
// levels are completed; such a launch has had its chance, and a later launch asks. Once asked,
// the prompt's own rules hold (never again once rated).
#pragma once

namespace game::rate_policy {

inline constexpr int kLevelsBeforeAsking = 3;

// The pure rule.
bool mayAsk(bool tutorialDone, int completedLevels);
// The rule on the stored progress.
bool mayAskNow();

}  // namespace game::rate_policy
