#include "engine/ui/text.h"

#include "engine/core/node.h"

namespace engine {

void Text::draw(DrawContext& ctx) {
    const Node* n = node();
    if (!n || text.empty()) return;
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Text;
    glm::vec3 world[4];
    n->worldCorners(world);
    for (int i = 0; i < 4; ++i) cmd.corners[i] = ctx.toScreen(world[i]);
    // Canvas units to window pixels: the length of the node's own unit up vector on screen.
    float pixels = glm::length(ctx.toScreen(n->transformPoint({0, 1, 0})) -
                               ctx.toScreen(n->transformPoint({0, 0, 0})));
    cmd.fontSize = fontSize * pixels;
    if (!(cmd.fontSize > 0.5f)) return;
    cmd.color = color;
    cmd.color.a *= ctx.alpha;
    if (cmd.color.a <= 0.f) return;
    cmd.text = text;
    cmd.align = alignment;
    cmd.bold = bold;
    cmd.wrap = wrap;
    cmd.source = this;
    ctx.list.commands.push_back(std::move(cmd));
}

void Text::describe(TypeBuilder<Text>& t) {
    t.base<Graphic>();
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("alignment", &Text::alignment);
    t.field("bold", &Text::bold);
    t.field("wrap", &Text::wrap);
}

}  // namespace engine
