/*
 * Static game state outlives an engine, so it is reset once the base fixture has built one and
 * again before that engine is destroyed. Tests then load the game scene or create the sound
 * manager, run frames, and read back recorder events by kind. The start helpers use fatal
 * assertions, which return only from the helper, not from the calling test.
 */
#include "support/game_fixture.h"

#include <gtest/gtest.h>
#include <algorithm>

#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/recorder.h"
#include "engine/store/preference_store.h"
#include "game/game_types.h"
#include "game/state/ModelsTrackingList.h"
#include "game/state/SoundsManager.h"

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

void GameTest::startGame(std::vector<std::int32_t> models) {
    frames(1);  // a scene load still pending from the last level goes first
    eng().prefs().setInt("LittleTutorial", 1);
    eng().prefs().setInt("IsRated", 1);  // keeps the rate prompt out of the way
    std::string errors = eng().loadSceneNow("DiveriZevo");
    ASSERT_EQ(errors, "");
    ASSERT_TRUE(game::ModelsTrackingList::instance);
    // Swapped between the load and the frame below, so that frame already sees one category
    // holding just `models`.
    game::ModelsTrackingList::instance->TotalCategories = {game::ModelsTrack{models}};
    // Drops what loading recorded; the frame below can still add events.
    eng().recorder().clear();
    frames(1);
}

void GameTest::makeSounds() {
    auto templ = eng().resources().templ("SoundsManager");
    ASSERT_TRUE(templ);
    engine::Node* n = engine::instantiate(*templ, nullptr);
    ASSERT_TRUE(n);
    eng().keepAlive(*n);
    frames(1);
    ASSERT_TRUE(game::SoundsManager::controller);
}

std::vector<engine::Json> GameTest::recorded(const std::string& kind) {
    std::vector<engine::Json> out;
    for (auto& e : eng().recorder().events())
        if (e.kind == kind) out.push_back(e.data);
    return out;
}

std::vector<std::string> GameTest::adOps() {
    std::vector<std::string> out;
    for (auto& a : recorded("ad")) out.push_back(a["op"]);
    return out;
}

int GameTest::count(const std::vector<std::string>& ops, const std::string& op) {
    return static_cast<int>(std::count(ops.begin(), ops.end(), op));
}

}  // namespace test
