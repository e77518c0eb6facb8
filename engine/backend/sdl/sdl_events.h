// SDL events to engine input, apart from the window so that it can be tested without one.
//
// The mouse is pointer 0 (left button down and up; motion with or without a button, for hover).
// Touch fingers are pointers 1, 2, ... (the lowest free number, kept for the finger's life);
// their normalised coordinates are scaled by the drawable size. Window coordinates (points on a
// high-DPI screen) become drawable pixels with the origin at the bottom-left. Mouse events SDL
// makes up from touches, and touches made up from the mouse, are dropped, so nothing counts
// twice. Escape and the Android back key are the back key; key repeats are not presses.
#pragma once

#include <SDL.h>

#include <glm/glm.hpp>
#include <map>

namespace engine {

class Input;

struct WindowMetrics {
    glm::ivec2 window{1, 1};    // SDL window size in points
    glm::ivec2 drawable{1, 1};  // the renderer's output in pixels
};

// A window point (top-left origin) as a screen point: drawable pixels, bottom-left origin,
// at the centre of the pixel under it.
glm::vec2 windowToScreen(glm::vec2 point, const WindowMetrics& metrics);

class SdlEventTranslator {
  public:
    enum class Action { None, Quit, ToggleFullscreen, Resized, Pause, Resume, DeviceReset };

    // Puts the input the event carries into `input`; returns what the window should do.
    Action translate(const SDL_Event& event, const WindowMetrics& metrics, Input& input);
    // Ends every pointer that is down (focus lost: its release would never arrive).
    void cancelPointers(Input& input);

    bool mouseDown() const { return mouseDown_; }
    int fingersDown() const { return static_cast<int>(fingers_.size()); }

  private:
    struct Finger {
        int pointer;
        glm::vec2 position;
    };
    int freePointerId() const;

    bool mouseDown_ = false;
    glm::vec2 mousePosition_{0, 0};
    std::map<SDL_FingerID, Finger> fingers_;
};

}  // namespace engine
