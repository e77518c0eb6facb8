// Images: a sprite stretched over the node's rectangle, or a plain coloured quad without one.
//
// `preserveAspect` fits the picture inside the rectangle, centred, keeping its proportions.
// A filled image draws only `fillAmount` (0..1) of itself: horizontally or vertically from an
// edge (a bar), or radially around the centre (a countdown ring); the fill works in the
// picture's own proportions, so a quarter of a radial fill is always one quadrant.
// With `alphaHitTestMinimumThreshold` above 0 a pointer hits only where the sprite's alpha is at
// least the threshold (pictures with transparent corners do not catch touches there).
//
// Reach: a press within `hitReach` of the picture's opaque pixels hits it too, even beside its
// rectangle, so thin items and items with holes are easy to pick up while a press far out in a
// see-through item's clear parts still falls through. The reach is a fraction of the screen's
// shorter side (a fingertip whatever the window); "opaque" is the hit threshold when one is set,
// else half alpha. Left automatic (negative), it is `kGrabReach` for an image on a node that
// takes drags (an item the player picks up) and none elsewhere, so buttons and panels keep their
// exact shape. Among the images within reach of a press the top-most one is hit; a press squarely
// on an item still takes that item, even with another one just above it within reach (the event
// system's ray cast, event_system.h).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/node.h"
#include "engine/ui/graphic.h"

namespace engine {

class Sprite;

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

inline const EnumTable& enumTable(ImageType*) {
    static const EnumTable t{{"Simple", 0}, {"Filled", 1}};
    return t;
}
inline const EnumTable& enumTable(FillMethod*) {
    static const EnumTable t{{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}};
    return t;
}

class Image : public Graphic {
  public:
    std::shared_ptr<Sprite> sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top,
    // 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;  // radial only
    float alphaHitTestMinimumThreshold = 0;
    float hitReach = -1;  // fraction of the screen's shorter side; negative: automatic

    static constexpr float kGrabReach = 0.04f;
    float effectiveHitReach() const;  // what the automatic reach comes to here

    void draw(DrawContext& ctx) override;
    Rect drawnRect() const;  // the local rectangle the picture covers
    void setNativeSize();    // the node's size becomes the sprite's size

    static void describe(TypeBuilder<Image>& t);

    bool hasReach() const override { return effectiveHitReach() > 0; }
    // Stretched over its whole canvas (a background, a dimming backdrop) on a canvas that
    // clips: drawn over the whole window, the bands showing the picture's edge drawn outwards
    // (a few units in, past any outline along the edge), and hit there too.
    bool fillsWindow() const override;

  protected:
    Hit hitLocalPoint(glm::vec2 local) const override;

  private:
    mutable std::uint64_t dragsCheckedFrame_ = ~std::uint64_t{0};
    mutable bool takesDrags_ = false;
    void drawOverWindow(DrawContext& ctx, Rect r);
    bool near(glm::vec2 local) const;  // within reach of the opaque pixels
};

}  // namespace engine
