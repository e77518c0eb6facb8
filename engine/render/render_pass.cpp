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
    cmd.color.a *= alpha;
    cmd.source = source;
    cmd.clip = clip;
    if (cmd.color.a <= 0.f) return;
    list.commands.push_back(std::move(cmd));
}

namespace {

const OverlayRoot* overlayOf(const Node& root) {
    for (auto& c : root.components())
        if (auto* o = interfaceCast<OverlayRoot>(c.get()); o && c->isActiveAndEnabled()) return o;
    return nullptr;
}

float nodeAlpha(const Node& n) {
    float a = 1;
    for (auto& c : n.components())
        if (auto* g = interfaceCast<AlphaGroup>(c.get()); g && c->enabled()) a *= g->groupAlpha();
    return a;
}

void drawTree(Node& n, DrawContext& ctx) {
    if (!n.activeInHierarchy()) return;
    float saved = ctx.alpha;
    ctx.alpha *= nodeAlpha(n);
    for (auto& c : n.components())
        if (auto* d = interfaceCast<Drawable>(c.get()); d && c->isActiveAndEnabled()) d->draw(ctx);
    for (std::size_t i = 0; i < n.children().size(); ++i) drawTree(*n.children()[i], ctx);
    ctx.alpha = saved;
}

struct WorldItem {
    Drawable* drawable;
    float alpha;
    std::size_t order;
};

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
        DrawContext ctx{out, cam->worldToScreenMatrix(), 1.f, std::nullopt};
        for (auto& it : items) {
            ctx.alpha = it.alpha;
            it.drawable->draw(ctx);
        }
    }

    // Overlay canvases: in window pixels, parents before children, in sibling order.
    for (auto& [order, root] : overlays) {
        DrawContext ctx{out, glm::mat4(1.f), 1.f, std::nullopt};
        if (const OverlayRoot* o = overlayOf(*root)) ctx.clip = o->overlayClip();
        drawTree(*root, ctx);
    }
}

}  // namespace engine
