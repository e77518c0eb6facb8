// A tween's handle: what the tween service returns when it starts a tween, for setting it up.
//
//   app().tweens().scaleTo(*button, glm::vec3(1), 0.4f)
//       .setDelay(0.2f).setEase(Ease::OutElastic).setOnComplete(*this, "starAnim");
//
// The handle is the tween's id and the service; it does not keep the tween alive. Once the tween
// has finished or been cancelled every setter does nothing, so a handle kept too long is
// harmless. Keep `id()` to cancel the tween later.
//
// Callbacks either run a function or call a method of a component by name (a NamedCall, the way
// scene data and the game name their entry points). A tween whose callback component has been
// destroyed is dropped silently, as is one whose node has; a callback that fails is logged once
// and the other tweens go on.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/registry.h"
#include "engine/tween/ease.h"

namespace engine {

class Component;
class Node;
class TweenService;

using TweenId = std::uint64_t;  // 0 is no tween

class Tween {
  public:
    Tween() = default;
    Tween(TweenService* service, TweenId id) : service_(service), id_(id) {}

    TweenId id() const { return id_; }
    bool running() const;  // started or waiting for its delay; false once finished or cancelled

    // --- timing and shape -------------------------------------------------------------------
    Tween& setDelay(float seconds);  // waits before starting; the start value is read then
    Tween& setEase(Ease ease);  // OutExpo when not set; punches and shakes keep their own shape
    Tween& setLoopPingPong(int cycles = 0);  // there and back; 0 = without end (never completes)
    Tween& setIgnoreTimeScale(bool ignore = true);  // advance on real time

    // --- callbacks --------------------------------------------------------------------------
    Tween& setOnStart(std::function<void()> fn);  // after the delay, before the first value
    Tween& setOnStart(Component& target, std::string method);
    Tween& setOnComplete(std::function<void()> fn);  // once, after the final value is set
    Tween& setOnComplete(Component& target, std::string method);
    Tween& setOnComplete(Component& target, std::string method, Json arg);
    Tween& setOnComplete(Component& target, std::string method, Node& arg);  // a node as argument
    // Each update: the value of a value tween, the eased fraction of any other.
    Tween& setOnUpdate(std::function<void(float)> fn);
    Tween& setOnUpdate(Component& target, std::string method);  // a method taking one number

  private:
    TweenService* service_ = nullptr;
    TweenId id_ = 0;
};

}  // namespace engine
