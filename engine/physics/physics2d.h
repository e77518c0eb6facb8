// 2D physics: colliders, trigger contacts, point overlap.
// (Stub: the physics module replaces this file.)
#pragma once

namespace engine {

class Engine;

class Physics2D {
public:
    void update(Engine& engine, float dt);  // step 2: fixed 50 Hz steps, accumulated
};

}  // namespace engine
