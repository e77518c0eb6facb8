// Colour for a picture's clear pixels, taken from the opaque ones beside them.
//
// SVG renderers write fully clear pixels as transparent black. Scaled with bilinear filtering,
// an edge pixel is blended with those black neighbours, and a mat or a rug drawn larger than
// its picture gets a dark, jagged fringe. Giving each clear pixel next to the picture the
// average colour of its opaque neighbours (alpha stays 0, so nothing else changes) makes the
// filter blend the edge with its own colour.
#pragma once

#include <cstdint>

namespace engine {

// `rgba` is `width` x `height` pixels; clear pixels within `passes` pixels of an opaque one get
// their colour. Running it again changes nothing.
void bleedClearPixels(std::uint8_t* rgba, int width, int height, int passes = 2);

}  // namespace engine
