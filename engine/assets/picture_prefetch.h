// Pictures decoded on a worker thread while the window opens.
//
// Decoding the first scene's pictures is most of its load, and opening the window is time the
// main thread spends waiting on the display. `start` decodes a scene's pictures meanwhile (the
// ones its file names: "ui/backdrop_home" as sprites/ui/backdrop_home.png under the roots);
// `Resources` takes them from here instead of decoding them again, waiting for one that is
// under way and decoding itself one not yet begun. `finish` lets go of what no one took. The
// pixels are exactly those `Resources::decodePng` gives.
#pragma once

#include <cstdint>
#include <filesystem>
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace engine {

namespace picture_prefetch {

// The picture files named by the scene file scenes/NAME.json under `roots` (none when it does
// not read); for a full-screen picture, the copy `Resources` loads on a screen of `screen`
// pixels (screen_copies.h; 0x0: the picture itself).
std::vector<std::filesystem::path> scenePictures(const std::vector<std::filesystem::path>& roots,
                                                 const std::string& scene,
                                                 glm::ivec2 screen = {0, 0}, float artScale = 1.f);
// Starts decoding `files` in order on a worker thread (one prefetch at a time: a second start
// first finishes the first).
void start(std::vector<std::filesystem::path> files);
// The decoded picture of `file` when it was asked for: waits while it is being decoded; false
// when it was not asked for, not begun (then it is not decoded here any more) or did not read.
bool take(const std::filesystem::path& file, glm::ivec2& size, std::vector<std::uint8_t>& rgba);
// Waits for the worker and drops every picture not taken.
void finish();

}  // namespace picture_prefetch

}  // namespace engine
