#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/resources.h"
#include "engine/core/node.h"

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
    double m = std::max(std::abs(x), std::abs(y));
    return {static_cast<float>(x / m), static_cast<float>(y / m)};
}

}  // namespace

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

void Image::draw(DrawContext& ctx) {
    const Node* n = node();
    if (!n) return;
    Rect r = drawnRect();
    if (!(r.size.x > 0 && r.size.y > 0)) return;
    const Sprite* sp = sprite.get();
    float amount = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.f, 1.f) : 1.f;
    glm::vec2 lo = r.min, hi = r.max();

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
    double dir = fillClockwise ? -1 : 1;
    double remaining = 360.0 * amount;
    glm::vec2 centre = r.center(), half = r.size * 0.5f;
    auto at = [&](double deg, glm::vec2& pos, glm::vec2& uv) {
        glm::vec2 p = squarePoint(deg);
        pos = centre + p * half;
        uv = (p + 1.f) * 0.5f;
    };
    for (int guard = 0; remaining > 1e-6 && guard < 16; ++guard) {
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

bool Image::acceptsLocalPoint(glm::vec2 local) const {
    if (!(alphaHitTestMinimumThreshold > 0) || !sprite) return true;
    Rect d = drawnRect();
    if (d.size.x <= 0 || d.size.y <= 0) return false;
    glm::vec2 uv = (local - d.min) / d.size;
    return sprite->alphaAt(uv) >= alphaHitTestMinimumThreshold;
}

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
    t.method("SetNativeSize", &Image::setNativeSize);
}

}  // namespace engine
