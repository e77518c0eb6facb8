/*
 * Drives a toast's canvas-group alpha from a routine. The static `Show` finds the current toast
 * and hands over to `ShowToast`, which stores the message and duration before `startMakeToast`
 * replaces any running routine. `MakeToast` then steps the alpha up, waits and steps it down. The
 * alpha is kept in the canvas group alone, so `Disable` and the routine act on the same value. The
 * codec at the end turns JSON into a message and its seconds.
 */
#include "game/services/Toast.h"

#include <algorithm>

#include "engine/core/codecs.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/scheduler.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"

namespace game {

namespace {
constexpr float kStep = 0.05f;
constexpr double kStepWait = 0.01;  // real seconds; at least one frame each
// Sums of 0.05 drift off 1 in float; this keeps the fade to exactly 20 steps each way.
constexpr float kSlack = 1e-4f;
}  // namespace

engine::Handle<Toast> Toast::instance;

void Toast::Show(const std::string& s, float duration) {
    Toast* t = instance.get();
    // A toast whose node is awaiting destruction counts as none, so no show is started on an
    // object that is going away.
    if (!t || !t->node() || t->node()->destroyPending()) {
        engine::log::info("There is no toast object in the scene.");
        return;
    }
    t->ShowToast(s, duration);
}

void Toast::Disable() {
    if (Toast* t = instance.get()) t->setAlpha(0);
}

void Toast::ShowToast(const std::string& s, float duration) {
    // Both fields are set before the start because the routine reads them: the text at its
    // beginning, the duration only when the hold starts.
    message = s;
    toastDuration = duration;
    startMakeToast();
}

void Toast::startMakeToast() {
    // Any show still running is stopped, not only a visible one: after Disable() a routine in
    // its hold sits at alpha 0 and would fade the new message out under it.
    engine::app().scheduler().stop(*this, "MakeToast");
    engine::app().scheduler().start(*this, "MakeToast", MakeToast());
}

engine::Routine Toast::MakeToast() {
    if (auto* text = toastText.get()) text->text = message;
    setAlpha(0);
    // The alpha is read back on each pass, so a `Disable` in mid-fade makes the climb begin again
    // from 0. Undisturbed, 20 steps of 0.05 with waits of at least 0.01 s take 0.2 s or more.
    while (alpha() < 1 - kSlack) {
        setAlpha(std::min(1.f, alpha() + kStep));
        co_await engine::WaitForSecondsRealtime(kStepWait);
    }
    setAlpha(1);
    // A negative duration counts as 0, so the fade-out follows with no hold.
    co_await engine::WaitForSecondsRealtime(std::max(0.f, toastDuration));
    // After a `Disable` during the hold the alpha is already 0 and this loop does not run.
    while (alpha() > kSlack) {
        setAlpha(std::max(0.f, alpha() - kStep));
        co_await engine::WaitForSecondsRealtime(kStepWait);
    }
    setAlpha(0);
}

float Toast::alpha() const {
    return canvasGroup ? canvasGroup->alpha : 0.f;
}

void Toast::setAlpha(float a) {
    if (auto* g = canvasGroup.get()) g->alpha = a;
}

void Toast::onEnable() {
    // Set ahead of the early return, so a toast enabled again becomes the current one, while the
    // lookups and the first hiding below happen once.
    instance = this;
    if (found_) return;
    found_ = true;
    canvasGroup = node()->getComponent<engine::CanvasGroup>();
    engine::Node* first = node()->child(0);
    toastText = first ? first->getComponent<engine::Text>() : nullptr;
    if (!canvasGroup)
        engine::log::warning("Toast on '" + node()->path() +
                             "' has no CanvasGroup; its messages cannot be seen");
    if (!toastText)
        engine::log::warning("Toast on '" + node()->path() +
                             "' has no Text on its first child; its messages cannot be read");
    setAlpha(0);
}

void Toast::lateUpdate() {
    // Copied every frame, so a `message` changed without `ShowToast` reaches the text too.
    if (auto* text = toastText.get()) text->text = message;
}

// "MakeToast" is bound to `startMakeToast`, so a call by that name also stops a running show
// first, and it reuses the stored message and duration.
void Toast::describe(engine::TypeBuilder<Toast>& t) {
    t.field("toastDuration", &Toast::toastDuration)
        .field("toastText", &Toast::toastText)
        .field("message", &Toast::message)
        .field("canvasGroup", &Toast::canvasGroup)
        .method("ShowToast", &Toast::showToastMessage)
        .method("Show", &Toast::showMessage)
        .method("Disable", &Toast::disable)
        .method("MakeToast", &Toast::startMakeToast);
}

}  // namespace game

namespace engine {

template struct CompiledCodec<game::ToastMessage>;

void Codec<game::ToastMessage>::read(const Json& j, game::ToastMessage& v, ReadContext& ctx) {
    // Filled aside and moved into `v` last, so a throw leaves `v` as it was. Where no seconds are
    // given the default stays: ["Hi"] and "Hi" both mean 2 s.
    game::ToastMessage out;
    if (j.is_array() && (j.size() == 1 || j.size() == 2)) {
        Codec<std::string>::read(j[0], out.text, ctx);
        if (j.size() == 2) Codec<float>::read(j[1], out.seconds, ctx);
    } else if (j.is_object() && j.contains("text")) {
        Codec<std::string>::read(j["text"], out.text, ctx);
        if (j.contains("seconds")) Codec<float>::read(j["seconds"], out.seconds, ctx);
    } else if (j.is_string()) {
        out.text = j.get<std::string>();
    } else {
        throw ValueError("expected a toast message [text, seconds], found " + describeJson(j));
    }
    v = std::move(out);
}

Json Codec<game::ToastMessage>::write(const game::ToastMessage& v, const WriteContext&) {
    return Json::array({v.text, v.seconds});
}

}  // namespace engine
