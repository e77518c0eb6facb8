/*
 * Fits a canvas's root node into the window and answers questions about that fit. Everything
 * derives from the free window area: it decides between the two layouts, the layout gives the
 * reference size, and the two together give the scale and the rectangle used for clipping and hit
 * tests. Nothing of this is cached, so the queries follow the current window even between
 * refreshes. Only the refresh writes to the node, turning the layouts first and then fitting the
 * root.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/services/ad_service.h"
#include "engine/services/services.h"
#include "engine/ui/upright_layout.h"

namespace engine {

glm::vec4 Canvas::area() const {
    Engine* e = Engine::current();
    glm::vec2 screen = e ? glm::vec2(e->screenSize()) : referenceResolution;
    glm::vec4 a{0, 0, screen.x, screen.y};
    if (!clearOfBanner || !e) return a;
    AdService::Band band = e->services().ads().bannerBand();
    // A band that would leave less than half the window is not believed.
    float h = std::isfinite(band.height) ? std::clamp(band.height, 0.f, screen.y * 0.5f) : 0.f;
    // With y up, a bottom band lifts the origin as well as taking height; any other position only
    // takes height. In an 800 high window a bottom band of 100 gives y = 100 and height 700.
    if (band.position == BannerPosition::Bottom) a.y = h;
    a.w -= h;
    return a;
}

namespace {
bool usable(glm::vec2 r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && r.x > 0 && r.y > 0;
}
}  // namespace

bool Canvas::hasUprightLayout() const {
    return usable(uprightResolution);
}

bool Canvas::upright() const {
    if (!hasUprightLayout()) return false;
    if (holdUpright) return true;
    glm::vec4 a = area();
    // Compares the area left by the banner, not the window: 1000 x 1050 less a band of 100 is 1000
    // x 950, so landscape. A square counts as landscape too.
    return a.w > a.z;
}

glm::vec2 Canvas::reference() const {
    return upright() ? uprightResolution : referenceResolution;
}

float Canvas::scaleFactor() const {
    glm::vec4 a = area();
    glm::vec2 ref = reference();
    if (ref.x <= 0 || ref.y <= 0) return 1;
    // The smaller ratio lets both sides fit: 1920 x 1080 in 1280 x 800 gives min(0.667, 0.741) =
    // 0.667, filling 1280 x 720.
    float s = std::min(a.z / ref.x, a.w / ref.y);
    // An area without width or height would give scale 0; 1 stands in for it.
    return s > 0 ? s : 1;
}

glm::vec4 Canvas::referenceRect() const {
    glm::vec4 a = area();
    glm::vec2 ref = reference();
    glm::vec2 centre{a.x + a.z * 0.5f, a.y + a.w * 0.5f};
    glm::vec2 half = ref * scaleFactor() * 0.5f;
    if (ref.x <= 0 || ref.y <= 0) half = glm::vec2(a.z, a.w) * 0.5f;
    return {centre.x - half.x, centre.y - half.y, centre.x + half.x, centre.y + half.y};
}

bool Canvas::showsScreenPoint(glm::vec2 p) const {
    // A nested canvas is never fitted, so it has no rectangle of its own to test against.
    if (!clipToReference || (node() && node()->parent())) return true;
    glm::vec4 r = referenceRect();
    return p.x >= r.x && p.y >= r.y && p.x <= r.z && p.y <= r.w;
}

std::optional<glm::vec4> Canvas::overlayClip() const {
    if (!clipToReference) return std::nullopt;
    return referenceRect();
}

void Canvas::refresh() {
    Node* n = node();
    if (!n) return;
    if (n->parent()) {
        // Only a root can be an overlay; a nested canvas is just a marker for game code.
        if (!warnedNotRoot_) {
            warnedNotRoot_ = true;
            log::warning("Canvas on '" + n->path() + "' is not on a root node; it is not fitted");
        }
        return;
    }
    glm::vec4 a = area();
    // The flag starts false, so a canvas that begins in landscape turns nothing; the layouts are
    // touched only when the answer changes.
    if (bool up = upright(); up != laidOutUpright_) {
        laidOutUpright_ = up;
        applyUprightLayouts(*n, up);
    }
    glm::vec2 ref = reference();
    if (ref.x <= 0 || ref.y <= 0) ref = {a.z, a.w};
    float s = scaleFactor();
    // Set only what differs: each set marks the whole tree's transforms stale.
    if (n->pivot() != glm::vec2(0.5f)) n->setPivot(glm::vec2(0.5f));
    if (n->anchorMin() != glm::vec2(0.5f) || n->anchorMax() != glm::vec2(0.5f))
        n->setAnchors(glm::vec2(0.5f), glm::vec2(0.5f));
    if (n->sizeDelta() != ref) n->setSizeDelta(ref);
    glm::vec2 centre{a.x + a.z * 0.5f, a.y + a.w * 0.5f};
    if (n->anchoredPosition() != centre || n->localPosition().z != 0)
        n->setLocalPosition({centre, 0});
    if (n->localScale() != glm::vec3(s, s, 1)) n->setLocalScale({s, s, 1});
    if (n->localEulerAngles() != glm::vec3(0)) n->setLocalEulerAngles(glm::vec3(0));
}

bool sceneLaysOutUpright(const Scene& scene) {
    bool any = false;
    for (const auto& root : scene.roots()) {
        auto* c = root->getComponent<Canvas>();
        if (!c || !root->activeSelf() || !c->enabled()) continue;
        // One active landscape-only canvas settles it for the whole scene, while a scene without
        // active canvases falls through to false.
        if (!c->hasUprightLayout()) return false;
        any = true;
    }
    return any;
}

void Canvas::describe(TypeBuilder<Canvas>& t) {
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("uprightResolution", &Canvas::uprightResolution);
    t.field("holdUpright", &Canvas::holdUpright);
    t.field("sortingOrder", &Canvas::sortingOrder);
    t.field("clearOfBanner", &Canvas::clearOfBanner);
    t.field("clipToReference", &Canvas::clipToReference);
    t.property("scaleFactor", &Canvas::scaleFactor, nullptr);
    t.property("upright", &Canvas::upright, nullptr);
}

}  // namespace engine
