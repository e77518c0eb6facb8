/*
 * Turns pointer events into two results, a dip in the node's scale and a run of the listeners. The
 * handlers record in `down_` and `inside_` what the pointer is doing, then `updateLook` compares
 * that with `dipped_` and touches the scale when the two disagree. `click` works apart from this
 * state, so code may call it with no pointer involved.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/ui/canvas_group.h"

namespace engine {

int Button::addListener(std::function<void()> fn) {
    // Ids count up and are not reused after a removal, so a stale id cannot remove a later
    // listener.
    int id = nextId_++;
    listeners_.emplace_back(id, std::move(fn));
    return id;
}

void Button::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void Button::removeAllListeners() {
    listeners_.clear();
}

bool Button::isInteractable() const {
    return interactable && node() && groupsAllowInteraction(*node());
}

void Button::click() {
    if (!isActiveAndEnabled() || !isInteractable()) return;
    // Copies: a listener may add or remove listeners, or destroy the button.
    auto bindings = onClick;
    auto listeners = listeners_;
    // A listener removed by an earlier one still runs in this click; one added now waits for the
    // next.
    for (auto& b : bindings) b.invoke();
    for (auto& [id, fn] : listeners)
        if (fn) fn();
}

void Button::updateLook() {
    Node* n = node();
    if (!n) return;
    bool want = down_ && inside_ && isInteractable() && isActiveAndEnabled();
    if (want && !dipped_) {
        restScale_ = n->localScale();
        dippedScale_ = restScale_ * pressedScale;
        // Depth keeps its scale: (2, 2, 1) at 0.95 dips to (1.9, 1.9, 1).
        dippedScale_.z = restScale_.z;
        n->setLocalScale(dippedScale_);
        dipped_ = true;
    } else if (!want && dipped_) {
        dipped_ = false;
        // Someone else (a tween) took over the scale: leave theirs.
        if (n->localScale() == dippedScale_) n->setLocalScale(restScale_);
    }
}

void Button::onPointerDown(PointerEventData&) {
    down_ = true;
    inside_ = true;  // the press came to us, so the pointer is over us
    updateLook();
}

void Button::onPointerUp(PointerEventData&) {
    down_ = false;
    updateLook();
}

void Button::onPointerClick(PointerEventData&) {
    click();
}

void Button::onPointerEnter(PointerEventData&) {
    inside_ = true;
    updateLook();
}

void Button::onPointerExit(PointerEventData&) {
    // `down_` stays set, so coming back with the press still held dips the button again.
    inside_ = false;
    updateLook();
}

void Button::onDisable() {
    // Clearing both flags first makes `updateLook` restore the scale, whatever the enabled state
    // reads during this call.
    down_ = inside_ = false;
    updateLook();
}

void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable);
    t.field("pressedScale", &Button::pressedScale);
    t.field("onClick", &Button::onClick);
    t.method("Click", &Button::click);
}

}  // namespace engine
