/*
 * Registers the tutorial's three component types by name, together with two statics of
 * TidoraTutorial, each given with a plain starting value: an empty one for instance, false for
 * isStart.
 */
#include "engine/core/registry.h"
#include "game/game_types.h"
#include "game/play/KindDemo.h"
#include "game/play/TidoraTutorial.h"
#include "game/play/TutorialDrag.h"

namespace game {

void registerTutorialTypes() {
    engine::TypeRegistry& r = engine::registry();
    r.add<TidoraTutorial>("TidoraTutorial");
    r.add<TutorialDrag>("TutorialDrag");
    r.add<KindDemo>("KindDemo");
    registerStatic("TidoraTutorial.instance", &TidoraTutorial::instance, {});
    registerStatic("TidoraTutorial.isStart", &TidoraTutorial::isStart, false);
}

}  // namespace game
