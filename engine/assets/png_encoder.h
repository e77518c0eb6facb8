// PNG encoding, for every picture the engine writes (screen captures, shared pictures).
//
// libpng at zlib level 3 with the Up filter: a 1920x1080 frame takes about a fifth of the time
// of libpng's defaults, for a file about 40 % larger; a capture is written to be shared once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace engine {

// RGBA pixels, rows from the top `pitch` bytes apart, to PNG bytes in `png`. False and why when
// the size is out of range (each side 1..16384) or libpng fails.
bool encodePng(glm::ivec2 size, const std::uint8_t* rgba, std::size_t pitch,
               std::vector<std::uint8_t>& png, std::string& error);

}  // namespace engine
