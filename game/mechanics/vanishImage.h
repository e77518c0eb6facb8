// A fading picture: each time the pointer enters the object, the picture and its label (the
// text on the picture's first child) lose a twentieth of full opacity, until they are gone.
// The label takes the picture's colour as well as its alpha. It counts nothing and needs no drag.
#pragma once

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/input/pointer_events.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class vanishImage : public engine::Behaviour, public engine::PointerEnterHandler {
  public:
    static constexpr float kFade = 0.05f;
    engine::Handle<engine::Image> img;  // setting
    engine::Handle<engine::Text> txt;
    engine::Color imgColor;

    void awake() override;
    void onPointerEnter(engine::PointerEventData& e) override;
    bool wantsUpdate() const override { return false; }

    static void describe(engine::TypeBuilder<vanishImage>& t);
};

}  // namespace game
