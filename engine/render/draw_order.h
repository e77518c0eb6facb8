// The order in which the frame draws the roots of its scenes, stated once: the render pass
// draws by it, and the event system's ray casts and the physics point queries find the top-most
// thing by it.
//
// World roots come first (through the camera); then every screen-overlay canvas, lower overlay
// order first, roots of equal order in scene order (the current scene, then the keep-alive one).
#pragma once

#include <optional>
#include <vector>

namespace engine {

class Engine;
class Node;

// The overlay order of `root` when it is a screen-overlay canvas (an active and enabled
// OverlayRoot component on it), nothing when it is a world root.
std::optional<int> overlayOrderOf(const Node& root);

// The overlay roots of both scenes in drawing order.
std::vector<Node*> overlayRootsInDrawingOrder(Engine& engine);

}  // namespace engine
