// The event system: turns this frame's pointer input into pointer events on nodes.
// (Stub: the full event system replaces this file.)
#pragma once

namespace engine {

class Engine;
class Input;

class EventSystem {
public:
    void process(Engine& engine, Input& input);  // step 1, after the input's beginFrame
};

}  // namespace engine
