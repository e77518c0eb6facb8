// Broken scene and template files: each loads with a clear error naming the file and the place,
// and the game goes on. None of them may abort, overflow the stack or exhaust memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/assets/json_file.h"
#include "engine/assets/scene_loader.h"
#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "fuzz/inputs.h"
#include "fuzz/level_play.h"
#include "support/engine_fixture.h"

namespace {

class BadFileProbe : public engine::Behaviour {
  public:
    int count = 7;
    float speed = 1;
    static void describe(engine::TypeBuilder<BadFileProbe>& t) {
        t.field("count", &BadFileProbe::count).field("speed", &BadFileProbe::speed);
    }
};

class BadFilesTest : public test::EngineTest {
  protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        engine::registry().add<BadFileProbe>("BadFileProbe");
    }
    // Loads the scene, checks the game still runs, returns the errors.
    std::string load(const std::string& name) {
        std::string errors = eng().loadSceneNow(name);
        frames(2);
        return errors;
    }
};

TEST_F(BadFilesTest, EachBrokenFileGivesItsPlaceAndWhatWasExpected) {
    struct Case {
        const char* scene;
        std::vector<std::string> fragments;  // each in the errors
        bool builds;                         // the scene itself still loads
    };
    const Case cases[] = {
        {"bad_number", {"bad_number.json:2:34: number overflow parsing '1e400'"}, false},
        {"bad_keep_alive",
         {"bad_keep_alive.json: /roots/0/keepAlive: expected true or false, found the string "
          "\"yes\""},
         true},
        {"bad_template_number",
         {"overflow.json:2:18: number overflow parsing '-1e400'",
          "/roots/0/template: expected a template path, none named 'bad/overflow'"},
         true},
        {"bad_self_template",
         {"self_thrice.json: /children/0/template: templates nest too deep"},
         true},
        {"bad_wide_template", {"wide_c.json", "more than 20000 nodes in one build"}, true},
        {"bad_deep_template", {"deep_self.json", "nest deeper than 128 levels"}, true},
        // Colliders too far out to build: left out, one warning each, every frame plays.
        {"bad_far_colliders",
         {"BoxCollider2D on 'FarBox' is not finite or lies too far out",
          "BoxCollider2D on 'FarOffset'", "BoxCollider2D on 'FarRect'",
          "CircleCollider2D on 'FarCircle'", "PolygonCollider2D on 'FarOutline'"},
         true},
        {"bad_numbers_in_settings",
         {"/roots/0/components/0/count: expected an integer from -2147483648 to 2147483647, "
          "found the number 3.5e+38",
          "/roots/1/components/0/count: expected an integer from -2147483648 to 2147483647",
          "/roots/2/components/0/count: expected an integer, found the number 1.5",
          "/roots/3/components/0/count: expected an integer from",
          "/roots/4/components/0/speed: expected a number within the range of a float",
          "/roots/5/rotation: expected a number within the range of a float",
          "/roots/5/scale: expected a number within the range of a float",
          "/roots/5/rect/z: expected a number within the range of a float"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        engine::log::Capture capture;
        load(c.scene);
        std::string errors;  // what the log says (a template's own errors included)
        for (const auto& line : capture.lines()) errors += line.text + "\n";
        for (const auto& f : c.fragments) EXPECT_NE(errors.find(f), std::string::npos) << errors;
        EXPECT_EQ(eng().scene().name() == c.scene, c.builds);
        EXPECT_LT(errors.size(), 4000u) << "one error a place, not one a node";
    }
    // What was in range kept its value; what was not kept the default.
    ASSERT_EQ(eng().scene().name(), "bad_numbers_in_settings");
    EXPECT_EQ(eng().findNode("A")->getComponent<BadFileProbe>()->count, 7);
    EXPECT_EQ(eng().findNode("G")->getComponent<BadFileProbe>()->count, -2147483647 - 1);
    EXPECT_FLOAT_EQ(eng().findNode("G")->getComponent<BadFileProbe>()->speed, -3e38f);
    EXPECT_FLOAT_EQ(eng().findNode("F")->localScale().x, 1);
}

TEST_F(BadFilesTest, NestingTooDeepIsRefusedBeforeItIsBuilt) {
    // 10 000 nested children, as a file and as text (the driver's lines go the same way).
    std::string deep = "{\"roots\": [";
    for (int i = 0; i < 10000; ++i) deep += "{\"name\": \"n\", \"children\": [";
    for (int i = 0; i < 10000; ++i) deep += "]}";
    deep += "]}";
    const auto file = dataDir_ / "deep.json";
    std::ofstream(file) << deep;
    engine::LoadReport report;
    EXPECT_EQ(engine::loadSceneFile(file, "deep", report), nullptr);
    EXPECT_NE(report.text().find("deep.json:1:"), std::string::npos) << report.text();
    EXPECT_NE(report.text().find("nest deeper than 128 levels"), std::string::npos);

    nlohmann::json out;
    std::string error;
    EXPECT_FALSE(engine::parseJsonText(std::string(300000, '[') + std::string(300000, ']'), "line",
                                       out, error));
    EXPECT_EQ(error, "line:1:129: arrays and objects nest deeper than 128 levels");
    // Brackets inside strings do not count, and 128 levels are fine.
    EXPECT_TRUE(engine::parseJsonText("[\"" + std::string(500, '[') + "\\\"[\"]", "s", out, error))
        << error;
    EXPECT_TRUE(
        engine::parseJsonText(std::string(128, '[') + std::string(128, ']'), "s", out, error));
}

// What the fuzzers found (and the faults above, in their shape) stays found.
TEST_F(BadFilesTest, FuzzFixturesLoadWithoutHarm) {
    const auto dir =
        std::filesystem::path(NEATLY_TEST_DIR) / ".." / "fuzz" / "fixtures" / "scene_loader";
    int replayed = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        SCOPED_TRACE(e.path().filename().string());
        std::ifstream in(e.path(), std::ios::binary);
        fuzz::loadContent(std::string(std::istreambuf_iterator<char>(in), {}));
        frames(1);
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

// Files that only went wrong once played: built by the game's controllers, frames and
// gestures run, a frame drawn.
TEST(LevelPlayFixtures, PlayWithoutHarm) {
    const auto scratch = test::makeTempDir("level-play");
    const auto dir =
        std::filesystem::path(NEATLY_TEST_DIR) / ".." / "fuzz" / "fixtures" / "level_play";
    int played = 0;
    {
        fuzz::LevelPlayer player(scratch, std::filesystem::path(NEATLY_TEST_DIR) / "assets");
        for (const auto& e : std::filesystem::directory_iterator(dir)) {
            SCOPED_TRACE(e.path().filename().string());
            std::ifstream in(e.path(), std::ios::binary);
            player.play(std::string(std::istreambuf_iterator<char>(in), {}));
            ++played;
        }
        EXPECT_TRUE(player.engine().frame(1.f / 60));  // the game goes on
    }
    engine::registry().resetStatics();
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    EXPECT_GT(played, 0);
}

}  // namespace
