/*
 * Flips a stored setting, lets the sound manager apply it and then updates the two faces. The
 * setting must be stored first, because the manager reads it back when it sets the mutes.
 */
#include "game/state/SettingSwitches.h"

#include "engine/core/node.h"
#include "game/state/GlobalValues.h"
#include "game/state/SoundsManager.h"

namespace game::setting_switches {

namespace {

void show(Faces faces, bool on) {
    if (faces.off) faces.off->setActive(!on);
    if (faces.on) faces.on->setActive(on);
}

}  // namespace

void flipSound(Faces faces, bool showOn) {
    GlobalValues::IsSound(1 - GlobalValues::IsSound());
    // Without a manager the flip is still stored, and SoundsManager::start applies it later.
    if (auto* s = SoundsManager::controller.get()) s->sound();
    show(faces, showOn);
}

void flipMusic(Faces faces, bool showOn) {
    GlobalValues::IsMusic(1 - GlobalValues::IsMusic());
    if (auto* s = SoundsManager::controller.get()) s->music();
    show(faces, showOn);
}

void showStored(Faces sound, Faces music) {
    show(sound, GlobalValues::IsSound() != 0);
    show(music, GlobalValues::IsMusic() != 0);
}

}  // namespace game::setting_switches
