// Writing screen captures as PNG files.
#pragma once

#include <SDL.h>

#include <filesystem>
#include <string>

namespace engine {

// Writes `surface` to `file` (parent folders are made). The picture is written beside the file
// and renamed over it, so a failed write never leaves a truncated PNG that looks like a capture.
// False, with the file and the reason in `error`, when it cannot.
bool writePng(SDL_Surface* surface, const std::filesystem::path& file, std::string& error);

}  // namespace engine
