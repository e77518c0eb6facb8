/*
 * Searches the placed names and finds the scene's level in play, trying the main camera's node
 * before the rest.
 */
#include "game/mechanics/LevelPlay.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"

namespace game {

bool LevelPlay::isTaken(const std::string& name) const {
    return std::find(Taken.begin(), Taken.end(), name) != Taken.end();
}

LevelPlay* LevelPlay::find() {
    if (engine::Camera* cam = engine::Camera::main())
        if (auto* play = cam->node()->getComponent<LevelPlay>()) return play;
    LevelPlay* found = nullptr;
    // The walk visits the remaining nodes after a hit, so the test on `found` keeps the first.
    engine::app().scene().forEachNode([&](engine::Node& n) {
        if (!found) found = n.getComponent<LevelPlay>();
    });
    return found;
}

}  // namespace game
