// Ease curves: pure functions from the elapsed fraction t of a tween (0..1) to the eased fraction.
//
// The tween service advances time (seconds → t); these functions only shape it (t → eased
// fraction), so each can be tested on its own. t is clamped to 0..1 first; every curve gives 0 at
// t = 0 and 1 at t = 1, and some (Spring, OutElastic, OutBack) overshoot 1 in between.
//
// A tween that names no ease gets OutExpo. Scene data names eases by their enum names
// ("Spring", "OutExpo", ...), through the enum table below.
#pragma once

#include "engine/core/registry.h"  // EnumTable and the enum codec

namespace engine {

enum class Ease {
    Linear,
    Spring,  // overshoots its end and settles on it; the game's usual curve
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InOutSine,
    OutExpo,  // the default
    OutElastic,
    OutBack,
};

inline constexpr Ease kDefaultEase = Ease::OutExpo;

float evaluate(Ease ease, float t);  // eased fraction of t (clamped to 0..1)

// The curves that have a name of their own, for callers that want one directly.
float spring(float t);  // (sin(t·π·(0.2 + 2.5·t³))·(1 − t)^2.2 + t)·(1 + 1.2·(1 − t))
// The offset a punch adds to its start value: amount·2^(−10t)·sin(2πt/0.3) for 0 < t < 1, and
// exactly 0 at (and beyond) both ends, so a punched value comes back to where it began.
float punch(float amount, float t);

const EnumTable& enumTable(Ease*);

}  // namespace engine
