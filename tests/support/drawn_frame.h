// A draw list drawn by the software renderer on an offscreen frame of its screen's size, as the
// headless backend draws it, and read back.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/draw_list.h"

namespace test {

struct DrawnFrame {
    glm::ivec2 size{0, 0};
    std::vector<std::uint8_t> rgba;  // top row first
    // The pixel at column x, row y from the top.
    glm::ivec4 at(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * size.x + x) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
};

DrawnFrame drawFrame(const engine::DrawList& list);

}  // namespace test
