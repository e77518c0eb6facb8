/*
 * Keeps a number within a range, shows it by anchoring a fill and a handle, and lets the pointer
 * change it. Presses and drags are turned into a fraction of the track, then into a value, and end
 * in set, which clamps, redraws and notifies. Until awake has run, set only stores the number.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/ui/canvas_group.h"

namespace engine {

namespace {
// The result indexes vectors: 0 is x, 1 is y.
int axisOf(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft ? 0 : 1;
}
bool reversed(SliderDirection d) {
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
}  // namespace

// Accepts a range given in either order. The finite check comes first because std::clamp would let
// a NaN through.
float Slider::clampValue(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::set(float v, bool notify) {
    // Before awake the value comes from the scene file, maybe ahead of its range: take it as is.
    if (!lifeState().awoken) {
        value_ = v;
        return;
    }
    v = clampValue(v);
    if (v == value_) {
        // No one is notified, but the range may have changed, so the same value can belong at
        // another place.
        updateVisuals();
        return;
    }
    // Stored before anyone is called, so a listener reads the new value, and one that sets it
    // again stops at the equality check above.
    value_ = v;
    updateVisuals();
    if (!notify) return;
    // Both lists are copied before the first call, as a callee may add or remove entries. A
    // listener removed during the round is therefore still called in it.
    auto bindings = onValueChanged;
    auto listeners = listeners_;
    for (auto& b : bindings) b.invoke(v);
    for (auto& [id, fn] : listeners)
        if (fn) fn(v);
}

void Slider::setValue(float v) {
    set(v, true);
}
void Slider::setValueWithoutNotify(float v) {
    set(v, false);
}

float Slider::normalizedValue() const {
    if (minValue == maxValue) return 0;
    // Also holds for a reversed range: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
    float n = (value_ - minValue) / (maxValue - minValue);
    return std::isfinite(n) ? std::clamp(n, 0.f, 1.f) : 0.f;
}

void Slider::setNormalizedValue(float n) {
    // Ignored here, because clampValue would turn it into a jump to the low end.
    if (!std::isfinite(n)) return;
    setValue(minValue + (maxValue - minValue) * std::clamp(n, 0.f, 1.f));
}

// The returned id is needed for removal, since std::function objects cannot be compared with each
// other.
int Slider::addListener(std::function<void(float)> fn) {
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(fn));
    return id;
}

void Slider::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Slider::removeAllListeners() {
    listeners_.clear();
}

bool Slider::isInteractable() const {
    return interactable && node() && groupsAllowInteraction(*node());
}

// Brings the stored scene value into range without notifying anyone.
void Slider::awake() {
    value_ = clampValue(value_);
    updateVisuals();
}

void Slider::updateVisuals() {
    int axis = axisOf(direction);
    bool rev = reversed(direction);
    float n = normalizedValue();
    if (Node* fill = fillRect.get()) {
        glm::vec2 lo{0, 0}, hi{1, 1};
        // At n = 0.3 the fill covers 0..0.3 of its parent, or 0.7..1 when reversed.
        if (rev)
            lo[axis] = 1 - n;
        else
            hi[axis] = n;
        if (fill->anchorMin() != lo || fill->anchorMax() != hi) fill->setAnchors(lo, hi);
    }
    if (Node* handle = handleRect.get()) {
        glm::vec2 lo{0, 0}, hi{1, 1};
        // Both anchors meet at one point along the axis, while the handle's anchors span the
        // parent across it.
        lo[axis] = hi[axis] = rev ? 1 - n : n;
        if (handle->anchorMin() != lo || handle->anchorMax() != hi) handle->setAnchors(lo, hi);
    }
}

// Anchors are fractions of the parent's rectangle, so the pointer must be measured in that same
// parent for the handle to land under it.
Node* Slider::trackRect() const {
    if (Node* h = handleRect.get(); h && h->parent()) return h->parent();
    if (Node* f = fillRect.get(); f && f->parent()) return f->parent();
    return node();
}

void Slider::dragTo(const PointerEventData& e) {
    Node* track = trackRect();
    if (!track) return;
    int axis = axisOf(direction);
    Rect r = track->rect();
    if (!(r.size[axis] > 0)) return;
    glm::vec2 local;
    if (!screenPointToLocalPoint(*track, e.position, e.pressEventCamera, local)) return;
    // On a track from -100 to 100, a pointer at 60 with a grip of 10 gives (60 - 10 + 100) / 200 =
    // 0.75, or 0.25 when reversed.
    float t = std::clamp((local[axis] - grip_[axis] - r.min[axis]) / r.size[axis], 0.f, 1.f);
    setNormalizedValue(reversed(direction) ? 1 - t : t);
}

void Slider::onPointerDown(PointerEventData& e) {
    if (!isInteractable()) return;
    // Cleared so that a press on the bare track does not inherit the offset of an earlier grip.
    grip_ = {0, 0};
    Node* handle = handleRect.get();
    glm::vec2 local;
    // Pressed on the handle: keep where it was gripped, so it does not jump.
    if (handle && screenPointToLocalPoint(*handle, e.position, e.pressEventCamera, local) &&
        handle->rect().contains(local)) {
        Rect hr = handle->rect();
        grip_ = local - hr.center();
        return;
    }
    dragTo(e);
}

void Slider::onInitializePotentialDrag(PointerEventData& e) {
    // Without the threshold the handle follows from the first small movement.
    e.useDragThreshold = false;
}

void Slider::onDrag(PointerEventData& e) {
    // Checked on each event, so a slider disabled in mid-drag stops following.
    if (!isInteractable()) return;
    dragTo(e);
}

void Slider::describe(TypeBuilder<Slider>& t) {
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.field("direction", &Slider::direction);
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("interactable", &Slider::interactable);
    t.field("onValueChanged", &Slider::onValueChanged);
    t.property("value", &Slider::value, &Slider::setValue);
    t.property("normalizedValue", &Slider::normalizedValue, &Slider::setNormalizedValue);
}

}  // namespace engine
