// Text: a label drawn over the node's rectangle, aligned inside it and wrapped to its width.
//
// `fontSize` is in canvas units; the draw command carries it in window pixels (scaled with the
// node). Text is not a ray cast target unless asked, so labels never swallow a button's touches.
#pragma once

#include <string>

#include "engine/render/draw_list.h"
#include "engine/ui/graphic.h"

namespace engine {

inline const EnumTable& enumTable(TextAlign*) {
    static const EnumTable t{{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
                             {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                             {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
    return t;
}

class Text : public Graphic {
  public:
    Text() { raycastTarget = false; }

    std::string text;
    float fontSize = 32;
    TextAlign alignment = TextAlign::MiddleCenter;
    bool bold = false;
    bool wrap = true;

    void draw(DrawContext& ctx) override;

    static void describe(TypeBuilder<Text>& t);
};

}  // namespace engine
