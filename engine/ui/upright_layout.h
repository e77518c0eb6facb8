// A node's rectangle for a tall screen.
//
// An `UprightLayout` on a node under a canvas whose `uprightResolution` is set holds where the
// node goes while the canvas is upright (canvas.h): anchors, pivot, anchored position, size delta
// and scale, and whether it is shown at all. Only the settings a scene file gives change; every
// other one keeps the node's own (landscape) value. Turning upright, the canvas first takes the
// node's current values of the given settings, then puts the upright ones; turning back puts the
// taken values back, so what the game did in landscape is kept. A node built while the canvas is
// already upright takes its upright place when it wakes.
//
// `shown: false` hides the node while upright (a landscape-only ornament) and gives it back its
// own activity in landscape. `onlyUpright: true` is the other way round: the node (inactive in
// the scene file) shows while upright and is hidden again in landscape, such as the pieces of a
// card drawn for the tall layout.
#pragma once

#include <glm/glm.hpp>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/registry.h"

namespace engine {

class UprightLayout : public Behaviour {
  public:
    std::optional<glm::vec2> anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, scale;
    bool shown = true;
    bool onlyUpright = false;

    // Puts the node in its upright place (true) or back in its landscape one; doing it twice
    // in a row does nothing the second time.
    void apply(bool upright);
    bool appliedUpright() const { return upright_; }

    void awake() override;

    static void describe(TypeBuilder<UprightLayout>& t);

  private:
    struct Landscape {
        glm::vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta, scale;
        bool active = true;
    };
    Landscape landscape_;
    bool upright_ = false;
};

class Node;

// Turns every layout under `root`, inactive nodes too.
void applyUprightLayouts(Node& root, bool upright);

}  // namespace engine
