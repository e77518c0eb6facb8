// Images: a sprite stretched over the node's rectangle, or a plain coloured quad without one.
//
// `preserveAspect` fits the picture inside the rectangle, centred, keeping its proportions.
// A filled image draws only `fillAmount` (0..1) of itself: horizontally or vertically from an
// edge (a bar), or radially around the centre (a countdown ring); the fill works in the
// picture's own proportions, so a quarter of a radial fill is always one quadrant.
// With `alphaHitTestMinimumThreshold` above 0 a pointer hits only where the sprite's alpha is at
// least the threshold (pictures with transparent corners do not catch touches there).
#pragma once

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

    void draw(DrawContext& ctx) override;
    Rect drawnRect() const;  // the local rectangle the picture covers
    void setNativeSize();    // the node's size becomes the sprite's size

    static void describe(TypeBuilder<Image>& t);

  protected:
    bool acceptsLocalPoint(glm::vec2 local) const override;
};

}  // namespace engine
