// Buttons: a click runs the button's listeners.
//
// A click is a press and a release over the same button without a drag (see the event system).
// The listeners are the scene file's `onClick` bindings (named methods, see method_binding.h),
// then the code listeners, in the order they were added. A button that is not interactable, or
// lies under a canvas group that is not, ignores the pointer (and still takes its events, so
// nothing behind it is clicked).
//
// While pressed with the pointer over it the button dips to `pressedScale` of its scale; it
// comes back on release, on leaving or when disabled. If something else (a tween) changed the
// scale meanwhile, that change wins and the button leaves the scale alone.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/input/pointer_events.h"
#include "engine/ui/method_binding.h"

namespace engine {

class Button : public Behaviour,
               public PointerDownHandler,
               public PointerUpHandler,
               public PointerClickHandler,
               public PointerEnterHandler,
               public PointerExitHandler {
  public:
    bool interactable = true;
    float pressedScale = 0.95f;
    std::vector<MethodBinding> onClick;

    int addListener(std::function<void()> fn);  // returns an id for removeListener
    void removeListener(int id);
    void removeAllListeners();  // the code listeners; scene bindings stay

    bool isInteractable() const;  // its own flag and every canvas group above
    bool isPressed() const { return down_ && inside_; }
    void click();  // runs the listeners as a click does (if interactable)

    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onPointerClick(PointerEventData& e) override;
    void onPointerEnter(PointerEventData& e) override;
    void onPointerExit(PointerEventData& e) override;
    void onDisable() override;
    bool wantsUpdate() const override { return false; }

    static void describe(TypeBuilder<Button>& t);

  private:
    void updateLook();

    std::vector<std::pair<int, std::function<void()>>> listeners_;
    int nextId_ = 1;
    bool down_ = false, inside_ = false;
    bool dipped_ = false;
    glm::vec3 restScale_{1, 1, 1}, dippedScale_{1, 1, 1};
};

}  // namespace engine
