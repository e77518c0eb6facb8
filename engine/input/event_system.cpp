#include "engine/input/event_system.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/input/raycast.h"
#include "engine/render/draw_order.h"
#include "engine/render/interface_cast.h"

namespace engine {

namespace {

// --- handler lookup -------------------------------------------------------------------------

template <class I>
struct Event;
#define NEATLY_POINTER_EVENT(Interface, Kind, Method)                        \
    template <>                                                              \
    struct Event<Interface> {                                                \
        static constexpr PointerEventKind kind = PointerEventKind::Kind;     \
        static void send(Interface& h, PointerEventData& d) { h.Method(d); } \
    };
NEATLY_POINTER_EVENT(PointerDownHandler, PointerDown, onPointerDown)
NEATLY_POINTER_EVENT(PointerUpHandler, PointerUp, onPointerUp)
NEATLY_POINTER_EVENT(PointerClickHandler, PointerClick, onPointerClick)
NEATLY_POINTER_EVENT(PointerEnterHandler, PointerEnter, onPointerEnter)
NEATLY_POINTER_EVENT(PointerExitHandler, PointerExit, onPointerExit)
NEATLY_POINTER_EVENT(InitializePotentialDragHandler, InitializePotentialDrag,
                     onInitializePotentialDrag)
NEATLY_POINTER_EVENT(BeginDragHandler, BeginDrag, onBeginDrag)
NEATLY_POINTER_EVENT(DragHandler, Drag, onDrag)
NEATLY_POINTER_EVENT(EndDragHandler, EndDrag, onEndDrag)
NEATLY_POINTER_EVENT(DropHandler, Drop, onDrop)
#undef NEATLY_POINTER_EVENT

bool destroyPendingUp(const Node* n) {
    for (; n; n = n->parent())
        if (n->destroyPending()) return true;
    return false;
}

// A node that may still receive events: active and not on its way out.
bool live(const Node* n) {
    return n && n->activeInHierarchy() && !destroyPendingUp(n);
}

template <class I>
I* accepting(Component& c) {
    auto* h = interfaceCast<I>(&c);
    if (!h || !c.isActiveAndEnabled() || c.destroyPending()) return nullptr;
    if (auto* f = interfaceCast<PointerEventFilter>(&c);
        f && !f->acceptsPointerEvent(Event<I>::kind))
        return nullptr;
    return h;
}

template <class I>
bool handles(const Node& n) {
    for (auto& c : n.components())
        if (accepting<I>(*c)) return true;
    return false;
}

// The first node from `start` up that handles I.
template <class I>
Node* findHandler(Node* start) {
    if (!live(start)) return nullptr;
    for (Node* n = start; n; n = n->parent())
        if (handles<I>(*n)) return n;
    return nullptr;
}

// Sends to every component of `n` that handles I. Handles, because a handler may destroy or
// deactivate anything, its own node included.
template <class I>
bool sendTo(Node* n, PointerEventData& d) {
    if (!live(n)) return false;
    std::vector<Handle<Component>> targets;
    for (auto& c : n->components())
        if (accepting<I>(*c)) targets.emplace_back(c.get());
    bool sent = false;
    for (auto& h : targets) {
        Component* c = h.get();
        if (!c || !live(c->node())) continue;
        if (I* handler = accepting<I>(*c)) {
            Event<I>::send(*handler, d);
            sent = true;
        }
    }
    return sent;
}

template <class I>
Node* sendUp(Node* start, PointerEventData& d) {
    Node* n = findHandler<I>(start);
    if (n) sendTo<I>(n, d);
    return n;
}

// --- ray casts ------------------------------------------------------------------------------

// Visits in reverse drawing order: children (last first) over their parent's own graphics.
// The first hit wins, with one exception for graphics with reach (images of items): a press
// only near one (`near`, the top-most such) walks on, and it wins unless a graphic further down
// is pressed squarely and has reach itself (an item pressed on beats an item merely nearby;
// scenery under the press does not).
struct Cast {
    glm::vec2 point;
    bool firstOnly;
    bool reach;  // near hits count (a press picking something up); else only exact ones
    std::vector<Node*> out;
    Node* near = nullptr;
};

bool collectHits(Node& n, Cast& cast) {
    if (!n.activeInHierarchy() || n.destroyPending()) return false;
    bool toChildren = true;
    for (auto& c : n.components()) {
        auto [g, k] = interfaceCasts<RaycastGate, RaycastClip>(c.get());
        if (g && g->letsRaysThrough()) return false;
        if (k && k->clipsChildrenAt(cast.point)) toChildren = false;
    }
    for (int i = n.childCount() - 1; toChildren && i >= 0; --i)
        if (collectHits(*n.child(i), cast) && cast.firstOnly) return true;
    const auto& comps = n.components();
    for (int i = static_cast<int>(comps.size()) - 1; i >= 0; --i) {
        auto* t = interfaceCast<RaycastTarget>(comps[i].get());
        if (!t) continue;
        RaycastHit hit = t->raycastHit(cast.point);
        if (hit == RaycastHit::None || (hit == RaycastHit::Near && !cast.reach)) continue;
        if (!cast.firstOnly) {
            cast.out.push_back(&n);
            return true;
        }
        if (hit == RaycastHit::Near) {
            if (!cast.near) cast.near = &n;
            return false;
        }
        cast.out.push_back(cast.near && !t->hasReach() ? cast.near : &n);
        return true;
    }
    return false;
}

std::vector<Node*> castRay(glm::vec2 screen, bool firstOnly, bool reach) {
    Cast cast{screen, firstOnly, reach, {}, nullptr};
    Engine* e = Engine::current();
    if (!e) return {};
    auto roots = overlayRootsInDrawingOrder(*e);
    bool found = false;
    for (auto it = roots.rbegin(); it != roots.rend() && !found; ++it)
        found = collectHits(**it, cast) && firstOnly;
    if (firstOnly && !found && cast.near) cast.out.push_back(cast.near);
    return cast.out;
}

}  // namespace

// --- the event system -----------------------------------------------------------------------

EventSystem* EventSystem::current() {
    Engine* e = Engine::current();
    return e ? &e->events() : nullptr;
}

Node* EventSystem::raycast(glm::vec2 screen) const {
    auto hits = castRay(screen, true, false);
    return hits.empty() ? nullptr : hits.front();
}

Node* EventSystem::raycastForPress(glm::vec2 screen) const {
    auto hits = castRay(screen, true, true);
    return hits.empty() ? nullptr : hits.front();
}

std::vector<Node*> EventSystem::raycastAll(glm::vec2 screen) const {
    return castRay(screen, false, false);
}

Node* EventSystem::currentPressed() const {
    for (int id : pressOrder_)
        if (Node* n = currentPressed(id)) return n;
    return nullptr;
}

Node* EventSystem::currentPressed(int pointerId) const {
    auto it = pointers_.find(pointerId);
    if (it == pointers_.end() || !it->second.data.pressed) return nullptr;
    const PointerEventData& d = it->second.data;
    if (Node* n = d.pointerPress.get()) return n;
    return d.pointerDrag.get();
}

const PointerEventData* EventSystem::pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second.data;
}

