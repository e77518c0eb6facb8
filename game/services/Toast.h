// Toast messages: a short text that fades in over the screen, stays, and fades out.
//
// One toast object per scene that shows messages: a canvas group (the toast's alpha) and a text
// on its first child. While no message is up the alpha is 0, so the object can stay active.
// Any code shows a message through `Toast::Show` without holding the toast: `instance` is the
// toast enabled last, and a scene without one gets a log line instead. The show routine runs on
// real time, so a paused game still sees the whole cycle.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/registry.h"
#include "engine/core/routine.h"

namespace engine {
class Text;
class CanvasGroup;
}  // namespace engine

namespace game {

// A message and its seconds, as the driver and scene bindings pass them to ShowToast:
// ["AD Not Available", 1.5] or {"text": "AD Not Available", "seconds": 1.5}.
struct ToastMessage {
    std::string text;
    float seconds = 2;
};

class Toast : public engine::Behaviour {
  public:
    float toastDuration = 2;  // seconds fully shown; replaced by every ShowToast
    engine::Handle<engine::Text> toastText;
    std::string message;
    engine::Handle<engine::CanvasGroup> canvasGroup;
    static engine::Handle<Toast> instance;

    // Shows `s` for `duration` seconds on the current scene's toast, or logs that there is none.
    static void Show(const std::string& s, float duration);
    // Hides the toast at once; a running show carries on from alpha 0.
    static void Disable();

    void ShowToast(const std::string& s, float duration);
    engine::Routine MakeToast();
    void startMakeToast();  // (re)starts the show routine by its name

    // By-name entry points: the two-argument calls take one ToastMessage.
    void showToastMessage(ToastMessage m) { ShowToast(m.text, m.seconds); }
    void showMessage(ToastMessage m) { Show(m.text, m.seconds); }
    void disable() { Disable(); }

    void onEnable() override;
    void lateUpdate() override;
    static void describe(engine::TypeBuilder<Toast>& t);

  private:
    float alpha() const;
    void setAlpha(float a);
    bool found_ = false;
};

}  // namespace game

namespace engine {

template <>
struct Codec<game::ToastMessage> : PlainCodec<game::ToastMessage> {
    static std::string name() { return "toast message [text, seconds]"; }
    static void read(const Json& j, game::ToastMessage& v, ReadContext& ctx);
    static Json write(const game::ToastMessage& v, const WriteContext& w);
};
template <>
struct ValueCodecFor<game::ToastMessage> : CompiledCodec<game::ToastMessage> {};

}  // namespace engine
