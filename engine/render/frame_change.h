// What changed on the screen from one frame's draw list to the next.
//
// A frame equal to the one shown needs no drawing at all (an idle menu rests). When only some
// pictures moved, changed colour or changed picture (a breathing button, a dragged item), the
// change is the rectangle around where each of them was and where each is now: drawing the new
// list inside that rectangle alone, over the old frame, gives the new frame. Pictures added or
// taken away shift every later one's place in the list: the commands alike at both ends are
// matched, and every one between counts as changed. Anything else changes the whole screen:
// another size or clear colour, a changed text (its glyphs may reach past its box) unless it is
// clipped to a box (a number in a scrolled list), a changed backdrop drawn over the whole window,
// or a corner that is not a finite number.
//
// Pictures that moved far apart (items tweening across the screen) give a rectangle around
// nearly everything; the change also keeps the few smaller rectangles they changed, so that only
// those need drawing and showing.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine {

bool sameCommand(const DrawCommand& a, const DrawCommand& b);

struct FrameChange {
    enum class Kind { None, Area, Whole };
    Kind kind = Kind::None;
    // For `Area`: the changed rectangle in the list's pixels (y up), `min` below and left of
    // `max`; not limited to the screen.
    glm::vec2 min{0, 0}, max{0, 0};
    // For `Area`: at most kMaxParts rectangles (as min, max), together holding every changed
    // pixel, within min..max; overlapping ones are joined.
    struct Part {
        glm::vec2 min{0, 0}, max{0, 0};
    };
    static constexpr std::size_t kMaxParts = 16;
    std::vector<Part> parts{};
};

FrameChange frameChange(const DrawList& before, const DrawList& after);

}  // namespace engine
