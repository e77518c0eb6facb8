// What stands at a path the engine is about to open or replace: the store and the screen
// captures only ever open or replace regular files. A named pipe would keep the game waiting
// for a writer for ever; a device or a folder is nobody's store or picture.
#pragma once

#include <filesystem>
#include <string>

namespace engine {

// Empty when nothing is at `path` (a dangling link counts as nothing) or a regular file, or a
// link to one; otherwise what is there instead: "a folder", "a named pipe", "a device",
// "a socket" or "not a regular file".
std::string notARegularFile(const std::filesystem::path& path);

// Whether a file written whole (a capture, a copy) may take the place of what is at `path`:
// nothing, or a regular file. Otherwise false, and `error` says what is there.
bool mayReplace(const std::filesystem::path& path, std::string& error);

}  // namespace engine
