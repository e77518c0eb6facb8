/*
 * Turns RGBA pixels into PNG files and takes pictures of the running engine's screen.
 * `captureAtEndOfFrame` queues `captureNow` on the engine; `captureNow` lets the backend write its
 * last frame, or without a backend fills a picture and sends it through `writePng`. Both routes
 * write to a name beside the target and end in `moveIntoPlace`, so a failure partway leaves an
 * older file at the target as it was. The functions keep no state between calls and report a
 * failure as false plus a text in `error`.
 */
#include "engine/services/screen_capture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

#include "engine/assets/png_encoder.h"
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/file_kind.h"
#include "engine/core/log.h"
#include "engine/render/backend.h"
#include "engine/render/draw_list.h"

namespace engine {

namespace fs = std::filesystem;

namespace {
// The limit for one side. Two full sides take 16384 x 16384 x 4 = 1073741824 bytes, which still
// fits a 32-bit `size_t`.
constexpr int kMostPixels = 16384;

// Beside the file, so the rename stays on one file system.
fs::path partialPath(const fs::path& file) {
    // For example, shots/a.png is first written as shots/.partial-a.png.
    return file.parent_path() / (".partial-" + file.filename().string());
}

bool prepareFolder(const fs::path& file, std::string& error) {
    // A bare file name goes to the current folder, so there is nothing to create. A folder that
    // already exists is no error for `create_directories`.
    if (!file.has_parent_path()) return true;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        error = file.parent_path().string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool moveIntoPlace(const fs::path& from, const fs::path& to, std::string& error) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (ec) {
        // The message is built before the clean-up, because `remove` reuses `ec` and would
        // overwrite the reason.
        error = to.string() + ": " + ec.message();
        fs::remove(from, ec);
        return false;
    }
    return true;
}

}  // namespace

bool ScreenCapture::encodePng(glm::ivec2 size, const std::vector<std::uint8_t>& rgba,
                              std::vector<std::uint8_t>& png, std::string& error) {
    // The sides are checked before they are multiplied: a negative one would turn into a huge
    // `size_t`. A 2x3 picture then has to bring exactly 2 x 3 x 4 = 24 bytes, since the encoder
    // gets a bare pointer and a row length of 8 with no buffer size to check against.
    if (size.x <= 0 || size.y <= 0 || size.x > kMostPixels || size.y > kMostPixels) {
        error = "picture size " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                " is out of range";
        return false;
    }
    std::size_t expected = static_cast<std::size_t>(size.x) * size.y * 4;
    if (rgba.size() != expected) {
        error = "picture of " + std::to_string(size.x) + "x" + std::to_string(size.y) + " needs " +
                std::to_string(expected) + " bytes of RGBA, has " + std::to_string(rgba.size());
        return false;
    }
    return engine::encodePng(size, rgba.data(), static_cast<std::size_t>(size.x) * 4, png, error);
}

bool ScreenCapture::writeFile(const fs::path& file, const std::vector<std::uint8_t>& bytes,
                              std::string& error) {
    // The target is checked first, so a refused path leaves no new folder and no partial file
    // behind.
    if (!mayReplace(file, error) || !prepareFolder(file, error)) return false;
    fs::path partial = partialPath(file);
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // The stream buffers, so a full disk may show only when the last bytes go out: the state
        // is tested after `close`. It also has to be closed before the rename below.
        out.close();
        if (!out) {
            error = file.string() + ": cannot be written";
            std::error_code ec;
            fs::remove(partial, ec);
            return false;
        }
    }
    return moveIntoPlace(partial, file, error);
}

bool ScreenCapture::writePng(const fs::path& file, glm::ivec2 size,
                             const std::vector<std::uint8_t>& rgba, std::string& error) {
    std::vector<std::uint8_t> png;
    if (!encodePng(size, rgba, png, error)) {
        // `encodePng` knows no file, so its error gets the path here; `writeFile` puts a path into
        // its own errors.
        error = file.string() + ": " + error;
        return false;
    }
    return writeFile(file, png, error);
}

bool ScreenCapture::writePng(const fs::path& file, const Sprite& picture, std::string& error) {
    if (picture.rgba.empty()) {
        error = file.string() + ": picture '" + picture.name + "' has no pixels";
        return false;
    }
    return writePng(file, picture.pixelSize, picture.rgba, error);
}

bool ScreenCapture::captureNow(const fs::path& file, std::string& error) {
    Engine* engine = Engine::current();
    // `ok` carries the outcome from step to step: each runs only if those before it succeeded, and
    // every failure reaches the one log line at the end.
    bool ok = engine != nullptr;
    if (!ok) error = "no engine is running";
    if (ok) ok = mayReplace(file, error) && prepareFolder(file, error);
    if (ok) {
        if (Backend* backend = engine->backend()) {
            fs::path partial = partialPath(file);
            ok = backend->capture(partial, error);
            if (ok) {
                ok = moveIntoPlace(partial, file, error);
            } else {
                std::error_code ec;
                fs::remove(partial, ec);
            }
        } else {
            // No window: a picture of the clear colour at the screen's size.
            glm::ivec2 size = engine->screenSize();
            Color c = engine->lastDrawList().clearColor;
            auto byte = [](float v) {
                // Clamped, then rounded to the nearest step: 0.5 gives 127.5, stored as 128, and
                // 1.7 gives 255.
                return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
            };
            const std::uint8_t px[4] = {byte(c.r), byte(c.g), byte(c.b), byte(c.a)};
            // A negative side counts as 0 and gives an empty buffer; `writePng` still gets the
            // real size and refuses it with a message.
            std::vector<std::uint8_t> rgba(static_cast<std::size_t>(std::max(size.x, 0)) *
                                           std::max(size.y, 0) * 4);
            for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = px[i % 4];
            ok = writePng(file, size, rgba, error);
        }
    }
    if (!ok) log::error("screen capture failed: " + error);
    return ok;
}

void ScreenCapture::captureAtEndOfFrame(fs::path file, Done done) {
    Engine* engine = Engine::current();
    if (!engine) {
        log::error("screen capture failed: no engine is running");
        if (done) done(false, "no engine is running");
        return;
    }
    // The file and the callback move into the task because this call returns before it runs. The
    // task does not hold `this`: `captureNow` is static.
    engine->atEndOfFrame([file = std::move(file), done = std::move(done)] {
        std::string error;
        bool ok = captureNow(file, error);
        if (done) done(ok, error);
    });
}

}  // namespace engine
