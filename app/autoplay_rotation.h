// The autoplay bot's walk through the rotation series, as a person would play it: the tutorial
// closed with its button, each piece dragged round its centre until it stands upright, the
// record player switched on and its arm swung onto the right groove, and after each level the
// celebration's next button (after the last level, its home button). All through real pointer
// events on a fixed 60 Hz clock.
#pragma once

#include <functional>
#include <string>

#include "app/autoplay.h"

namespace app::bot {

using Report = std::function<void(const std::string& what, const Outcome& outcome)>;

// Plays the six rotation levels from the first, reporting each one.
void playRotationSeries(engine::Engine& eng, const Report& report);

// The level of the rotation scene now loaded, until its celebration panel shows.
Outcome playRotationLevel(engine::Engine& eng);

}  // namespace app::bot
