/*
 * Picks the asset folders: the installed tree beside the running executable if it has scenes,
 * otherwise the two paths compiled in.
 */
#include "app/install_paths.h"

#include <system_error>

namespace fs = std::filesystem;

namespace app {

std::vector<fs::path> installedRoots(const fs::path& exe) {
    std::error_code ec;
    // For /usr/bin/neatly this gives /usr/share/neatly.
    fs::path share = exe.parent_path().parent_path() / "share" / "neatly";
    if (!fs::is_directory(share / "assets" / "scenes", ec)) return {};
    return {share / "assets", share / "generated"};
}

std::vector<fs::path> assetRoots() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        if (auto roots = installedRoots(exe); !roots.empty()) return roots;
    }
    return {NEATLY_ASSET_DIR, NEATLY_GENERATED_DIR};
}

}  // namespace app
