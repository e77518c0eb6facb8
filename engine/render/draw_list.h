// What one frame draws: a list of textured quads and text boxes in window pixels, in drawing
// order (later on top). Built by the render pass, consumed by a backend. Positions have the
// origin at the bottom-left corner of the window, y up; a backend flips them for its surface.
#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/color.h"

namespace engine {

class Sprite;

enum class TextAlign {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct DrawCommand {
    enum class Kind { Quad, Text };
    Kind kind = Kind::Quad;
    // Corners in window pixels: bottom-left, top-left, top-right, bottom-right.
    glm::vec2 corners[4];
    // Texture coordinates of those corners (0,0 = bottom-left of the picture).
    glm::vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const Sprite* sprite = nullptr;  // null: a plain coloured quad
    Color color;
    // Text only.
    std::string text;
    float fontSize = 32;  // in window pixels
    TextAlign align = TextAlign::MiddleCenter;
    bool bold = false;
    bool wrap = true;
    const void* source = nullptr;  // the component that drew it (for caches)
    // When `clipped`, only the part inside this rectangle of window pixels (y up) is drawn: the
    // enclosing scroll views' and the canvas's own (a canvas shows nothing of its tree beyond its
    // reference area). `overWindow` commands (a backdrop stretched over the whole window) are
    // never clipped.
    bool clipped = false;
    glm::vec2 clipMin{0, 0}, clipMax{0, 0};
    bool overWindow = false;
};

struct DrawList {
    glm::ivec2 screen{1920, 1080};
    Color clearColor{0.12f, 0.12f, 0.16f, 1};
    std::vector<DrawCommand> commands;
    void clear() { commands.clear(); }
};

}  // namespace engine
