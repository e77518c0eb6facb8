/*
 * Draws a sprite or plain quad over its node's rectangle and decides how presses hit it. draw
 * picks one of four paths: the whole picture, a picture spread into the window's bands, a bar cut
 * from one edge, or a radial fan. Hit testing uses the same drawnRect, so presses follow the
 * fitted picture, and it goes from cheap rectangle checks to sprite alpha and last to the opaque
 * outline. The automatic reach is cached per frame in mutable fields, which lets the const hit
 * tests refresh it.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/input/pointer_events.h"
#include "engine/render/interface_cast.h"
#include "engine/ui/canvas.h"
#include "engine/ui/opaque_outline.h"

namespace engine {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Corners in the order the draw list wants: bottom-left, top-left, top-right, bottom-right.
void emit(DrawContext& ctx, const Node& n, const glm::vec2 local[4], const glm::vec2 uv[4],
          const Sprite* sprite, Color color, const void* source) {
    glm::vec3 world[4];
    for (int i = 0; i < 4; ++i) world[i] = n.transformPoint({local[i], 0});
    ctx.quad(world, sprite, color, uv, source);
}

// The point where a ray from the centre at `degrees` leaves the square [-1, 1]^2.
glm::vec2 squarePoint(double degrees) {
    double r = degrees * kPi / 180.0;
    double x = std::cos(r), y = std::sin(r);
    // Dividing by the larger component pushes the point out to the square's edge: 45 degrees gives
    // (0.707, 0.707), which becomes (1, 1). The larger one is at least about 0.707, so the
    // division cannot be by zero.
    double m = std::max(std::abs(x), std::abs(y));
    return {static_cast<float>(x / m), static_cast<float>(y / m)};
}

}  // namespace

// Shrinks the side that is too long for the sprite's proportions and keeps the centre. A square
// sprite in a 200 by 100 rectangle is drawn 100 by 100 with 50 units free on the left and right.
// Missing or empty sizes return the node's rectangle and so avoid dividing by zero.
Rect Image::drawnRect() const {
    Rect r = node() ? node()->rect() : Rect{};
    if (!preserveAspect || !sprite || sprite->size.x <= 0 || sprite->size.y <= 0 || r.size.x <= 0 ||
        r.size.y <= 0)
        return r;
    float aspect = sprite->size.x / sprite->size.y;
    glm::vec2 fitted = r.size;
    if (r.size.x / r.size.y > aspect)
        fitted.x = r.size.y * aspect;
    else
        fitted.y = r.size.x / aspect;
    return Rect{r.center() - fitted * 0.5f, fitted};
}

bool Image::fillsWindow() const {
    const Node* n = node();
    // Cheap first: only a node stretched over its parent can be stretched over the canvas.
    if (!n || !n->parent() || n->anchorMin() != glm::vec2(0) || n->anchorMax() != glm::vec2(1) ||
        n->sizeDelta() != glm::vec2(0))
        return false;
    // Full-stretch anchors only prove a match with the parent, which may itself be smaller than
    // the canvas, so the corners are compared in world space below.
    const Canvas* c = rootCanvas();
    if (!c || !c->clipToReference || !c->node()) return false;
    const Node* root = c->node();
    Rect a = n->rect(), b = root->rect();
    // Three corners are enough: they pin down position, both sides and any turn, and the fourth
    // follows from them. Half a unit of difference is allowed for rounding.
    const glm::vec2 mine[3] = {a.min, a.max(), {a.min.x, a.max().y}};
    const glm::vec2 its[3] = {b.min, b.max(), {b.min.x, b.max().y}};
    for (int i = 0; i < 3; ++i)
        if (glm::length(glm::vec2(n->transformPoint({mine[i], 0})) -
                        glm::vec2(root->transformPoint({its[i], 0}))) > 0.5f)
            return false;
    return true;
}

void Image::drawOverWindow(DrawContext& ctx, Rect r) {
    const Node* n = node();
    Engine* e = Engine::current();
    glm::vec2 o = glm::vec2(n->transformPoint({0, 0, 0}));
    // Local units are turned into window units by an offset and one scale per axis, so this
    // mapping holds for a node that is not rotated relative to the window.
    glm::vec2 s{n->transformPoint({1, 0, 0}).x - o.x, n->transformPoint({0, 1, 0}).y - o.y};
    glm::vec2 screen = e ? glm::vec2(e->screenSize()) : r.size;
    if (!(s.x > 0 && s.y > 0)) return;
    glm::vec2 w0 = (glm::vec2(0) - o) / s, w1 = (screen - o) / s;  // the window, locally
    // Columns and rows: the band before the picture, the picture, the band after it. A band
    // repeats one line of the picture a few units in from its edge.
    constexpr float kEdgeInset = 8;
    // As a fraction of the picture: 8 units of an 800 wide one is 0.01, so the side bands sample u
    // = 0.01 and 0.99. The cap of 0.5 stops a picture under 16 units from sampling past its
    // middle.
    glm::vec2 inset = glm::min(glm::vec2(0.5f), glm::vec2(kEdgeInset) / r.size);
    // The min and max keep the four edges in order. Where the window does not reach past the
    // picture, a band shrinks to zero width and is skipped in the loop.
    const float xs[4] = {std::min(w0.x, r.min.x), r.min.x, r.max().x, std::max(w1.x, r.max().x)};
    const float ys[4] = {std::min(w0.y, r.min.y), r.min.y, r.max().y, std::max(w1.y, r.max().y)};
    const float us[4] = {inset.x, 0, 1, 1 - inset.x};
    const float vs[4] = {inset.y, 0, 1, 1 - inset.y};
    const bool saved = ctx.overWindow;
    ctx.overWindow = true;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            if (!(xs[i + 1] > xs[i]) || !(ys[j + 1] > ys[j])) continue;
            // A band uses the same coordinate at both of its ends, which stretches one line of the
            // picture across it; the middle cell runs the full 0 to 1.
            float u0 = i == 1 ? us[1] : us[i == 0 ? 0 : 3], u1 = i == 1 ? us[2] : u0;
            float v0 = j == 1 ? vs[1] : vs[j == 0 ? 0 : 3], v1 = j == 1 ? vs[2] : v0;
            glm::vec2 local[4] = {
                {xs[i], ys[j]}, {xs[i], ys[j + 1]}, {xs[i + 1], ys[j + 1]}, {xs[i + 1], ys[j]}};
            glm::vec2 uv[4] = {{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
            emit(ctx, *n, local, uv, sprite.get(), color, this);
        }
    // The context is shared with whatever is drawn next, so the flag goes back to what it was.
    ctx.overWindow = saved;
}

void Image::draw(DrawContext& ctx) {
    const Node* n = node();
    if (!n) return;
    Rect r = drawnRect();
    // Written as a negated test so that NaN sizes are turned away as well.
    if (!(r.size.x > 0 && r.size.y > 0)) return;
    const Sprite* sp = sprite.get();
    // Clamping would let NaN through, so a fill amount that is not finite counts as full.
    float amount = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.f, 1.f) : 1.f;
    glm::vec2 lo = r.min, hi = r.max();

    // The bands have to start at the canvas's edges, so this path takes the node's full rectangle
    // instead of the fitted one.
    if ((type == ImageType::Simple || amount >= 1.f) && ctx.clipped && fillsWindow()) {
        drawOverWindow(ctx, n->rect());
        return;
    }
    if (type == ImageType::Simple || amount >= 1.f) {
        glm::vec2 local[4] = {{lo.x, lo.y}, {lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}};
        glm::vec2 uv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        emit(ctx, *n, local, uv, sp, color, this);
        return;
    }
    if (amount <= 0.f) return;

    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        glm::vec2 a = lo, b = hi, ua{0, 0}, ub{1, 1};
        // Position and texture coordinate are cut by the same share, so the picture is uncovered,
        // not squeezed. A 200 wide image at 0.25 from the right starts 50 units before its right
        // edge, with u from 0.75 to 1.
        float len = r.size[axis] * amount;
        if (fillOrigin == 1) {  // from the right (top) edge
            a[axis] = hi[axis] - len;
            ua[axis] = 1 - amount;
        } else {
            b[axis] = lo[axis] + len;
            ub[axis] = amount;
        }
        glm::vec2 local[4] = {{a.x, a.y}, {a.x, b.y}, {b.x, b.y}, {b.x, a.y}};
        glm::vec2 uv[4] = {{ua.x, ua.y}, {ua.x, ub.y}, {ub.x, ub.y}, {ub.x, ua.y}};
        emit(ctx, *n, local, uv, sp, color, this);
        return;
    }

    // Radial: fan triangles from the centre, split where the square's boundary bends (every
    // 45 degrees), so each piece is exact. A triangle is a quad with its last corner doubled.
    static const double kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    double cur = kStart[std::clamp(fillOrigin, 0, 3)];
    // Angles grow counterclockwise, so a clockwise fill counts down.
    double dir = fillClockwise ? -1 : 1;
    double remaining = 360.0 * amount;
    glm::vec2 centre = r.center(), half = r.size * 0.5f;
    // Takes a direction to the rectangle's edge and its matching texture point: (-1, -1) is the
    // bottom-left corner with uv (0, 0), and (1, 1) the top-right with uv (1, 1).
    auto at = [&](double deg, glm::vec2& pos, glm::vec2& uv) {
        glm::vec2 p = squarePoint(deg);
        pos = centre + p * half;
        uv = (p + 1.f) * 0.5f;
    };
    // A fill of 0.3 clockwise from the top covers 108 degrees in three pieces: 90 to 45, 45 to 0
    // and 0 to -18. Less than a full turn from these starts needs at most 8 pieces; the guard ends
    // the loop whatever rounding does, and the tiny limit drops leftover slivers.
    for (int guard = 0; remaining > 1e-6 && guard < 16; ++guard) {
        // The floor plus one, or ceiling minus one, gives the next boundary even when cur sits on
        // one. From 90 going clockwise it gives 45, so the step is not zero.
        double boundary =
            dir > 0 ? (std::floor(cur / 45.0) + 1) * 45.0 : (std::ceil(cur / 45.0) - 1) * 45.0;
        double step = std::min(std::abs(boundary - cur), remaining);
        double next = cur + dir * step;
        glm::vec2 local[4], uv[4];
        local[0] = centre;
        uv[0] = {0.5f, 0.5f};
        at(cur, local[1], uv[1]);
        at(next, local[2], uv[2]);
        local[3] = local[2];
        uv[3] = uv[2];
        emit(ctx, *n, local, uv, sp, color, this);
        remaining -= step;
        cur = next;
    }
}

float Image::effectiveHitReach() const {
    // A set reach overrides the automatic one, so 0 switches reach off even on a node that takes
    // drags. Infinity counts as no reach.
    if (hitReach >= 0) return std::isfinite(hitReach) ? hitReach : 0.f;
    const Node* n = node();
    if (!n) return 0;
    // Every ray cast asks every image; the node's handlers are looked at once a frame.
    Engine* e = Engine::current();
    std::uint64_t frame = e ? static_cast<std::uint64_t>(e->time().frameCount) : 0;
    // The stored frame starts at the largest value so that the first call looks. A drag handler
    // added after this frame's look is noticed on the next frame; without an engine there is no
    // frame to compare, so each call looks.
    if (!e || frame != dragsCheckedFrame_) {
        takesDrags_ = false;
        for (auto& c : n->components())
            if (interfaceCast<BeginDragHandler>(c.get()) || interfaceCast<DragHandler>(c.get()))
                takesDrags_ = true;
        dragsCheckedFrame_ = frame;
    }
    return takesDrags_ ? kGrabReach : 0.f;
}

Graphic::Hit Image::hitLocalPoint(glm::vec2 local) const {
    const Node* n = node();
    if (!n) return Hit::None;
    // Most graphics miss most casts: the cheap answers first.
    if (n->rect().contains(local)) {
        // Without a threshold or a sprite the whole rectangle counts, including the margins
        // preserveAspect leaves empty.
        if (!(alphaHitTestMinimumThreshold > 0) || !sprite) return Hit::Exact;
        Rect d = drawnRect();
        if (d.size.x > 0 && d.size.y > 0 &&
            sprite->alphaAt((local - d.min) / d.size) >= alphaHitTestMinimumThreshold)
            return Hit::Exact;
    } else if (fillsWindow()) {
        return Hit::Exact;  // in a band beside the canvas
    }
    // Reached from outside the rectangle and from see-through parts inside it, so a press in a
    // picture's hole can still count as near.
    return near(local) ? Hit::Near : Hit::None;
}

bool Image::near(glm::vec2 local) const {
    const Node* n = node();
    bool thresholded = alphaHitTestMinimumThreshold > 0 && sprite;

    // Near the picture: within reach of its opaque pixels, measured on the screen.
    float reach = effectiveHitReach();
    Engine* e = Engine::current();
    if (!(reach > 0) || !e) return false;
    Rect d = drawnRect();
    if (!(d.size.x > 0 && d.size.y > 0)) return false;
    glm::vec2 screen = glm::vec2(e->screenSize());
    // On a 1080 by 1920 screen a reach of 0.04 is 0.04 * 1080 = 43.2 pixels.
    float reachPixels = reach * std::min(screen.x, screen.y);
    // Window pixels per local unit (overlay canvases: world space is window pixels).
    glm::vec3 o = n->transformPoint({0, 0, 0});
    // Lengths of transformed unit vectors give the scale even when the node is rotated.
    float sx = glm::length(n->transformPoint({1, 0, 0}) - o);
    float sy = glm::length(n->transformPoint({0, 1, 0}) - o);
    if (!(sx > 0 && sy > 0)) return false;
    // The geometric mean gives one reach for both axes under uneven scale. With scales 1 and 4 it
    // divides by 2, so 43.2 pixels become 21.6 local units.
    float reachLocal = reachPixels / std::sqrt(sx * sy);
    // Far from the picture's rectangle is far from its pixels: no outline needed.
    bool nearRect = Rect{d.min - reachLocal, d.size + 2 * reachLocal}.contains(local);
    // A plain quad has no pixels to measure, so its widened rectangle is the final answer.
    if (!sprite || !nearRect) return nearRect;
    // The cutoff becomes a byte, rounded up so that a pixel which passes has at least the asked
    // alpha: 0.5 gives 127.5 and so 128. The lower bound of 1 keeps fully clear pixels from
    // counting as opaque.
    float cutoff = thresholded ? alphaHitTestMinimumThreshold : 0.5f;
    auto outline = OpaqueOutline::of(
        sprite, static_cast<std::uint8_t>(std::clamp(std::ceil(cutoff * 255.f), 1.f, 255.f)));
    glm::vec2 pixels = outline ? glm::vec2(outline->size()) : glm::vec2(0);
    if (!(pixels.x > 0 && pixels.y > 0)) return false;
    glm::vec2 pixelSize = d.size / pixels;  // local units per sprite pixel
    // The point is given in sprite pixels but the reach in local units; pixelSize links the two,
    // also when the picture is stretched unevenly.
    return outline->within((local - d.min) / pixelSize, reachLocal, pixelSize);
}

// Does nothing without a sprite or a node.
void Image::setNativeSize() {
    if (sprite && node()) node()->setSize(sprite->size);
}

void Image::describe(TypeBuilder<Image>& t) {
    t.base<Graphic>();
    t.field("sprite", &Image::sprite);
    t.field("type", &Image::type);
    t.field("preserveAspect", &Image::preserveAspect);
    t.field("fillMethod", &Image::fillMethod);
    t.field("fillAmount", &Image::fillAmount);
    t.field("fillOrigin", &Image::fillOrigin);
    t.field("fillClockwise", &Image::fillClockwise);
    t.field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
    t.field("hitReach", &Image::hitReach);
    t.method("SetNativeSize", &Image::setNativeSize);
}

}  // namespace engine
