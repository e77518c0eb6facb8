/*
 * Enters the rotation components in the engine's type registry, each under a string name that need
 * not match its C++ class.
 */
#include "engine/core/registry.h"
#include "game/game_types.h"
#include "game/rotation/CollisionDetection.h"
#include "game/rotation/DragRotatePiece.h"
#include "game/rotation/RecordPlayerLevel.h"
#include "game/rotation/RotationEntry.h"
#include "game/rotation/RotationTutorialHand.h"
#include "game/rotation/RotatorGameController.h"

namespace game {

void registerRotationTypes() {
    engine::TypeRegistry& r = engine::registry();
    r.add<RotatorGameController>("RotatorGameController");
    // Registered as RotateTest, the name checkPieces() also uses when it reports a piece without
    // this component.
    r.add<DragRotatePiece>("RotateTest");
    r.add<RecordPlayerLevel>("RecordPlayerLevel");
    r.add<CollisionDetection>("CollisionDetection");
    r.add<RotationEntry>("RotationEntry");
    r.add<RotationTutorialHand>("RotationTutorialHand");
}

}  // namespace game
