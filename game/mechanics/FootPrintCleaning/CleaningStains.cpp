/*
 * Wipes a stain step by step and reports it once when it turns clean. awake copies the picture's
 * colour into imgColor, which from then on holds the dirt left; onPointerEnter lowers its alpha
 * and writes it back to the picture. The arithmetic is in the stain helpers, so wipesToClean
 * predicts just what play will do.
 */
#include "game/mechanics/FootPrintCleaning/CleaningStains.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/tween/tween_service.h"
#include "engine/ui/image.h"
#include "game/mechanics/FootPrintCleaning/ClothDrag.h"
#include "game/mechanics/LevelPlay.h"

namespace game {

// An alpha of 0.5 takes 5 wipes, 0.05 takes 1, and a clean stain 0.
int stain::wipesToClean(float alpha) {
    int n = 0;
    for (; !isClean(alpha); ++n) alpha = wiped(alpha);
    return n;
}

void CleaningStains::awake() {
    img = node()->getComponent<engine::Image>();
    if (img) imgColor = img->color;
    gameController = LevelPlay::find();
}

void CleaningStains::onPointerEnter(engine::PointerEventData& e) {
    // Only the pointer that carries a cloth wipes: a second finger or a bare hover does not.
    if (!ClothDrag::isDragging || !ClothDrag::carriedBy(e) || isClean()) return;
    imgColor.a = stain::wiped(imgColor.a);
    if (engine::Image* image = img.get()) image->color = imgColor;
    engine::Node* self = node();
    auto& tweens = engine::app().tweens();
    // A wipe during a running tween still takes its dirt off; only the squash is left out.
    if (!tweens.isTweening(*self)) tweens.punchScale(*self, glm::vec3(-0.06f), 0.3f);
    if (!isClean() || isCounted) return;
    isCounted = true;
    if (LevelPlay* gc = gameController.get()) gc->setSetObjs(gc->getSetObjs() + 1);
}

void CleaningStains::describe(engine::TypeBuilder<CleaningStains>& t) {
    t.field("img", &CleaningStains::img)
        .field("imgColor", &CleaningStains::imgColor)
        .field("gameController", &CleaningStains::gameController)
        .field("isCounted", &CleaningStains::isCounted);
}

}  // namespace game
