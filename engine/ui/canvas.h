// The screen-overlay canvas.
//
// A `Canvas` on a root node makes its tree a screen-overlay tree: drawn in window pixels after
// the world, and ray cast by the event system. Its node is sized to the reference resolution
// (canvas units), scaled by `scaleFactor()` = min(screen width / reference width, screen height /
// reference height) and centred on the screen, so the whole reference area is always visible
// and a screen of another aspect shows bars on two sides. With `clearOfBanner` the area fitted
// is the window less the strip an ad banner covers (the ad service's `bannerBand`), so the
// banner never hides the game. The fit is redone at awake, when enabled and every frame, so a
// resized window or a banner coming and going is followed at once.
//
// With `clipToReference` the tree shows nothing and takes no presses beyond the reference area
// (panels parked off screen stay out of sight in the bars), except images stretched over the
// whole canvas (backgrounds, dimming backdrops), which fill the whole window (image.h).
//
// A canvas with an `uprightResolution` has a second layout for a tall screen: while the area it is
// fitted into is taller than wide, or always with `holdUpright` (`upright()`), that is the
// reference resolution, and every `UprightLayout` under it (upright_layout.h) puts its node in
// its upright place. The canvas turns them all, inactive nodes too, whenever it turns between
// landscape and upright, in the fit that runs before the frame's ray casts, so a press never meets
// a half-laid-out screen.
//
// Anchored positions and sizes below the canvas are canvas units; world positions are pixels.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/registry.h"
#include "engine/render/drawable.h"

namespace engine {

class Canvas : public Behaviour, public OverlayRoot {
  public:
    glm::vec2 referenceResolution{1920, 1080};
    glm::vec2 uprightResolution{0, 0};  // {0, 0}: no upright layout
    // With an upright layout, use it in a wide window too (pillarboxed): for content made
    // only for a tall screen, such as a level laid out 9:16 on a phone turned mid-level.
    bool holdUpright = false;
    int sortingOrder = 0;  // canvases with a higher order are drawn (and hit) above
    bool clearOfBanner = true;
    bool clipToReference = true;

    bool hasUprightLayout() const;  // an uprightResolution of two positive numbers
    bool upright() const;           // an upright layout, and holdUpright or a taller-than-wide area
    glm::vec2 reference() const;    // the reference resolution in use now
    float scaleFactor() const;      // window pixels per canvas unit, for the current screen
    void refresh();                 // fits the node to the screen now
    // The window rectangle the reference area fills (x0, y0, x1, y1; window pixels, y up).
    glm::vec4 referenceRect() const;
    bool showsScreenPoint(glm::vec2 screen) const;  // inside it, or not clipping

    int overlayOrder() const override { return sortingOrder; }
    std::optional<glm::vec4> overlayClip() const override;
    void awake() override { refresh(); }
    void onEnable() override { refresh(); }
    void update() override { refresh(); }
    void lateUpdate() override { refresh(); }

    static void describe(TypeBuilder<Canvas>& t);

  private:
    // The part of the window the reference area is fitted into: (x0, y0) and its size.
    glm::vec4 area() const;
    bool warnedNotRoot_ = false;
    bool laidOutUpright_ = false;  // what the UprightLayouts below were last turned to
};

class Scene;

// Whether the scene's screen is laid out for a tall window too: it has an active canvas at its
// root, and every one of them has an upright layout. (The web page asks a phone held upright to
// turn only where this is false.)
bool sceneLaysOutUpright(const Scene& scene);

}  // namespace engine
