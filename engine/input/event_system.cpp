#include "engine/input/event_system.h"

namespace engine {

void EventSystem::process(Engine&, Input&) {}

}  // namespace engine