bool EventSystem::isPointerOverUi(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.known && raycast(it->second.data.position);
}

EventSystem::PointerState& EventSystem::state(int id) {
    PointerState& s = pointers_[id];
    s.data.pointerId = id;
    return s;
}

void EventSystem::process(Engine&, Input& input) {
    processing_ = true;
    const std::vector<PointerInput> events = input.frameEvents();
    for (const PointerInput& e : events) {
        PointerState& s = state(e.id);
        PointerEventData& d = s.data;
        switch (e.kind) {
            case PointerInput::Kind::Down:
                if (d.pressed) break;
                moveTo(s, e.position);
                press(d);
                break;
            case PointerInput::Kind::Move:
                moveTo(s, e.position);
                if (d.pressed && d.delta != glm::vec2(0)) processDrag(d);
                break;
            case PointerInput::Kind::Up:
                moveTo(s, e.position);
                if (!d.pressed) break;
                if (d.delta != glm::vec2(0)) processDrag(d);
                release(d, false);
                // A finger is gone once lifted; the mouse (pointer 0) goes on hovering.
                if (e.id != 0) forget(e.id);
                break;
            case PointerInput::Kind::Cancel:
                if (d.pressed) release(d, true);
                forget(e.id);
                break;
        }
    }
    processing_ = false;
    if (resetAsked_) {
        resetAsked_ = false;
        reset();
    }
}

void EventSystem::moveTo(PointerState& s, glm::vec2 position) {
    PointerEventData& d = s.data;
    d.delta = s.known ? position - d.position : glm::vec2(0);
    d.position = position;
    s.known = true;
    Node* hit = raycast(position);
    d.pointerCurrentRaycast = hit;
    updateHover(d, hit);
}

