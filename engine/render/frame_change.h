// What changed on the screen from one frame's draw list to the next.
//
// A frame equal to the one shown needs no drawing at all (an idle menu rests). When only some
// pictures moved, changed colour or changed picture (a breathing button, a dragged item), the
// change is the rectangle around where each of them was and where each is now: drawing the new
// list inside that rectangle alone, over the old frame, gives the new frame. Anything else
// changes the whole screen: another size or clear colour, pictures added or taken away (every
// later one shifts its place in the list), a changed text (its glyphs may reach past its box),
// a changed backdrop drawn over the whole window, or a corner that is not a finite number.
#pragma once

#include <glm/glm.hpp>

#include "engine/render/draw_list.h"

namespace engine {

bool sameCommand(const DrawCommand& a, const DrawCommand& b);

struct FrameChange {
    enum class Kind { None, Area, Whole };
    Kind kind = Kind::None;
    // For `Area`: the changed rectangle in the list's pixels (y up), `min` below and left of
    // `max`; not limited to the screen.
    glm::vec2 min{0, 0}, max{0, 0};
};

FrameChange frameChange(const DrawList& before, const DrawList& after);

}  // namespace engine
