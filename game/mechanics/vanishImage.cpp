/*
 * Keeps its own copy of the picture's colour, taken at awake, and writes it back to picture and
 * label at each pointer entry.
 */
#include "game/mechanics/vanishImage.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

void vanishImage::awake() {
    engine::Image* picture = img.get();
    if (!picture) {
        engine::log::warning("vanishImage on '" + name() +
                             "' has no picture (img); it fades nothing");
        return;
    }
    engine::Node* label = picture->node()->child(0);
    txt = label ? label->getComponent<engine::Text>() : nullptr;
    imgColor = picture->color;
}

void vanishImage::onPointerEnter(engine::PointerEventData&) {
    engine::Image* picture = img.get();
    if (!picture) return;
    // The test comes before the subtraction, so alpha can end just below zero: 0.03 becomes -0.02,
    // and later entries leave it there.
    if (imgColor.a > 0) imgColor.a -= kFade;
    picture->color = imgColor;
    if (engine::Text* label = txt.get()) label->color = imgColor;
}

void vanishImage::describe(engine::TypeBuilder<vanishImage>& t) {
    t.field("img", &vanishImage::img)
        .field("txt", &vanishImage::txt)
        .field("imgColor", &vanishImage::imgColor);
}

}  // namespace game
