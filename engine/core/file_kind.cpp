/*
 * Turns the file system's answer about a path into a short phrase; an empty phrase is what lets
 * mayReplace say yes.
 */
#include "engine/core/file_kind.h"

#include <system_error>

namespace engine {

namespace fs = std::filesystem;

std::string notARegularFile(const fs::path& path) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    // The query follows links. One that fails outright yields type none, which exists() counts as
    // absent, so it also returns empty.
    if (!fs::exists(st) || fs::is_regular_file(st)) return {};
    switch (st.type()) {
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a named pipe";
        case fs::file_type::character:
        case fs::file_type::block:
            return "a device";
        case fs::file_type::socket:
            return "a socket";
        default:
            return "not a regular file";
    }
}

bool mayReplace(const fs::path& path, std::string& error) {
    const std::string what = notARegularFile(path);
    if (what.empty()) return true;
    error = path.string() + " is " + what + ", not a file; nothing was written";
    return false;
}

}  // namespace engine
