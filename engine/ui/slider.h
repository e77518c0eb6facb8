// Sliders: a value between `minValue` and `maxValue` set by dragging.
//
// The fill rect is stretched from the start edge to the value and the handle rect is anchored at
// the value, both inside their parents (the slider's track). A press on the track jumps to the
// pointer; a press on the handle keeps the grip point; dragging follows the pointer from the
// first move. Each change of the value runs the `onValueChanged` bindings (with the value as the
// argument when the bound method takes one), then the code listeners. A value set by the scene
// file is taken silently.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/input/pointer_events.h"
#include "engine/ui/method_binding.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

inline const EnumTable& enumTable(SliderDirection*) {
    static const EnumTable t{
        {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}};
    return t;
}

class Slider : public Behaviour,
               public PointerDownHandler,
               public InitializePotentialDragHandler,
               public DragHandler {
  public:
    Handle<Node> fillRect;
    Handle<Node> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    bool interactable = true;
    std::vector<MethodBinding> onValueChanged;

    float value() const { return value_; }
    void setValue(float v);  // clamped; notifies when it changes
    void setValueWithoutNotify(float v);
    float normalizedValue() const;
    void setNormalizedValue(float n);

    int addListener(std::function<void(float)> fn);
    void removeListener(int id);
    void removeAllListeners();
    bool isInteractable() const;

    void onPointerDown(PointerEventData& e) override;
    void onInitializePotentialDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void awake() override;
    void lateUpdate() override { updateVisuals(); }

    static void describe(TypeBuilder<Slider>& t);

  private:
    void set(float v, bool notify);
    float clampValue(float v) const;
    void updateVisuals();
    Node* trackRect() const;  // the rect a pointer position is measured in
    void dragTo(const PointerEventData& e);

    float value_ = 0;
    glm::vec2 grip_{0, 0};
    std::vector<std::pair<int, std::function<void(float)>>> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
