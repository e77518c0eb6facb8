/*
 * Encodes a captured surface in memory and puts it on disk through a temporary file renamed over
 * the target. The path is checked and its folders are made before any pixels are converted.
 * Helpers leave their own reason in `error`, and the code here puts the failed step in front of
 * it. The caller keeps its surface; a converted copy belongs to this code and is freed right after
 * encoding.
 */
#include "engine/backend/common/png_writer.h"

#include <fstream>
#include <system_error>
#include <vector>

#include "engine/assets/png_encoder.h"
#include "engine/core/file_kind.h"

namespace engine {

namespace fs = std::filesystem;

bool writePng(SDL_Surface* surface, const fs::path& file, std::string& error) {
    if (!surface) {
        error = "cannot write " + file.string() + ": there is no frame to capture";
        return false;
    }
    if (file.empty() || file.filename().empty()) {
        error = "cannot write a capture: '" + file.string() + "' names no file";
        return false;
    }
    if (!mayReplace(file, error)) {
        error = "cannot write a capture: " + error;
        return false;
    }
    std::error_code ec;
    // A bare name such as "shot.png" has no parent, and creating an empty path would report an
    // error.
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            error = "cannot write " + file.string() + ": " + ec.message();
            return false;
        }
    }
    // One encoder for every PNG the engine writes.
    SDL_Surface* rgba = surface->format->format == SDL_PIXELFORMAT_RGBA32
                            ? surface
                            : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) {
        error = "cannot write " + file.string() + ": " + SDL_GetError();
        return false;
    }
    std::vector<std::uint8_t> png;
    bool locked = SDL_MUSTLOCK(rgba) && SDL_LockSurface(rgba) == 0;
    bool ok = encodePng({rgba->w, rgba->h}, static_cast<const std::uint8_t*>(rgba->pixels),
                        static_cast<std::size_t>(rgba->pitch), png, error);
    if (locked) SDL_UnlockSurface(rgba);
    if (rgba != surface) SDL_FreeSurface(rgba);
    if (!ok) {
        error = "cannot write " + file.string() + ": " + error;
        return false;
    }
    fs::path part = file;
    // "shot.png" is written as "shot.png.part" in the same folder, hence normally on the same file
    // system, which a rename needs.
    part += ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()),
                  static_cast<std::streamsize>(png.size()));
        if (!out) {
            error = "cannot write " + file.string() + ": the file cannot be written";
            fs::remove(part, ec);
            return false;
        }
    }
    fs::rename(part, file, ec);
    if (ec) {
        // The message is taken before the clean-up below, which overwrites `ec`.
        error = "cannot write " + file.string() + ": " + ec.message();
        fs::remove(part, ec);
        return false;
    }
    return true;
}

}  // namespace engine
