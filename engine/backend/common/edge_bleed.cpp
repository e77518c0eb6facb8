/*
 * Spreads colour outward from pixels with any alpha into the clear ones around them, one ring a
 * pass, and writes no alpha.
 */
#include "engine/backend/common/edge_bleed.h"

#include <cstddef>
#include <vector>

namespace engine {

void bleedClearPixels(std::uint8_t* rgba, int width, int height, int passes) {
    if (!rgba || width <= 0 || height <= 0) return;
    const std::size_t count = static_cast<std::size_t>(width) * height;
    std::vector<std::uint8_t> coloured(count);
    // Any alpha above 0 counts, so a faint edge pixel weighs as much in the average as a solid
    // one.
    for (std::size_t i = 0; i < count; ++i) coloured[i] = rgba[i * 4 + 3] > 0;
    std::vector<std::size_t> filled;
    for (int pass = 0; pass < passes; ++pass) {
        filled.clear();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::size_t i = static_cast<std::size_t>(y) * width + x;
                if (coloured[i]) continue;
                unsigned sum[3] = {0, 0, 0}, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height)
                            continue;
                        std::size_t j = static_cast<std::size_t>(ny) * width + nx;
                        if (!coloured[j]) continue;
                        for (int c = 0; c < 3; ++c) sum[c] += rgba[j * 4 + c];
                        ++n;
                    }
                if (n == 0) continue;
                // Rounds to nearest: a sum of 200 over 3 neighbours gives (200 + 1) / 3 = 67,
                // where plain division gives 66.
                for (int c = 0; c < 3; ++c)
                    rgba[i * 4 + c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
                // Only noted here: marked at once, it would feed pixels later in the scan, and
                // colour would run right and down within one pass.
                filled.push_back(i);
            }
        if (filled.empty()) break;
        for (std::size_t i : filled) coloured[i] = 1;  // next pass reaches one pixel further
    }
}

}  // namespace engine
