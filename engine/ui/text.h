// Text: a label drawn over the node's rectangle, aligned inside it and wrapped to its width.
//
// At most `kMaxDrawnCharacters` characters are drawn (a longer text is cut there, between
// characters, and the log says so once for the node): laying out ten thousand characters takes
// the font library a long while, and ten megabytes bring it down. Nothing a player reads is that
// long. The laid-out text is kept by the renderer (text_cache.h), so an unchanged text is laid
// out once, not every frame.
//
// `fontSize` is in canvas units; the draw command carries it in window pixels (scaled with the
// node). Text is not a ray cast target unless asked, so labels never swallow a button's touches.
#pragma once

#include <cstddef>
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

    static constexpr std::size_t kMaxDrawnCharacters = 2000;

    static void describe(TypeBuilder<Text>& t);

  private:
    bool toldCut_ = false;
};

// The length in bytes of the first `characters` UTF-8 characters of `text` (all of it when
// shorter); a cut never splits a character.
std::size_t utf8Prefix(const std::string& text, std::size_t characters);

}  // namespace engine
