// Event triggers: a node's pointer events bound to named methods from scene data.
//
//   {"type": "EventTrigger", "triggers": [
//       {"event": "drag", "target": "Player/Arm", "component": "RecordPlayerLevel",
//        "method": "OnArmDrag"}]}
// Events: pointerDown, pointerUp, pointerClick, pointerEnter, pointerExit,
// initializePotentialDrag, beginDrag, drag, endDrag, drop. A method that takes one argument
// gets the pointer's screen position as [x, y]. The trigger takes only the events it has
// entries for, so the others still reach the handlers above it (a scroll view's drag).
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/input/pointer_events.h"
#include "engine/ui/method_binding.h"

namespace engine {

inline const EnumTable& enumTable(PointerEventKind*) {
    static const EnumTable t{{"pointerDown", 0},  {"pointerUp", 1},
                             {"pointerClick", 2}, {"pointerEnter", 3},
                             {"pointerExit", 4},  {"initializePotentialDrag", 5},
                             {"beginDrag", 6},    {"drag", 7},
                             {"endDrag", 8},      {"drop", 9}};
    return t;
}

struct EventTriggerEntry {
    PointerEventKind event = PointerEventKind::PointerClick;
    MethodBinding call;
};

template <>
struct Codec<EventTriggerEntry> {
    static std::string name() { return "trigger {event, target, component, method, arg?}"; }
    static void read(const Json& j, EventTriggerEntry& v, ReadContext& ctx);
    static Json write(const EventTriggerEntry& v, const WriteContext& w);
    static void remap(EventTriggerEntry& v, const RemapTable& r) {
        Codec<MethodBinding>::remap(v.call, r);
    }
};
template <>
struct ValueCodecFor<EventTriggerEntry> : CompiledCodec<EventTriggerEntry> {};

class EventTrigger : public Behaviour,
                     public PointerEventFilter,
                     public PointerDownHandler,
                     public PointerUpHandler,
                     public PointerClickHandler,
                     public PointerEnterHandler,
                     public PointerExitHandler,
                     public InitializePotentialDragHandler,
                     public BeginDragHandler,
                     public DragHandler,
                     public EndDragHandler,
                     public DropHandler {
  public:
    std::vector<EventTriggerEntry> triggers;

    bool acceptsPointerEvent(PointerEventKind kind) const override;
    bool wantsUpdate() const override { return false; }

    void onPointerDown(PointerEventData& e) override { fire(PointerEventKind::PointerDown, e); }
    void onPointerUp(PointerEventData& e) override { fire(PointerEventKind::PointerUp, e); }
    void onPointerClick(PointerEventData& e) override { fire(PointerEventKind::PointerClick, e); }
    void onPointerEnter(PointerEventData& e) override { fire(PointerEventKind::PointerEnter, e); }
    void onPointerExit(PointerEventData& e) override { fire(PointerEventKind::PointerExit, e); }
    void onInitializePotentialDrag(PointerEventData& e) override {
        fire(PointerEventKind::InitializePotentialDrag, e);
    }
    void onBeginDrag(PointerEventData& e) override { fire(PointerEventKind::BeginDrag, e); }
    void onDrag(PointerEventData& e) override { fire(PointerEventKind::Drag, e); }
    void onEndDrag(PointerEventData& e) override { fire(PointerEventKind::EndDrag, e); }
    void onDrop(PointerEventData& e) override { fire(PointerEventKind::Drop, e); }

    static void describe(TypeBuilder<EventTrigger>& t);

  private:
    void fire(PointerEventKind kind, const PointerEventData& e);
};

}  // namespace engine
