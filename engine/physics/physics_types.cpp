#include "engine/core/registry.h"
#include "engine/physics/collider2d.h"

namespace engine {

void registerPhysicsTypes(TypeRegistry& r) {
    r.add<Collider2D>("Collider2D");  // abstract: found by getComponent("Collider2D"), never made
    r.add<BoxCollider2D>("BoxCollider2D");
    r.add<CircleCollider2D>("CircleCollider2D");
    r.add<PolygonCollider2D>("PolygonCollider2D");
}

}  // namespace engine
