/*
 * Turns each SDL event into queued pointer, wheel or key input and returns the action left for the
 * window. Mouse and finger positions both become drawable pixels measured from the bottom-left
 * before they are queued. The translator remembers the left button, the last mouse position and
 * the fingers that are down, so it can drop unpaired events and cancel what is still held. Losing
 * focus, minimising and entering the background all go through cancelPointers before Pause is
 * returned.
 */
#include "engine/backend/sdl/sdl_events.h"

#include <set>

#include "engine/input/input.h"

namespace engine {

// The half point moves from the point's corner to its centre, and the subtraction flips y. With a
// 100x50 window and a 200x100 drawable the scale is 2, so point (0, 0) becomes (1, 99).
glm::vec2 windowToScreen(glm::vec2 point, const WindowMetrics& m) {
    // Keeps a zero-sized window from causing a division by zero below.
    glm::vec2 window = glm::max(glm::vec2(m.window), glm::vec2(1));
    glm::vec2 scale = glm::vec2(m.drawable) / window;
    return {(point.x + 0.5f) * scale.x, float(m.drawable.y) - (point.y + 0.5f) * scale.y};
}

// Counts up from 1, since 0 belongs to the mouse: with pointers 1 and 3 in use it returns 2. The
// map is keyed by SDL's finger id, so the pointer numbers are gathered into a set first.
int SdlEventTranslator::freePointerId() const {
    std::set<int> used;
    for (auto& [id, f] : fingers_) used.insert(f.pointer);
    int id = 1;
    while (used.count(id)) ++id;
    return id;
}

SdlEventTranslator::Action SdlEventTranslator::translate(const SDL_Event& e, const WindowMetrics& m,
                                                         Input& input) {
    using Kind = PointerInput::Kind;
    switch (e.type) {
        case SDL_QUIT:
            return Action::Quit;

        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return Action::Quit;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    return Action::Resized;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                case SDL_WINDOWEVENT_MINIMIZED:
                    cancelPointers(input);
                    return Action::Pause;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                case SDL_WINDOWEVENT_RESTORED:
                    return Action::Resume;
                default:
                    return Action::None;
            }

        case SDL_APP_DIDENTERBACKGROUND:
            cancelPointers(input);
            return Action::Pause;
        case SDL_APP_DIDENTERFOREGROUND:
            return Action::Resume;
        case SDL_RENDER_DEVICE_RESET:
            return Action::DeviceReset;

        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return Action::None;
            mousePosition_ = windowToScreen({float(e.motion.x), float(e.motion.y)}, m);
            input.queuePointer(Kind::Move, 0, mousePosition_);
            return Action::None;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                return Action::None;
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            // Passes only a change of state. Once cancelPointers has cleared the flag, the late
            // release of that press stops here, so no Up follows the Cancel.
            if (down == mouseDown_) return Action::None;
            mouseDown_ = down;
            mousePosition_ = windowToScreen({float(e.button.x), float(e.button.y)}, m);
            input.queuePointer(down ? Kind::Down : Kind::Up, 0, mousePosition_);
            return Action::None;
        }

        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return Action::None;
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            input.queueWheel(glm::vec2(float(e.wheel.x), float(e.wheel.y)) * flip);
            return Action::None;
        }

        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return Action::None;
            // Finger coordinates run from 0 to 1 with y downwards: on an 800x600 drawable (0.25,
            // 0.25) becomes (200, 450).
            glm::vec2 p{e.tfinger.x * float(m.drawable.x),
                        (1.f - e.tfinger.y) * float(m.drawable.y)};
            auto it = fingers_.find(e.tfinger.fingerId);
            if (e.type == SDL_FINGERDOWN) {
                if (it != fingers_.end()) return Action::None;
                int id = freePointerId();
                fingers_[e.tfinger.fingerId] = {id, p};
                input.queuePointer(Kind::Down, id, p);
            } else if (it != fingers_.end()) {
                // Motion or release of a finger not in the map, for example after a cancel, queues
                // nothing. The stored position is kept current because cancelPointers reports it.
                it->second.position = p;
                input.queuePointer(e.type == SDL_FINGERUP ? Kind::Up : Kind::Move,
                                   it->second.pointer, p);
                // Erased after its pointer number has been queued; from here freePointerId may
                // hand that number out again.
                if (e.type == SDL_FINGERUP) fingers_.erase(it);
            }
            return Action::None;
        }

        case SDL_KEYDOWN: {
            if (e.key.repeat) return Action::None;
            switch (e.key.keysym.sym) {
                case SDLK_ESCAPE:
                    input.queueKey(Key::Escape);
                    break;
                case SDLK_AC_BACK:
                    input.queueKey(Key::Back);
                    break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER:
                    input.queueKey(Key::Enter);
                    break;
                case SDLK_SPACE:
                    input.queueKey(Key::Space);
                    break;
                case SDLK_LEFT:
                    input.queueKey(Key::Left);
                    break;
                case SDLK_RIGHT:
                    input.queueKey(Key::Right);
                    break;
                case SDLK_UP:
                    input.queueKey(Key::Up);
                    break;
                case SDLK_DOWN:
                    input.queueKey(Key::Down);
                    break;
                case SDLK_F11:
                    input.queueKey(Key::F11);
                    return Action::ToggleFullscreen;
                default:
                    break;
            }
            return Action::None;
        }
        default:
            return Action::None;
    }
}

void SdlEventTranslator::cancelPointers(Input& input) {
    if (mouseDown_) input.queuePointer(PointerInput::Kind::Cancel, 0, mousePosition_);
    mouseDown_ = false;
    for (auto& [id, f] : fingers_)
        input.queuePointer(PointerInput::Kind::Cancel, f.pointer, f.position);
    // With the map empty and the button flag down, a second call queues nothing.
    fingers_.clear();
}

}  // namespace engine
