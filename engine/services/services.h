// The platform services the game calls. (Stub: the services module replaces this file.)
#pragma once

#include <memory>

namespace engine {

struct Services {
    static std::unique_ptr<Services> makeFakes() { return std::make_unique<Services>(); }
};

}  // namespace engine
