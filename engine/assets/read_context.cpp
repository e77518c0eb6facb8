// What a ReadContext (engine/core/registry.h) finds by name unless it says otherwise: the
// running engine's resources. Defined here, beside the resources, so that core needs nothing
// above it.
#include "engine/assets/resources.h"
#include "engine/core/engine.h"
#include "engine/core/registry.h"

namespace engine {

std::shared_ptr<Sprite> ReadContext::sprite(std::string_view name) {
    Engine* e = Engine::current();
    return e ? e->resources().sprite(name) : nullptr;
}
std::shared_ptr<AudioClip> ReadContext::clip(std::string_view name) {
    Engine* e = Engine::current();
    return e ? e->resources().clip(name) : nullptr;
}
std::shared_ptr<Template> ReadContext::templ(std::string_view path) {
    Engine* e = Engine::current();
    return e ? e->resources().templ(path) : nullptr;
}

}  // namespace engine
