// Smaller copies of full-screen pictures, chosen by the size of the screen.
//
// A backdrop is drawn over the whole window, at the window's size. The art pipeline
// (cmake/art.cmake) renders each picture at least as large as the reference screen (1920x1080
// canvas units) also at half and two thirds of its size, from its source, beside the picture:
// sprites/ui/backdrop_home.png (1920x1080 pixels) has sprites/ui/backdrop_home@1280x720.png and
// sprites/ui/backdrop_home@960x540.png. The picture is loaded from the smallest copy at least as
// large as it is drawn on this screen, so a 1280x720 window decodes and draws 1280x720 pixels
// rather than scaling 1920x1080 down on every frame, and a 1920x1080 window keeps the picture
// itself. The size it is drawn at is taken as the picture's canvas size times the scale at which
// the reference screen covers the screen (the larger of the two sides' ratios), so a window of
// another shape never gets a copy smaller than it is drawn.
#pragma once

#include <cstddef>
#include <filesystem>
#include <glm/vec2.hpp>
#include <optional>

namespace engine::screen_copies {

// The reference screen, in canvas units: pictures this large or larger have copies.
constexpr glm::ivec2 kReferenceScreen{1920, 1080};

// The width and height a PNG's header gives (its first `n` bytes, 24 or more, or its file);
// nullopt when it is not a PNG.
std::optional<glm::ivec2> pngSize(const unsigned char* head, std::size_t n);
std::optional<glm::ivec2> pngSize(const std::filesystem::path& file);

// The file to load `picture` (`pixels` in size, `artScale` pixels per canvas unit) from on a
// screen of `screen` pixels: one of its copies when a copy at least as large as it is drawn
// exists, else the picture itself. A screen of 0x0 (not known yet) keeps the picture.
std::filesystem::path forScreen(const std::filesystem::path& picture, glm::ivec2 pixels,
                                float artScale, glm::ivec2 screen);

}  // namespace engine::screen_copies
