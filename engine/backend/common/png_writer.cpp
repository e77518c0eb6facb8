#include "engine/backend/common/png_writer.h"

#include <SDL_image.h>

#include <system_error>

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
    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec) {
            error = "cannot write " + file.string() + ": " + ec.message();
            return false;
        }
    }
    fs::path part = file;
    part += ".part";
    if (IMG_SavePNG(surface, part.string().c_str()) != 0) {
        error = "cannot write " + file.string() + ": " + IMG_GetError();
        fs::remove(part, ec);
        return false;
    }
    fs::rename(part, file, ec);
    if (ec) {
        error = "cannot write " + file.string() + ": " + ec.message();
        fs::remove(part, ec);
        return false;
    }
    return true;
}

}  // namespace engine
