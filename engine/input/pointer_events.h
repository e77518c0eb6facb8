// Pointer events: what the event system tells the nodes under a pointer.
//
// A behaviour takes pointer events by inheriting the handler interfaces below, each with one
// virtual `onXxx(PointerEventData&)`. The event system finds a handler from the node under the
// pointer up through its parents: the first node with an active, enabled component that
// implements the interface receives the event (every such component on that node). Enter and
// exit are the exception: they go to each node of the hovered chain itself.
//
// One `PointerEventData` lives per pointer id, from its first event on; handlers may read it but
// should not keep it. Its node references are handles, so a node destroyed meanwhile reads empty.
#pragma once

#include <glm/glm.hpp>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Node;
class Camera;

enum class PointerEventKind {
    PointerDown,
    PointerUp,
    PointerClick,
    PointerEnter,
    PointerExit,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag,
    Drop,
};

struct PointerEventData {
    int pointerId = 0;
    glm::vec2 position{0, 0};       // window pixels, origin bottom-left
    glm::vec2 delta{0, 0};          // movement since this pointer's previous event
    glm::vec2 pressPosition{0, 0};  // where the current (or last) press went down

    Handle<Node> pointerPress;           // the node the press went to (handles down or click)
    Handle<Node> pointerPressRaycast;    // the node under the pointer at the press
    Handle<Node> pointerDrag;            // the node receiving drag events
    Handle<Node> pointerEnter;           // the node hovered (the deepest of the hovered chain)
    Handle<Node> pointerCurrentRaycast;  // the node under the pointer now
    std::vector<Handle<Node>> hovered;  // every node that got enter and not yet exit, deepest first

    bool dragging = false;
    bool eligibleForClick = false;
    bool pressed = false;  // held down now
    // Cleared by an InitializePotentialDrag handler that wants drag events from the first move
    // (a slider); reset at every press.
    bool useDragThreshold = true;
    const Camera* pressEventCamera = nullptr;  // null: the press was on an overlay canvas
    const Camera* enterEventCamera = nullptr;
};

class PointerDownHandler {
  public:
    virtual ~PointerDownHandler() = default;
    virtual void onPointerDown(PointerEventData& e) = 0;
};

class PointerUpHandler {
  public:
    virtual ~PointerUpHandler() = default;
    virtual void onPointerUp(PointerEventData& e) = 0;
};

class PointerClickHandler {
  public:
    virtual ~PointerClickHandler() = default;
    virtual void onPointerClick(PointerEventData& e) = 0;
};

class PointerEnterHandler {
  public:
    virtual ~PointerEnterHandler() = default;
    virtual void onPointerEnter(PointerEventData& e) = 0;
};

class PointerExitHandler {
  public:
    virtual ~PointerExitHandler() = default;
    virtual void onPointerExit(PointerEventData& e) = 0;
};

class InitializePotentialDragHandler {
  public:
    virtual ~InitializePotentialDragHandler() = default;
    virtual void onInitializePotentialDrag(PointerEventData& e) = 0;
};

class BeginDragHandler {
  public:
    virtual ~BeginDragHandler() = default;
    virtual void onBeginDrag(PointerEventData& e) = 0;
};

class DragHandler {
  public:
    virtual ~DragHandler() = default;
    virtual void onDrag(PointerEventData& e) = 0;
};

class EndDragHandler {
  public:
    virtual ~EndDragHandler() = default;
    virtual void onEndDrag(PointerEventData& e) = 0;
};

class DropHandler {
  public:
    virtual ~DropHandler() = default;
    virtual void onDrop(PointerEventData& e) = 0;
};

// A component that implements many handler interfaces but wants only some events at run time
// (an event trigger with entries for a few of them) says which here; the others pass it by, so
// it does not hide a parent's handler.
class PointerEventFilter {
  public:
    virtual ~PointerEventFilter() = default;
    virtual bool acceptsPointerEvent(PointerEventKind kind) const = 0;
};

}  // namespace engine
