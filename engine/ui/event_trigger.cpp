/*
 * Reads and writes a trigger entry as one flat JSON object, a method binding with an extra "event"
 * key, and turns a pointer event into calls of the bindings listed for it. Filtering and firing
 * scan the same list, so an edit at run time counts from the next event.
 */
#include "engine/ui/event_trigger.h"

#include "engine/core/codecs.h"

namespace engine {

template struct CompiledCodec<EventTriggerEntry>;

void Codec<EventTriggerEntry>::read(const Json& j, EventTriggerEntry& v, ReadContext& ctx) {
    if (!j.is_object()) throw ValueError("expected a trigger object, found " + describeJson(j));
    auto ev = j.find("event");
    if (ev == j.end()) throw ValueError("a trigger needs \"event\"");
    EventTriggerEntry e;
    Codec<PointerEventKind>::read(*ev, e.event, ctx);
    Json rest = j;
    // The binding codec throws on keys it does not know, so "event" has to go first.
    rest.erase("event");
    Codec<MethodBinding>::read(rest, e.call, ctx);
    // Assigned last, so a read that throws leaves v as it was.
    v = std::move(e);
}

Json Codec<EventTriggerEntry>::write(const EventTriggerEntry& v, const WriteContext& w) {
    Json j = Codec<MethodBinding>::write(v.call, w);
    j["event"] = Codec<PointerEventKind>::write(v.event, w);
    return j;
}

bool EventTrigger::acceptsPointerEvent(PointerEventKind kind) const {
    for (auto& t : triggers)
        if (t.event == kind) return true;
    return false;
}

void EventTrigger::fire(PointerEventKind kind, const PointerEventData& e) {
    Json position = Json::array({e.position.x, e.position.y});
    auto entries = triggers;  // a call may change the list
    for (auto& t : entries)
        if (t.event == kind) t.call.invoke(position);
}

void EventTrigger::describe(TypeBuilder<EventTrigger>& t) {
    t.field("triggers", &EventTrigger::triggers);
}

}  // namespace engine
