// Cleaning: the behaviour on every stain of a stain level.
//
// A stain is a picture whose alpha is the dirt left on that spot. Each time the pointer that
// carries a cloth (ClothDrag.h) enters the stain, the stain loses a tenth of full opacity and
// gives a little squash, so the player sees it go fainter wipe by wipe; the step that leaves it
// clean (alpha below what a screen can show) makes it fully clear and counts it once through
// the controller's `SetObjs`. Entries without a dragged cloth, and entries into a clean stain,
// change nothing. Moving about inside a stain is not an entry: the cloth has to leave and come
// back.
#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/pointer_events.h"

namespace engine {
class Image;
}

namespace game {

class LevelPlay;

namespace stain {

// What one wipe takes off a stain's alpha.
inline constexpr float kWipe = 0.1f;
// A stain at or below this alpha shows nothing on an 8-bit screen and counts as clean. Ten
// wipes of 0.1 in single precision do not land exactly on 0, and a stain that starts at 0.3 or
// 0.7 would otherwise keep an invisible 1e-8 and ask for one more wipe than the eye sees.
inline constexpr float kClean = 0.5f / 255.f;

inline bool isClean(float alpha) {
    return alpha <= kClean;
}

// The alpha after one wipe; a stain that turns clean is made fully clear.
inline float wiped(float alpha) {
    if (isClean(alpha)) return alpha;
    float next = alpha - kWipe;
    return isClean(next) ? 0.f : next;
}

// Wipes a stain of alpha `alpha` needs before it counts.
int wipesToClean(float alpha);

}  // namespace stain

class CleaningStains : public engine::Behaviour, public engine::PointerEnterHandler {
  public:
    engine::Handle<engine::Image> img;
    engine::Color imgColor;
    engine::Handle<LevelPlay> gameController;
    bool isCounted = false;  // counted once, at the wipe that left it clean

    bool isClean() const { return stain::isClean(imgColor.a); }

    void awake() override;
    void onPointerEnter(engine::PointerEventData& e) override;
    bool wantsUpdate() const override { return false; }

    static void describe(engine::TypeBuilder<CleaningStains>& t);
};

}  // namespace game
