// Pointer and key state.
//
// Backends (and the scripted driver) queue raw events; at step 1 of each frame the engine moves
// them into this frame's state. Game code polls the primary pointer (went down this frame, held,
// released this frame, position) and keys (went down this frame); the event system reads the
// same frame's pointer events in order and dispatches them to handlers.
//
// Positions are window pixels with the origin at the bottom-left corner and y up, the same
// space as the world positions of nodes on a screen-overlay canvas.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class Key { Unknown, Escape, Back, Enter, Space, F11, Left, Right, Up, Down };

Key keyFromName(std::string_view name);  // "escape", "back", "enter", "space", "f11", ...
const char* keyName(Key key);

struct PointerInput {
    enum class Kind { Down, Move, Up, Cancel };
    Kind kind;
    int id;  // 0 = mouse / first finger
    glm::vec2 position;
};

class Input {
  public:
    // --- fed by backends and the driver --------------------------------------------------
    void queuePointer(PointerInput::Kind kind, int id, glm::vec2 position);
    void queueKey(Key key);
    // Mouse wheel notches: x to the right, y away from the person (up).
    void queueWheel(glm::vec2 notches);

    // --- the engine, step 1 --------------------------------------------------------------
    void beginFrame();  // applies the queue to this frame's state

    // --- key interceptors ----------------------------------------------------------------
    // Something drawn over the whole game (a stand-in ad card) answers the keys pressed while
    // it shows before game code can poll them: at `beginFrame` each press goes to the
    // interceptors, the one added last first, and a press one of them returns true for is
    // consumed (`keyPressedThisFrame` never sees it).
    using KeyInterceptor = std::function<bool(Key)>;
    int addKeyInterceptor(KeyInterceptor take);  // an id for `removeKeyInterceptor`
    void removeKeyInterceptor(int id);

    // --- polled by game code -------------------------------------------------------------
    bool pointerPressedThisFrame() const { return pressed_; }  // primary pointer went down
    bool pointerHeld() const { return held_; }
    bool pointerReleasedThisFrame() const { return released_; }
    glm::vec2 pointerPosition() const { return position_; }
    int touchCount() const { return static_cast<int>(activePointers_.size()); }
    bool keyPressedThisFrame(Key key) const;
    glm::vec2 wheelThisFrame() const { return wheel_; }  // notches turned this frame
    // Escape on a desktop, the back key on a phone.
    bool backPressedThisFrame() const {
        return keyPressedThisFrame(Key::Escape) || keyPressedThisFrame(Key::Back);
    }

    // With multi-touch off only the first pointer down counts until it is released.
    bool multiTouchEnabled() const { return multiTouch_; }
    void setMultiTouchEnabled(bool on) { multiTouch_ = on; }

    // This frame's pointer events, in order, after the multi-touch filter.
    const std::vector<PointerInput>& frameEvents() const { return frame_; }
    // Pointers down now (id, position).
    struct Active {
        int id;
        glm::vec2 position;
    };
    const std::vector<Active>& activePointers() const { return activePointers_; }

  private:
    std::vector<PointerInput> queue_;
    std::vector<Key> keyQueue_;
    glm::vec2 wheelQueue_{0, 0}, wheel_{0, 0};
    std::vector<PointerInput> frame_;
    std::vector<Key> keysThisFrame_;
    std::vector<Active> activePointers_;
    std::vector<std::pair<int, KeyInterceptor>> interceptors_;
    int nextInterceptor_ = 1;
    int primaryId_ = -1;
    bool pressed_ = false, held_ = false, released_ = false;
    glm::vec2 position_{0, 0};
    bool multiTouch_ = true;
};

}  // namespace engine
