/*
 * Gathers clues from the environment, the device folders and a one-line memo file, then turns them
 * into a renderer pick by fixed precedence. The pick and its reason depend only on the struct
 * passed in, while gathering does the reading. A memo line counts only while its key equals the
 * one built now, so writing and checking share one key function. Nothing is cached between calls.
 */
#include "engine/backend/sdl/renderer_choice.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// An unset variable and one set to nothing both give an empty string.
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Mesa reads LIBGL_ALWAYS_SOFTWARE as a boolean: set and not false.
bool truthy(const std::string& v) {
    return !v.empty() && v != "0" && v != "false" && v != "FALSE" && v != "no";
}

bool looksAtDevices() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    return true;
#else
    return false;
#endif
}

std::vector<std::string> entries(const fs::path& dir, std::string_view prefix) {
    std::vector<std::string> out;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing; the loop just ends
    // with what it has.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) == 0) out.push_back(name);
    }
    // Directory order is unspecified, and these names go into the machine key, which must come out
    // the same at each start.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

RendererPick pickRenderer(const RendererClues& c) {
    if (c.named) return RendererPick::AsNamed;
    // Where the folders were not read, a false graphicsDevice means unknown rather than absent,
    // hence the devicesLooked test.
    if (c.softwareGl || (c.devicesLooked && !c.graphicsDevice)) return RendererPick::Software;
    if (c.remembered == "software") return RendererPick::Software;
    return RendererPick::Try;
}

// Tests the clues in the same order as pickRenderer, so change both together or the logged reason
// will not match the pick. Empty when the pick is Try.
std::string pickReason(const RendererClues& c) {
    if (c.named) return "SDL_RENDER_DRIVER names the renderer";
    if (c.softwareGl) return "LIBGL_ALWAYS_SOFTWARE asks for software OpenGL";
    if (c.devicesLooked && !c.graphicsDevice) return "no graphics device (no render node)";
    if (c.remembered == "software") return "OpenGL on this machine draws on the processor";
    return "";
}

std::string rendererMachineKey() {
    // One render node gives, for example,
    // "display=:0;wayland=;video=;gallium=;loader=;nodes=renderD128," and then the host, if
    // readable.
    std::string key = "display=" + env("DISPLAY") + ";wayland=" + env("WAYLAND_DISPLAY") +
                      ";video=" + env("SDL_VIDEODRIVER") + ";gallium=" + env("GALLIUM_DRIVER") +
                      ";loader=" + env("MESA_LOADER_DRIVER_OVERRIDE") + ";nodes=";
    for (const std::string& n : entries("/dev/dri", "renderD")) key += n + ",";
    std::ifstream host("/proc/sys/kernel/hostname");
    std::string name;
    if (host && std::getline(host, name)) key += ";host=" + name;
    return key;
}

RendererClues gatherRendererClues(const fs::path& memo) {
    RendererClues c;
    c.named = !env("SDL_RENDER_DRIVER").empty();
    c.softwareGl = truthy(env("LIBGL_ALWAYS_SOFTWARE"));
    c.devicesLooked = looksAtDevices();
    if (c.devicesLooked)
        c.graphicsDevice =
            !entries("/dev/dri", "renderD").empty() || !entries("/dev", "nvidia0").empty();
    if (!memo.empty()) {
        // One line: the machine's key, a tab, the answer. Anything else is asked again.
        std::ifstream in(memo);
        std::string line;
        if (in && std::getline(in, line)) {
            // Splits at the last tab: an answer holds none, but an environment value inside the
            // key might.
            const auto tab = line.rfind('\t');
            const std::string answer = tab == std::string::npos ? "" : line.substr(tab + 1);
            if (tab != std::string::npos && line.substr(0, tab) == rendererMachineKey() &&
                (answer == "software" || answer == "accelerated"))
                c.remembered = answer;
        }
    }
    return c;
}

void rememberRenderer(const fs::path& memo, const std::string& answer) {
    if (memo.empty()) return;
    std::error_code ec;
    fs::create_directories(memo.parent_path(), ec);
    // Written beside and renamed: a start that reads it meanwhile sees the old line or the new.
    const fs::path part = memo.string() + ".part";
    {
        std::ofstream out(part, std::ios::trunc);
        out << rendererMachineKey() << '\t' << answer << '\n';
        if (!out) {
            log::info("cannot remember the renderer in " + memo.string());
            return;
        }
    }
    // The block above has closed the stream, flushing its buffer before the file takes the memo's
    // name.
    fs::rename(part, memo, ec);
    if (ec) log::info("cannot remember the renderer in " + memo.string() + ": " + ec.message());
}

fs::path defaultRendererMemo() {
    std::string cache = env("XDG_CACHE_HOME");
    if (cache.empty() || fs::path(cache).is_relative()) {
        const std::string home = env("HOME");
        // The empty path makes both reading and writing skip the memo.
        if (home.empty()) return {};
        cache = home + "/.cache";
    }
    return fs::path(cache) / "neatly" / "renderer";
}

}  // namespace engine
