// The event system: turns this frame's pointer input into pointer events on nodes.
//
// At step 1 of each frame the engine fits the canvases to the screen and then hands it the
// frame's pointer events in order. For each:
//   - a ray cast finds the top-most graphic under the pointer: every RaycastTarget (raycast.h; an
//     active, enabled Graphic with `raycastTarget`) under a screen-overlay canvas, in reverse
//     drawing order (draw_order.h), whose rect holds the point and whose own hit filter (an
//     image's minimum alpha) passes, unless a RaycastGate above it (a canvas group that does not
//     block ray casts) lets rays through, or a RaycastClip above it (a scroll view) keeps rays
//     off its children at that point. For a press only, a target with reach (an item to
//     pick up) is hit near its picture too: the top-most one near the pointer wins, unless the
//     pointer is squarely on another item further down;
//   - enter / exit follow the hovered chain on every move, pressed or not, also while dragging:
//     the old chain's nodes that the new chain lacks get exit, the new chain's nodes that the old
//     one lacks get enter;
//   - down: pointer-down to the handler found from the hit node up (when none, the click handler
//     becomes the pressed object); the drag handler found the same way gets
//     InitializePotentialDrag;
//   - moves while held: once the pointer is more than `dragThreshold` pixels from the press,
//     BeginDrag, then Drag on that move and every later one. A drag disqualifies the click. When
//     the drag goes to another node than the press (a button inside a scroll view), the pressed
//     node gets its pointer-up then and is let go;
//   - up: pointer-up to the pressed node; Drop to the handler under the pointer if a drag was in
//     progress; EndDrag to the dragged node; then the click, if the release resolves to the same
//     click handler as the press and no drag happened.
// World-space nodes are not ray cast here (game code uses the physics point query for those).
// Every node is held by handle: a destroyed node, or one no longer active, gets no more events.
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/input/pointer_events.h"

namespace engine {

class Engine;
class Input;
class Node;

class EventSystem {
  public:
    static EventSystem* current();  // the current engine's, or null

    void process(Engine& engine, Input& input);  // step 1, after the input's beginFrame

    float dragThreshold = 10;  // pixels a held pointer moves before a drag begins

    // --- ray casts --------------------------------------------------------------------------
    Node* raycast(glm::vec2 screen) const;                  // the top-most hit, or null
    Node* raycastForPress(glm::vec2 screen) const;          // the same, items within reach included
    std::vector<Node*> raycastAll(glm::vec2 screen) const;  // every hit, top-most first

    // --- state ------------------------------------------------------------------------------
    // The node a pointer holds from press to release (the pressed node, else the dragged one).
    Node* currentPressed() const;  // of the first pointer held down
    Node* currentPressed(int pointerId) const;
    Node* lastSelected() const { return lastSelected_.get(); }  // the node clicked last
    void setSelected(Node* node) { lastSelected_ = node; }
    const PointerEventData* pointer(int pointerId) const;  // null before its first event
    bool isPointerOverUi(int pointerId = 0) const;
    // Forgets every pointer, sending exit, pointer-up and drag end where due.
    void reset();

  private:
    struct PointerState {
        PointerEventData data;
        bool known = false;  // has a position yet
    };
    PointerState& state(int id);
    void moveTo(PointerState& s, glm::vec2 position);
    void updateHover(PointerEventData& d, Node* target);
    void press(PointerEventData& d);
    void processDrag(PointerEventData& d);
    void release(PointerEventData& d, bool cancelled);
    void forget(int id);  // exits its hovered chain and drops its state

    std::map<int, PointerState> pointers_;  // one state per pointer id
    std::vector<int> pressOrder_;           // ids held down, oldest first
    Handle<Node> lastSelected_;
    bool processing_ = false;
    bool resetAsked_ = false;
};

}  // namespace engine
