/*
 * Answers questions about a component through its node and the type registry, and passes its
 * destruction and enabling on to the engine. Destruction is only scheduled here, so the object
 * stays usable after destroy returns.
 */
#include "engine/core/component.h"

#include "engine/core/assert.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"

namespace engine {

const std::string& Component::name() const {
    // The function returns a reference, so a component without a node needs an empty string that
    // outlives the call.
    static const std::string none;
    return node_ ? node_->name() : none;
}

const TypeInfo* Component::typeInfo() const {
    // typeid of the dereferenced object gives its most derived type, not Component.
    return registry().find(std::type_index(typeid(*this)));
}

std::string Component::typeName() const {
    const TypeInfo* t = typeInfo();
    return t ? t->name : "?";
}

void Component::destroy() {
    // Repeated calls are harmless: the component is scheduled once.
    if (destroyPending_) return;
    Engine* e = Engine::current();
    NEATLY_ASSERT(e, "a component (" + typeName() +
                         ") destroyed with no engine running: nothing would delete it");
    destroyPending_ = true;
    e->scheduleDestroy(*this);
}

bool Component::isActiveAndEnabled() const {
    return node_ && node_->activeInHierarchy() && enabled() && !life_.destroyed;
}

void Behaviour::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (node()) refreshLifecycle(*node());
}

}  // namespace engine
