#include "support/game_fixture.h"

#include "engine/core/registry.h"
#include "game/game_types.h"

namespace test {

void GameTest::SetUp() {
    EngineTest::SetUp();
    game::registerGameTypes();
    engine::registry().resetStatics();
}

void GameTest::TearDown() {
    engine::registry().resetStatics();
    EngineTest::TearDown();
}

}  // namespace test
