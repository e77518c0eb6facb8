// The sound and music switches of a settings panel: each is two faces, of which only the one
// matching the stored setting shows. Pressing the visible face flips the stored value (1 minus
// it, never an absolute value), has the sound manager apply it, and shows the other face.
// The home screen and the game scene's settings both use these.
#pragma once

#include "engine/core/object.h"

namespace engine {
class Node;
}

namespace game::setting_switches {

struct Faces {
    const engine::Handle<engine::Node>& on;
    const engine::Handle<engine::Node>& off;
};

// Flips "IsSoundOn", mutes or unmutes the effect sources, and shows the on face when `showOn`.
void flipSound(Faces faces, bool showOn);
// The same for "IsMusicOn" and the music source.
void flipMusic(Faces faces, bool showOn);
// Shows the face of each switch that matches the stored settings.
void showStored(Faces sound, Faces music);

}  // namespace game::setting_switches