void EventSystem::updateHover(PointerEventData& d, Node* target) {
    std::vector<Node*> chain;
    for (Node* n = target; n; n = n->parent()) chain.push_back(n);
    auto inChain = [&](const Node* n) {
        return std::find(chain.begin(), chain.end(), n) != chain.end();
    };
    auto inOld = [&](const Node* n) {
        for (auto& h : d.hovered)
            if (h.get() == n) return true;
        return false;
    };
    std::vector<Handle<Node>> exits, enters;
    for (auto& h : d.hovered)
        if (h && !inChain(h.get())) exits.push_back(h);
    for (Node* n : chain)
        if (!inOld(n)) enters.emplace_back(n);
    if (exits.empty() && enters.empty() && d.pointerEnter.get() == target) return;

    std::vector<Handle<Node>> hovered(chain.begin(), chain.end());
    Handle<Node> entered = target;
    for (auto& h : exits) sendTo<PointerExitHandler>(h.get(), d);
    d.pointerEnter = entered;
    d.hovered = std::move(hovered);
    for (auto& h : enters) sendTo<PointerEnterHandler>(h.get(), d);
}

void EventSystem::press(PointerEventData& d) {
    d.pressed = true;
    d.pressPosition = d.position;
    d.delta = {0, 0};
    d.dragging = false;
    d.eligibleForClick = true;
    d.useDragThreshold = true;
    d.pressEventCamera = nullptr;  // overlay canvases only
    // Only a press reaches for an item beside the pointer; hovering and dropping go by what is
    // squarely under it, so an item let go beside another lands on what it was let go on.
    Node* hit = raycastForPress(d.position);
    d.pointerPressRaycast = hit;

    Node* down = findHandler<PointerDownHandler>(hit);
    d.pointerPress = down ? down : findHandler<PointerClickHandler>(hit);
    d.pointerDrag = findHandler<DragHandler>(hit);
    pressOrder_.push_back(d.pointerId);
    Handle<Node> drag = d.pointerDrag;
    if (down) sendTo<PointerDownHandler>(down, d);
    if (drag) sendTo<InitializePotentialDragHandler>(drag.get(), d);
}

void EventSystem::processDrag(PointerEventData& d) {
    if (!d.pointerDrag) return;
    if (!d.dragging) {
        bool far = !d.useDragThreshold || glm::length(d.position - d.pressPosition) > dragThreshold;
        if (!far) return;
        d.dragging = true;
        d.eligibleForClick = false;
        sendTo<BeginDragHandler>(d.pointerDrag.get(), d);
    }
    // The drag goes elsewhere than the press (a button in a scroll view): let the press go.
    if (d.pointerPress && d.pointerPress.get() != d.pointerDrag.get()) {
        Handle<Node> press = d.pointerPress;
        d.pointerPress.reset();
        sendTo<PointerUpHandler>(press.get(), d);
    }
    if (d.pointerDrag) sendTo<DragHandler>(d.pointerDrag.get(), d);
}

void EventSystem::release(PointerEventData& d, bool cancelled) {
    // The ray cast of the release point was made before any handler here runs: a held item that
    // blocks rays again in its pointer-up must not hide the drop target under it.
    Handle<Node> under = d.pointerCurrentRaycast;
    Handle<Node> press = d.pointerPress, drag = d.pointerDrag;
    bool wasDragging = d.dragging;
    d.pressed = false;
    std::erase(pressOrder_, d.pointerId);

    if (press) sendTo<PointerUpHandler>(press.get(), d);
    if (!cancelled && wasDragging && under) sendUp<DropHandler>(under.get(), d);
    if (wasDragging && drag) sendTo<EndDragHandler>(drag.get(), d);
    if (!cancelled && d.eligibleForClick && press && under &&
        findHandler<PointerClickHandler>(under.get()) == press.get()) {
        lastSelected_ = press;
        sendTo<PointerClickHandler>(press.get(), d);
    }
    d.pointerPress.reset();
    d.pointerDrag.reset();
    d.dragging = false;
    d.eligibleForClick = false;
}

void EventSystem::forget(int id) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    updateHover(it->second.data, nullptr);
    // A handler may have asked for a reset meanwhile; look the pointer up again.
    it = pointers_.find(id);
    if (it != pointers_.end() && !it->second.data.pressed) pointers_.erase(it);
}

void EventSystem::reset() {
    if (processing_) {
        resetAsked_ = true;
        return;
    }
    processing_ = true;
    std::vector<int> ids;
    for (auto& [id, s] : pointers_) ids.push_back(id);
    for (int id : ids) {
        auto it = pointers_.find(id);
        if (it == pointers_.end()) continue;
        if (it->second.data.pressed) release(it->second.data, true);
        updateHover(it->second.data, nullptr);
    }
    pointers_.clear();
    pressOrder_.clear();
    processing_ = false;
    resetAsked_ = false;
}

}  // namespace engine
