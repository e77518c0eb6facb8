/*
 * Turns the node trees of both scenes into one flat draw list. Roots are first split into world
 * roots and overlay canvases. World drawables are gathered with their alpha, sorted across all
 * trees and drawn through the camera; each canvas is then walked recursively, parents before
 * children. A DrawContext carries the transform, alpha and clip down to the components, which
 * append their commands to its list.
 */
#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/draw_order.h"
#include "engine/render/drawable.h"
#include "engine/render/interface_cast.h"

namespace engine {

void DrawContext::quad(const glm::vec3 worldCorners[4], const Sprite* sprite, Color color,
                       const glm::vec2* uv, const void* source) {
    DrawCommand cmd;
    cmd.kind = DrawCommand::Kind::Quad;
    for (int i = 0; i < 4; ++i) {
        cmd.corners[i] = toScreen(worldCorners[i]);
        if (uv) cmd.uv[i] = uv[i];
    }
    cmd.sprite = sprite;
    cmd.color = color;
    // A colour alpha of 0.5 under groups whose product is 0.5 ends as 0.25.
    cmd.color.a *= alpha;
    cmd.source = source;
    cmd.overWindow = overWindow;
    // An invisible quad is left out, so a fade that reaches zero changes the number of commands
    // and frameChange answers Whole for that frame.
    if (cmd.color.a <= 0.f) return;
    list.commands.push_back(std::move(cmd));
}

namespace {

// A root whose OverlayRoot is disabled or inactive yields null here and is therefore sorted among
// the world roots.
const OverlayRoot* overlayOf(const Node& root) {
    for (auto& c : root.components())
        if (auto* o = interfaceCast<OverlayRoot>(c.get()); o && c->isActiveAndEnabled()) return o;
    return nullptr;
}

// Checking enabled() is enough, since both callers have already returned for a node that is
// inactive in the hierarchy. Several groups on one node multiply.
float nodeAlpha(const Node& n) {
    float a = 1;
    for (auto& c : n.components())
        if (auto* g = interfaceCast<AlphaGroup>(c.get()); g && c->enabled()) a *= g->groupAlpha();
    return a;
}

// Commands from `first` on take the context's clip; those wholly outside it are dropped.
void clipFrom(std::size_t first, const DrawContext& ctx) {
    if (!ctx.clipped) return;
    auto& cmds = ctx.list.commands;
    auto outside = [&](DrawCommand& cmd) {
        if (cmd.overWindow) return false;
        glm::vec2 lo = cmd.corners[0], hi = cmd.corners[0];
        for (const auto& p : cmd.corners) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        // Touching edges count as outside: with a clip of x 0..100, a quad starting at x = 100 is
        // dropped.
        if (hi.x <= ctx.clipMin.x || hi.y <= ctx.clipMin.y || lo.x >= ctx.clipMax.x ||
            lo.y >= ctx.clipMax.y)
            return true;
        cmd.clipped = true;
        cmd.clipMin = ctx.clipMin;
        cmd.clipMax = ctx.clipMax;
        return false;
    };
    // remove_if keeps the survivors in their order, which is the drawing order.
    cmds.erase(
        std::remove_if(cmds.begin() + static_cast<std::ptrdiff_t>(first), cmds.end(), outside),
        cmds.end());
}

// Changes the shared context for the subtree and puts the saved values back at the end, so that
// siblings start from the parent's alpha and clip.
void drawTree(Node& n, DrawContext& ctx) {
    if (!n.activeInHierarchy()) return;
    const float savedAlpha = ctx.alpha;
    const bool savedClipped = ctx.clipped;
    const glm::vec2 savedMin = ctx.clipMin, savedMax = ctx.clipMax;
    ctx.alpha *= nodeAlpha(n);
    // An index rather than an iterator, because draw() may make the command vector reallocate.
    const std::size_t first = ctx.list.commands.size();
    const ChildClip* clip = nullptr;
    for (auto& c : n.components()) {
        if (auto* d = interfaceCast<Drawable>(c.get()); d && c->isActiveAndEnabled()) d->draw(ctx);
        if (auto* k = interfaceCast<ChildClip>(c.get()); k && c->isActiveAndEnabled()) clip = k;
    }
    // Must run before the node's own ChildClip is applied: what the node itself draws takes the
    // clip from above, and only its children take the narrower one.
    clipFrom(first, ctx);
    if (glm::vec2 lo, hi; clip && clip->childClip(ctx, lo, hi)) {
        if (ctx.clipped) {
            lo = glm::max(lo, ctx.clipMin);
            hi = glm::min(hi, ctx.clipMax);
        }
        ctx.clipped = true;
        ctx.clipMin = lo;
        // Disjoint clips become an empty rectangle instead of an inverted one: x 0..100 above and
        // 150..200 here give lo 150 and hi 100, so the maximum is raised to 150.
        ctx.clipMax = glm::max(lo, hi);
    }
    for (std::size_t i = 0; i < n.children().size(); ++i) drawTree(*n.children()[i], ctx);
    ctx.alpha = savedAlpha;
    ctx.clipped = savedClipped;
    ctx.clipMin = savedMin;
    ctx.clipMax = savedMax;
}

struct WorldItem {
    Drawable* drawable;
    float alpha;
    std::size_t order;
};

// The alpha is passed by value, so a node's groups affect its own subtree and not its siblings.
// ChildClips are not consulted for world trees.
void collectWorld(Node& n, float alpha, std::vector<WorldItem>& out) {
    if (!n.activeInHierarchy()) return;
    alpha *= nodeAlpha(n);
    for (auto& c : n.components())
        if (auto* d = interfaceCast<Drawable>(c.get()); d && c->isActiveAndEnabled())
            out.push_back({d, alpha, out.size()});
    for (std::size_t i = 0; i < n.children().size(); ++i)
        collectWorld(*n.children()[i], alpha, out);
}

}  // namespace

std::optional<int> overlayOrderOf(const Node& root) {
    if (const OverlayRoot* o = overlayOf(root)) return o->overlayOrder();
    return std::nullopt;
}

namespace {
void overlaysInOrder(Engine& engine, std::vector<std::pair<int, Node*>>& overlays,
                     std::vector<Node*>* world) {
    for (Scene* sc : {&engine.scene(), &engine.keepAliveScene()}) {
        for (auto& r : sc->roots()) {
            if (auto order = overlayOrderOf(*r))
                overlays.emplace_back(*order, r.get());
            else if (world)
                world->push_back(r.get());
        }
    }
    // A stable sort keeps scene order among equals: canvases A, B, C with orders 1, 0, 1 are drawn
    // B, A, C.
    std::stable_sort(overlays.begin(), overlays.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}
}  // namespace

std::vector<Node*> overlayRootsInDrawingOrder(Engine& engine) {
    std::vector<std::pair<int, Node*>> overlays;
    overlaysInOrder(engine, overlays, nullptr);
    std::vector<Node*> out;
    out.reserve(overlays.size());
    for (auto& [order, n] : overlays) out.push_back(n);
    return out;
}

void buildDrawList(Engine& engine, DrawList& out) {
    out.clear();
    out.screen = engine.screenSize();
    // Without a main camera the world roots are not drawn and the clear colour keeps its last
    // value; overlay canvases are still drawn.
    Camera* cam = Camera::main();
    if (cam) out.clearColor = cam->background;

    std::vector<Node*> world;
    std::vector<std::pair<int, Node*>> overlays;
    overlaysInOrder(engine, overlays, &world);

    // World: through the camera, by sorting order, then in tree order.
    if (cam) {
        std::vector<WorldItem> items;
        for (Node* r : world) collectWorld(*r, 1.f, items);
        std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
            return a.drawable->sortingOrder() < b.drawable->sortingOrder();
        });
        DrawContext ctx{out, cam->worldToScreenMatrix(), 1.f};
        for (auto& it : items) {
            // Sorting breaks up the trees, so each item brings the alpha product that collectWorld
            // found on its path.
            ctx.alpha = it.alpha;
            it.drawable->draw(ctx);
        }
    }

    // Overlay canvases: in window pixels, parents before children, in sibling order.
    for (auto& [order, root] : overlays) {
        DrawContext ctx{out, glm::mat4(1.f), 1.f};
        if (const OverlayRoot* o = overlayOf(*root))
            if (std::optional<glm::vec4> r = o->overlayClip()) {
                ctx.clipped = true;
                ctx.clipMin = {r->x, r->y};
                ctx.clipMax = {r->z, r->w};
            }
        drawTree(*root, ctx);
    }
}

}  // namespace engine
