// Screen captures and PNG files.
//
// `captureAtEndOfFrame` writes the screen as it looks once the current frame has been drawn
// (step 8 of the frame): the backend's last frame, or, with no backend, a picture of the clear
// colour at the screen's size, so the flow after it is the same in tests. The file appears
// whole or not at all (written aside, then renamed), so whoever waits for it never reads half
// a picture. `done` runs right after, with the outcome. A capture or file replaces a regular
// file at its path, never a folder, pipe or device (see engine/core/file_kind.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace engine {

class Sprite;

class ScreenCapture {
  public:
    using Done = std::function<void(bool ok, const std::string& error)>;
    void captureAtEndOfFrame(std::filesystem::path file, Done done = {});
    // The last frame drawn, written at once: for code that already runs at the end of the
    // frame (a routine after WaitForEndOfFrame). Logged and false when it fails.
    static bool captureNow(const std::filesystem::path& file, std::string& error);

    // RGBA pixels, rows from the top, to PNG bytes. False and why when it cannot.
    static bool encodePng(glm::ivec2 size, const std::vector<std::uint8_t>& rgba,
                          std::vector<std::uint8_t>& png, std::string& error);
    // The same, written to a file (whole or not at all).
    static bool writePng(const std::filesystem::path& file, glm::ivec2 size,
                         const std::vector<std::uint8_t>& rgba, std::string& error);
    static bool writePng(const std::filesystem::path& file, const Sprite& picture,
                         std::string& error);
    static bool writeFile(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                          std::string& error);
};

}  // namespace engine
