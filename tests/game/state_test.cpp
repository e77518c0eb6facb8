/*
 * Pins down the state the game keeps between and during runs: stored preferences, game-wide
 * statics, the level catalogue, template paths, level descriptors, the sound manager and level
 * progress. Most tests write through the game's accessors and then read the raw store, or plant a
 * raw value and read it through the accessors, so both the stored format and the handling of stray
 * values are fixed. Components are built from inline JSON or by hand under live nodes, and their
 * start code runs only once a frame has been stepped. Tests that need a new process rebuild the
 * engine and reset the statics, while log captures and the recorder show which warnings and sounds
 * an action produced.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <limits>
#include <set>

#include "engine/assets/resources.h"
#include "engine/assets/scene_loader.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine_config.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/recorder.h"
#include "engine/core/registry.h"
#include "engine/core/scene.h"
#include "engine/store/preference_store.h"
#include "game/game_types.h"
#include "game/state/Catalogue.h"
#include "game/state/GlobalValues.h"
#include "game/state/LevelProgress.h"
#include "game/state/ModelInfo.h"
#include "game/state/ModelsTrackingList.h"
#include "game/state/ResourcePaths.h"
#include "game/state/SoundsManager.h"
#include "support/game_fixture.h"

using engine::Json;
using game::GlobalValues;
using game::ModelsTrackingList;
namespace Prefs = game::Prefs;

namespace {

// Adds to the game fixture a way to restart the process state and short cuts for building nodes
// and catalogues. Node and component pointers obtained from these helpers belong to the current
// engine, so they must not be used after relaunch().
class StateTest : public test::GameTest {
  protected:
    // A new process state on the same data folder.
    void relaunch() {
        // The configuration is copied out first, because eng() refers to the engine that the next
        // line destroys.
        engine::EngineConfig config = eng().config();
        engine_.reset();
        // Statics live outside the engine and would otherwise keep their old values, which a real
        // new process could not do. The order is old engine gone, statics back to their initial
        // values, then the new engine, so the new one starts from a clean state.
        engine::registry().resetStatics();
        engine_ = std::make_unique<engine::Engine>(config, nullptr);
    }

    // Asks the current engine on each call, so it stays valid across relaunch(); a reference kept
    // from before a relaunch would dangle.
    engine::PreferenceStore& store() { return eng().prefs(); }

    // Creates a node tree from inline template JSON under a live root; hooks run at once.
    engine::Node* build(const Json& node, engine::LoadReport* report = nullptr) {
        // The path and file set here need not exist on disk. They give the template a name, which
        // is why the load reports checked further down begin with "inline.json:" followed by the
        // place inside the JSON.
        engine::Template t;
        t.path = "inline";
        t.file = "inline.json";
        t.root = node;
        return engine::instantiate(t, root("Holder"), report);
    }

    // The argument is the raw JSON of the TotalCategories field, so tests can pass malformed
    // shapes as well as good ones. Returns null when no node was built; otherwise the node owns
    // the component.
    ModelsTrackingList* catalogueWith(const Json& categories) {
        engine::Node* n = build(
            {{"name", "Catalogue"},
             {"components", {{{"type", "ModelsTrackingList"}, {"TotalCategories", categories}}}}});
        return n ? n->getComponent<ModelsTrackingList>() : nullptr;
    }
};

// --- preference keys -----------------------------------------------------------------------

// Every stored preference, as other code and stored files rely on it: its exact key and stored
// type, what a fresh install reads, how the game writes it (with a sample value) and reads it,
// and what reads back and is stored after that write. Sorted by key, as the store lists them.
using StoredType = engine::PreferenceStore::Entry::Type;
// The two accessors are plain function pointers, so the lambdas in the table capture nothing. They
// reach the state through the game's own static functions, which lets the same row be used before
// and after a relaunch.
struct StoredKey {
    const char* key;
    StoredType type;
    // Held as double so that counters, flags and the one float key fit the same column. The float
    // sample 0.625 is 5/8, which binary floating point holds exactly, so it can be compared with
    // EXPECT_EQ.
    double fresh;
    void (*write)();
    double (*read)();
    double written;
};
// The order matters, because the relaunch test compares row i with entry i of the store. Each
// sample differs from the fresh value, so a write that did nothing would show. Ads and
// RotationLevel take a count when read, and their samples 14 and 5 are the highest values that fit
// counts of 15 and 6.
const StoredKey kStoredKeys[] = {
    {"Ads", StoredType::Int, 0, [] { Prefs::setAds(14); }, [] { return double(Prefs::Ads(15)); },
     14},
    {"GameStartLevel", StoredType::Int, 0, [] { Prefs::setGameStartLevel(3); },
     [] { return double(Prefs::GameStartLevel()); }, 3},
    {"IsMusicOn", StoredType::Int, 1, [] { GlobalValues::IsMusic(0); },
     [] { return double(GlobalValues::IsMusic()); }, 0},
    {"IsRated", StoredType::Int, 0, [] { Prefs::setIsRated(true); },
     [] { return double(Prefs::IsRated()); }, 1},
    {"IsSoundOn", StoredType::Int, 1, [] { GlobalValues::IsSound(0); },
     [] { return double(GlobalValues::IsSound()); }, 0},
    {"LevelCompleted7", StoredType::Int, 0, [] { Prefs::setLevelCompleted(7); },
     [] { return double(Prefs::LevelCompleted(7)); }, 1},
    {"LittleTutorial", StoredType::Int, 0, [] { Prefs::setLittleTutorial(true); },
     [] { return double(Prefs::LittleTutorial()); }, 1},
    {"RotationLevel", StoredType::Int, 0, [] { Prefs::setRotationLevel(5); },
     [] { return double(Prefs::RotationLevel(6)); }, 5},
    {"RotationTutorial", StoredType::Int, 0, [] { Prefs::setRotationTutorial(true); },
     [] { return double(Prefs::RotationTutorial()); }, 1},
    {"RuduviZivur", StoredType::Int, 0, [] { Prefs::setRuduviZivur(12); },
     [] { return double(Prefs::RuduviZivur()); }, 12},
    {"ScrollPosition", StoredType::Float, 0, [] { GlobalValues::scrollPos(0.625f); },
     [] { return double(GlobalValues::scrollPos()); }, 0.625},
};

// Finds a row by key text and hands back a reference into the constant table, so nothing is copied
// and the result outlives the call.
const StoredKey& storedKey(std::string_view key) {
    // The argument is a string_view, so the comparison is by characters and not by pointer, even
    // though the table holds char pointers.
    for (const StoredKey& k : kStoredKeys)
        if (k.key == key) return k;
    // The ASSERT macros return without a value and cannot be used in a function that returns one.
    // This records the failure and lets the function go on to its return.
    ADD_FAILURE() << "no stored key " << key << " in the table";
    // A reference has to refer to something, so an unknown key yields the first row; the test has
    // already been marked as failed by then.
    return kStoredKeys[0];
}

// With nothing stored, each read gives its default: 1 for the sound and music switches, 0 for the
// other rows. The check on the entries has to come after the reads, since it shows that they left
// nothing behind.
TEST_F(StateTest, FreshInstallReadsEveryDefaultAndWritesNothing) {
    for (const StoredKey& k : kStoredKeys) EXPECT_EQ(k.read(), k.fresh) << k.key;
    EXPECT_EQ(Prefs::LevelCompleted(0), 0);
    EXPECT_EQ(Prefs::LevelCompleted(33), 0);
    EXPECT_TRUE(store().entries().empty()) << "reading a default must not store it";
}

TEST_F(StateTest, WrittenKeysSurviveARelaunchInTheirStoredFormats) {
    for (const StoredKey& k : kStoredKeys) k.write();

    // Without the restart the reads below could be answered from memory and would say nothing
    // about what was saved.
    relaunch();

    for (const StoredKey& k : kStoredKeys) EXPECT_EQ(k.read(), k.written) << k.key;
    auto entries = store().entries();
    // Must be fatal: the loop indexes the table by entry, so a surplus entry in the store would
    // read past the end of kStoredKeys.
    ASSERT_EQ(entries.size(), std::size(kStoredKeys));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const StoredKey& k = kStoredKeys[i];
        EXPECT_EQ(entries[i].key, k.key);
        EXPECT_EQ(entries[i].type, k.type) << k.key;
        // An entry carries its integer and its float in separate members, and its type tells which
        // one holds the value.
        if (k.type == StoredType::Int)
            EXPECT_EQ(entries[i].i, k.written) << k.key;
        else
            EXPECT_FLOAT_EQ(entries[i].f, float(k.written)) << k.key;
    }
    // Turning a boolean off stores 0, not a missing key.
    Prefs::setLittleTutorial(false);
    // The default of -1 tells a stored 0 from a missing key, which a default of 0 could not do.
    // The same trick is used with the other -1 defaults in these tests.
    EXPECT_EQ(store().getInt("LittleTutorial", -1), 0);
}

// The cases cover one, two and three digits: the number is appended without padding or separator,
// so 7 gives LevelCompleted7 and not LevelCompleted07.
TEST_F(StateTest, NumberedKeysAreTheKeyTextFollowedByTheDecimalNumber) {
    struct Case {
        int number;
        const char* key;
    } cases[] = {{0, "LevelCompleted0"},
                 {7, "LevelCompleted7"},
                 {12, "LevelCompleted12"},
                 {33, "LevelCompleted33"},
                 {100, "LevelCompleted100"}};
    for (auto& c : cases)
        EXPECT_EQ(game::numberedKey(game::PrefKey::LevelCompleted, c.number), c.key);

    // 12 shares its digits with 1 and 2, so the checks below would catch a key that was cut short
    // or matched by only part of its number.
    Prefs::setLevelCompleted(12);
    EXPECT_EQ(store().getInt("LevelCompleted12", 0), 1);
    EXPECT_FALSE(store().hasKey("LevelCompleted1"));
    EXPECT_EQ(Prefs::LevelCompleted(2), 0);

    // The raw value is handed back: the grid counts only 1 as completed, other readers test 0.
    store().setInt("LevelCompleted5", 2);
    EXPECT_EQ(Prefs::LevelCompleted(5), 2);
}

TEST_F(StateTest, SwitchesFlipBackAndAStrayStoredValueCanStillBeSwitchedOff) {
    // A switch is flipped by storing 1 minus what was read. On a fresh install that goes 1, 0, 1,
    // so two flips end at the starting value.
    int first = GlobalValues::IsSound();
    GlobalValues::IsSound(1 - GlobalValues::IsSound());
    EXPECT_EQ(store().getInt("IsSoundOn", -1), 0);
    GlobalValues::IsSound(1 - GlobalValues::IsSound());
    EXPECT_EQ(GlobalValues::IsSound(), first);

    // 5 flipped as stored would go 5, -4, 5, ... and never reach 0 (never muted).
    struct Switch {
        // Each row names the same overloaded function twice. The type of the member picks the
        // overload: without an argument it reads, with an int it stores.
        const char* key;
        int (*read)();
        void (*flip)(int);
    } switches[] = {{"IsSoundOn", GlobalValues::IsSound, GlobalValues::IsSound},
                    {"IsMusicOn", GlobalValues::IsMusic, GlobalValues::IsMusic}};
    for (const Switch& sw : switches) {
        engine::log::Capture log;
        store().setInt(sw.key, 5);
        // The stored 5 is read as 1 with a warning that names the key, so the flip below computes
        // 1 - 1 = 0 and the switch really goes off.
        int read = sw.read();
        EXPECT_EQ(read, 1) << sw.key;
        EXPECT_TRUE(log.contains(sw.key)) << sw.key;
        sw.flip(1 - read);
        EXPECT_EQ(store().getInt(sw.key, -1), 0) << sw.key;
    }
}

// Indices out of range wrap round instead of being clamped, and the warning comes only when the
// stored value had to be changed. For RotationLevel with its count of 6, -7 leaves remainder -1,
// and adding 6 gives 5; for Ads with 15, 1000000 gives 10.
TEST_F(StateTest, TamperedIndexKeysReadBackInRangeWithAWarning) {
    const int n = game::LevelProgress::count();
    // The table below takes remainders by n, so a count of zero would divide by zero there; with a
    // count of one, first and last position would be the same and the rows would prove little.
    ASSERT_GT(n, 1);
    struct Case {
        // The INT_MIN row adds n after the first remainder because in C++ a remainder takes the
        // sign of the dividend. With n = 34, for example, INT_MIN % 34 is -26, and adding 34 gives
        // position 8.
        const char* key;
        int stored;
        int expected;
        bool warns;
    } cases[] = {
        {"RuduviZivur", n - 1, n - 1, false},
        {"RuduviZivur", n, 0, true},  // the next-level shortcut
        {"RuduviZivur", n + 23, 23 % n, true},
        {"RuduviZivur", -1, n - 1, true},
        {"RuduviZivur", INT_MIN, ((INT_MIN % n) + n) % n, true},
        {"RotationLevel", 5, 5, false},
        {"RotationLevel", 6, 0, true},
        {"RotationLevel", -7, 5, true},
        {"Ads", 14, 14, false},
        {"Ads", 15, 0, true},
        {"Ads", 1000000, 1000000 % 15, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        store().setInt(c.key, c.stored);
        // Opened after the raw write, so it holds only what the read itself logs. That matters for
        // the rows which expect no warning.
        engine::log::Capture log;
        EXPECT_EQ(storedKey(c.key).read(), c.expected);
        EXPECT_EQ(log.contains(c.key), c.warns);
        EXPECT_EQ(store().getInt(c.key, 0), c.stored) << "a read never rewrites the store";
    }

    // A value of the wrong type reads as the default.
    store().setString("RuduviZivur", "twelve");
    EXPECT_EQ(Prefs::RuduviZivur(), 0);
    // Nothing to index: no division by zero.
    store().setInt("Ads", 7);
    EXPECT_EQ(Prefs::Ads(0), 0);
}

// Finite values are clamped to the range 0 to 1, so 1.03 reads as 1 and -0.2 as 0. Values that are
// not finite go to 0 instead, so infinity gives the start of the range and not its end. The test
// fixes the round trip only, not whether the write or the read does the clamping.
TEST_F(StateTest, ScrollPositionReadsBackWithinTheGrid) {
    struct Case {
        float stored;
        float expected;
    } cases[] = {{0.4f, 0.4f},
                 {1.f, 1.f},
                 {1.03f, 1.f},
                 {-0.2f, 0.f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.f},
                 {std::numeric_limits<float>::infinity(), 0.f}};
    for (auto& c : cases) {
        GlobalValues::scrollPos(c.stored);
        EXPECT_FLOAT_EQ(GlobalValues::scrollPos(), c.expected) << c.stored;
    }
}

TEST_F(StateTest, GameStartLevelCountsUpAndSaturates) {
    Prefs::incrementGameStartLevel();
    Prefs::incrementGameStartLevel();
    EXPECT_EQ(Prefs::GameStartLevel(), 2);
    // One more than INT_MAX would overflow a signed int, which is undefined behaviour in C++, so
    // the counter has to stay at the limit.
    Prefs::setGameStartLevel(INT_MAX);
    Prefs::incrementGameStartLevel();
    EXPECT_EQ(Prefs::GameStartLevel(), INT_MAX);
}

// --- game-wide values ----------------------------------------------------------------------

TEST_F(StateTest, StaticsStartAtTheirInitialValuesAndResetFromTheDriver) {
    // LeftPuzzleModels starts at the number of authored levels, not at a constant, so both the
    // initial check and the check after the reset compare with this value.
    const int n = game::Catalogue::authoredLevels();
    ASSERT_NE(n, 20) << "the value written below must differ from the initial one";
    EXPECT_FALSE(GlobalValues::isRunObjectsCreated);
    EXPECT_TRUE(GlobalValues::appUrls.empty());
    EXPECT_FALSE(GlobalValues::isLevelSelected);
    EXPECT_EQ(GlobalValues::CurLevelSelected, 0);
    EXPECT_TRUE(GlobalValues::ShowRatePnl);
    EXPECT_EQ(GlobalValues::LeftPuzzleModels, n);

    // Creating a catalogue fills ModelsTrackingList::instance, which gives the reset below a
    // handle to clear.
    ModelsTrackingList* list = catalogueWith(Json::array({{{"TotalModels", Json::array({0})}}}));
    ASSERT_TRUE(ModelsTrackingList::instance);

    // Setting a static from JSON needs a context that can turn a node path into a node; this one
    // asks the running engine.
    struct Ctx : engine::ReadContext {
        engine::Node* findNode(std::string_view path) override {
            return engine::app().findNode(path);
        }
    } ctx;
    auto& r = engine::registry();
    // Each value differs from the static's initial one, so neither a set that did nothing nor a
    // reset that did nothing could pass.
    struct Write {
        const char* name;
        Json value;
    } writes[] = {
        {"GlobalValues.isRunObjectsCreated", true},
        {"GlobalValues.appUrls", Json::array({"com.example.one"})},
        {"GlobalValues.isLevelSelected", true},
        {"GlobalValues.CurLevelSelected", 9},
        {"GlobalValues.ShowRatePnl", false},
        {"GlobalValues.LeftPuzzleModels", 20},
    };
    for (auto& w : writes) {
        const engine::StaticInfo* s = r.findStatic(w.name);
        ASSERT_NE(s, nullptr) << w.name;
        // Written and read back through the registry as JSON, by name, the way a driver outside
        // the game code would do it.
        s->set(w.value, ctx);
        EXPECT_EQ(s->get(engine::WriteContext{}), w.value) << w.name;
    }
    // Read directly this time, to show that the registry changes the variable itself and not a
    // copy of its own.
    EXPECT_EQ(GlobalValues::CurLevelSelected, 9);
    const engine::StaticInfo* inst = r.findStatic("ModelsTrackingList.instance");
    ASSERT_NE(inst, nullptr);
    // A handle to a component is written out as the path of the node that carries it; once it is
    // empty it is written as null, as checked after the reset.
    EXPECT_EQ(inst->get(engine::WriteContext{}), eng().pathOf(list->node()));

    // The catalogue node is still alive here. The handle is emptied because it is a registered
    // static, not because its object went away.
    r.resetStatics();
    EXPECT_FALSE(GlobalValues::isRunObjectsCreated);
    EXPECT_TRUE(GlobalValues::appUrls.empty());
    EXPECT_FALSE(GlobalValues::isLevelSelected);
    EXPECT_EQ(GlobalValues::CurLevelSelected, 0);
    EXPECT_TRUE(GlobalValues::ShowRatePnl);
    EXPECT_EQ(GlobalValues::LeftPuzzleModels, n);
    EXPECT_FALSE(ModelsTrackingList::instance);
    EXPECT_TRUE(inst->get(engine::WriteContext{}).is_null());
    EXPECT_NE(r.findStatic("SoundsManager.controller"), nullptr);
}

TEST_F(StateTest, AStaticRegisteredLateStillResetsToItsInitialValue) {
    // Static storage is needed because the registry keeps the address: each later resetStatics(),
    // also from other tests, writes through it, and an ordinary local would be gone by then.
    static int late = 0;
    late = 41;  // written before the game registered it
    // The last argument is the value a reset restores. Registering leaves the variable alone,
    // hence the 41 that is still there on the next line.
    game::registerStatic("StateTest.late", &late, 0);
    EXPECT_EQ(late, 41);
    engine::registry().resetStatics();
    EXPECT_EQ(late, 0);
}

// Positions wrap in both directions: with 34 levels, 35 becomes 1 and -1 becomes 33. A count of
// zero or less has no valid position, and the answer is then 0 rather than a division by zero.
TEST_F(StateTest, WrapPositionStaysInRangeWhateverTheCount) {
    struct Case {
        int count, position, expected;
    } cases[] = {{34, 0, 0},   {34, 33, 33}, {34, 34, 0}, {34, 35, 1}, {34, -1, 33},
                 {34, -34, 0}, {1, 5, 0},    {0, 5, 0},   {-3, 5, 0}};
    for (auto& c : cases) {
        // wrap() takes its count from this static, so it has to be set before each call.
        GlobalValues::LeftPuzzleModels = c.count;
        EXPECT_EQ(game::LevelProgress::wrap(c.position).value, c.expected)
            << c.position << " of " << c.count;
    }
}

// --- catalogue -----------------------------------------------------------------------------

TEST(CatalogueFile, ReadsModelNumbersAndNamesThePlaceOfEachFault) {
    struct Case {
        const char* text;
        std::vector<std::int32_t> models;  // when it reads
        const char* error;                 // part of the message when it does not
    };
    // A fault is located as closely as it can be: by line when the JSON itself breaks off, by key
    // when the shape is wrong, and by item index when a number is unusable. 4294967296 is 2 to the
    // power 32, which does not fit a 32-bit model number and must be refused rather than cut down
    // to 0.
    const Case cases[] = {
        {R"({"TotalModels": [0, 1, 2]})", {0, 1, 2}, nullptr},
        {R"({"TotalModels": [5, 3]})", {5, 3}, nullptr},
        {R"({"TotalModels": []})", {}, nullptr},
        {"{\"TotalModels\": [0, 1,\n 2", {}, "cat.json:2:"},
        {R"([0, 1])", {}, "cat.json: expected {\"TotalModels\": [model numbers]}, found"},
        {R"({"Models": [0]})", {}, "unknown key \"Models\""},
        {R"({})", {}, "found no \"TotalModels\""},
        {R"({"TotalModels": 3})", {}, "\"TotalModels\": the number 3"},
        {R"({"TotalModels": [0, "1"]})", {}, "\"TotalModels\" item 1: expected a model number"},
        {R"({"TotalModels": [0, -1]})", {}, "item 1"},
        {R"({"TotalModels": [1.5]})", {}, "item 0"},
        {R"({"TotalModels": [4294967296]})", {}, "item 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The 99 serves both outcomes: a successful parse has to replace it rather than append to
        // it, and a failed one has to leave it in place.
        std::vector<std::int32_t> out{99};
        std::string error;
        bool ok = game::Catalogue::parse(c.text, "cat.json", out, error);
        EXPECT_EQ(ok, c.error == nullptr) << error;
        if (c.error) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
            EXPECT_EQ(out, std::vector<std::int32_t>{99}) << "left as it was";
        } else {
            EXPECT_EQ(out, c.models);
        }
    }
    // A tampered length is refused before anything is built from it.
    std::string huge = R"({"TotalModels": [0)";
    for (int i = 1; i <= game::Catalogue::kMaxPositions; ++i) huge += ", " + std::to_string(i);
    std::vector<std::int32_t> out;
    std::string error;
    EXPECT_FALSE(game::Catalogue::parse(huge + "]}", "cat.json", out, error));
    EXPECT_NE(error.find("at most " + std::to_string(game::Catalogue::kMaxPositions)),
              std::string::npos)
        << error;
}

// Three sources have to agree in the normal case: the models in use, the component's defaults and
// a fresh read of the file. When the file is absent or unreadable, the list is rebuilt from the
// level templates that exist.
TEST_F(StateTest, TheGameReadsItsCatalogueFileAndABrokenOneFallsBackToTheTemplatesFound) {
    EXPECT_EQ(GlobalValues::LeftPuzzleModels, game::Catalogue::authoredLevels());
    EXPECT_EQ(game::Catalogue::models(), ModelsTrackingList::defaultModels());
    auto file = eng().resources().locate(game::Catalogue::kFile);
    ASSERT_TRUE(file);
    EXPECT_EQ(game::Catalogue::read(file), game::Catalogue::models());

    // The templates "Diveri Zevo/0", "/1", ... found up to the first gap.
    std::vector<std::int32_t> found;
    // The size of the list is also the next number to try, so the result is 0, 1, 2 and so on,
    // ending before the first number without a template.
    while (game::templateExists(game::levelTemplatePath(int(found.size()))))
        found.push_back(int(found.size()));
    // An empty list here would let the fallback pass by returning nothing at all.
    ASSERT_FALSE(found.empty());
    std::filesystem::path broken = dataDir_ / "Catalogue.json";
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before read() opens it. The text breaks off inside the array and is not valid JSON.
    std::ofstream(broken) << R"({"TotalModels": [0, 1,)";
    // Runs the fallback twice: once with no file located, once with the broken one.
    for (const std::optional<std::filesystem::path>& f :
         {std::optional<std::filesystem::path>{}, std::optional{broken}}) {
        engine::log::Capture log;
        EXPECT_EQ(game::Catalogue::read(f), found);
        EXPECT_TRUE(log.contains("Resources/Catalogue.json")) << "names the file";
    }
}

TEST_F(StateTest, DefaultCatalogueMapsEveryPositionToItsOwnModelNumber) {
    engine::Node* n = root("Main Camera");
    // Added directly and not from JSON, so TotalCategories holds what the component gives itself
    // by default.
    auto* list = n->addComponent<ModelsTrackingList>();
    EXPECT_EQ(ModelsTrackingList::instance.get(), list) << "set when its object is created";
    ASSERT_EQ(list->TotalCategories.size(), 1u);
    const int count = game::Catalogue::authoredLevels();
    ASSERT_EQ(list->catalogue().size(), static_cast<std::size_t>(count));
    // In the default catalogue position and model number are the same. Code that mixes the two up
    // works with it by chance, which is why the tests below use models that start at 100.
    for (int p = 0; p < count; ++p) EXPECT_EQ(list->modelNumber(p), p);
    // Model numbers name completion flags, which the next-level searches read by position.
    Prefs::setLevelCompleted(list->modelNumber(9));
    EXPECT_EQ(Prefs::LevelCompleted(9), 1);
}

TEST_F(StateTest, PositionsOutsideTheCatalogueWrapIntoItWithAWarning) {
    const int n = game::LevelProgress::count();
    // Models are 100 plus the position, so a position returned by mistake in place of a model
    // would be noticed.
    const int lastModel = 100 + n - 1;
    Json models = Json::array();
    // The six extra entries show which length is used for wrapping: position n has to give model
    // 100, whereas wrapping by the length of the list would give 100 + n without a warning.
    for (int p = 0; p < n + 6; ++p) models.push_back(100 + p);  // longer than the playable n
    ModelsTrackingList* list = catalogueWith(Json::array({{{"TotalModels", models}}}));
    ASSERT_NE(list, nullptr);
    struct Case {
        int position, model;
        bool warns;
    } cases[] = {{0, 100, false},    {n - 1, lastModel, false}, {n, 100, true},
                 {n + 1, 101, true}, {-1, lastModel, true},     {1000, 100 + 1000 % n, true}};
    for (auto& c : cases) {
        engine::log::Capture log;
        EXPECT_EQ(list->modelNumber(c.position), c.model) << c.position;
        EXPECT_EQ(log.contains("Catalogue position"), c.warns) << c.position;
    }

    // A tampered stored current level still picks a real catalogue entry.
    store().setInt("RuduviZivur", 1 << 30);
    // Two steps guard this lookup: reading the preference wraps the stored number into the
    // playable range, and modelNumber() then finds a valid position.
    int model = list->modelNumber(Prefs::RuduviZivur());
    EXPECT_GE(model, 100);
    EXPECT_LE(model, lastModel) << "entries past the last position are never read";
}

TEST_F(StateTest, AShortCatalogueIsReportedAndItsMissingPositionsHaveNoLevel) {
    const int n = game::LevelProgress::count();
    // Opened before the catalogue is built, because the shortfall and the duplicate are reported
    // while the component is being created.
    engine::log::Capture log;
    ModelsTrackingList* list =
        catalogueWith(Json::array({{{"TotalModels", Json::array({4, 5, 4})}}, Json::object()}));
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(
        log.contains("category 0 lists 3 model numbers, " + std::to_string(n) + " are needed"));
    EXPECT_TRUE(log.contains("model 4 appears twice"));
    // The duplicate is reported but kept, so position 2 still gives model 4.
    EXPECT_EQ(list->modelNumber(2), 4);
    // Position 3 lies inside the playable range, so it is not wrapped back to an existing entry;
    // it gives the marker for no model instead. Callers have to be ready for kNoModel from a valid
    // position.
    EXPECT_EQ(list->modelNumber(3), ModelsTrackingList::kNoModel);
    EXPECT_EQ(list->modelNumber(n - 1), ModelsTrackingList::kNoModel);
    EXPECT_FALSE(list->isAuthored(3));
    EXPECT_NE(list->levelProblem(3).find("position 3 has no level"), std::string::npos);

    // The field is changed directly, and the calls below see it at once: the catalogue is looked
    // up from TotalCategories and not from a copy made at creation. With no category left, each of
    // the n positions counts as unauthored.
    list->TotalCategories.clear();
    EXPECT_TRUE(list->catalogue().empty());
    EXPECT_EQ(list->modelNumber(0), ModelsTrackingList::kNoModel);
    EXPECT_EQ(list->unauthoredPositions().size(), static_cast<std::size_t>(n));
}

TEST_F(StateTest, UnauthoredLevelsAreReportedByPositionModelAndFile) {
    // Template 9001 exists and 9000 does not, as the resource path test also checks. All positions
    // other than 1 name 9001, so exactly one is left to report.
    Json models = Json::array({9001, 9000});
    for (int p = 2; p < game::LevelProgress::count(); ++p) models.push_back(9001);
    ModelsTrackingList* list = catalogueWith(Json::array({{{"TotalModels", models}}}));
    ASSERT_NE(list, nullptr);

    EXPECT_TRUE(list->isAuthored(0));
    EXPECT_EQ(list->levelProblem(0), "");
    EXPECT_FALSE(list->isAuthored(1));
    EXPECT_EQ(list->levelProblem(1),
              "Catalogue position 1 (model 9000) is not authored: no template at "
              "Resources/Diveri Zevo/9000.json");
    EXPECT_EQ(list->unauthoredPositions(), std::vector<int>{1});
}

TEST_F(StateTest, CatalogueFromAFileReportsWhereItIsWrongAndKeepsTheDefault) {
    // The rows go wrong at different depths: a misspelt key, one bad item in a list, a list where
    // an object belongs, and a string where the outer list belongs. The node is still created in
    // each case, and the report gives the file and the path to the field.
    struct Case {
        Json categories;
        const char* message;
    } cases[] = {
        {Json::array({{{"TotalModel", Json::array({1})}}}), "unknown key \"TotalModel\""},
        {Json::array({{{"TotalModels", Json::array({1, "two"})}}}),
         "item 0: TotalModels: item 1: expected an integer"},
        {Json::array({Json::array({1, 2})}), "expected a ModelsTrack"},
        {Json("all"), "expected a list"},
    };
    for (auto& c : cases) {
        engine::LoadReport report;
        engine::Node* n = build(
            {{"name", "Catalogue"},
             {"components", {{{"type", "ModelsTrackingList"}, {"TotalCategories", c.categories}}}}},
            &report);
        ASSERT_NE(n, nullptr);
        EXPECT_NE(report.text().find("inline.json: /components/0/TotalCategories"),
                  std::string::npos)
            << report.text();
        EXPECT_NE(report.text().find(c.message), std::string::npos) << report.text();
        // The field is taken as a whole or not at all. In the second row the 1 before the bad item
        // is dropped too, and the default list stays.
        EXPECT_EQ(n->getComponent<ModelsTrackingList>()->catalogue(),
                  ModelsTrackingList::defaultModels());
    }
    // And a good one round-trips through the registry.
    ModelsTrackingList* list =
        catalogueWith(Json::array({{{"TotalModels", Json::array({3, 1, 2})}}}));
    const engine::TypeInfo* t = engine::registry().find("ModelsTrackingList");
    // The order 3, 1, 2 has to survive, since an entry's place in the list is its catalogue
    // position.
    EXPECT_EQ(t->field("TotalCategories")->get(*list, engine::WriteContext{}),
              Json::parse(R"([{"TotalModels": [3, 1, 2]}])"));
}

TEST_F(StateTest, TheInstanceReadsEmptyOnceItsObjectIsGone) {
    ModelsTrackingList* first = catalogueWith(Json::array({{{"TotalModels", Json::array({1})}}}));
    ModelsTrackingList* second = catalogueWith(Json::array({{{"TotalModels", Json::array({2})}}}));
    ASSERT_NE(first, second);
    EXPECT_EQ(ModelsTrackingList::instance.get(), second) << "the newest catalogue wins";
    // A frame is stepped after destroy() so that the removal is complete before the handle is
    // checked.
    second->node()->destroy();
    frames(1);
    // The first catalogue is still alive, yet the handle does not go back to it; it stays empty
    // until another one is created.
    EXPECT_FALSE(ModelsTrackingList::instance);
}

// --- resource paths ------------------------------------------------------------------------

TEST_F(StateTest, ResourcePathsArePrefixAndDecimalNumber) {
    EXPECT_EQ(game::levelTemplatePath(5), "Diveri Zevo/5");
    EXPECT_EQ(game::levelImagePath(5), "Level Images/5");
    EXPECT_EQ(game::levelTemplatePath(0), "Diveri Zevo/0");
    EXPECT_EQ(game::rotationLevelPath(2), "RotationLevel/2");
    EXPECT_EQ(game::adIconPath(14), "Ads/14");

    EXPECT_TRUE(game::templateExists("Diveri Zevo/9001"));
    EXPECT_TRUE(game::templateExists("Test Levels/5"));
    EXPECT_FALSE(game::templateExists("Diveri Zevo/9000"));
    EXPECT_FALSE(game::templateExists("../Diveri Zevo/9001")) << "paths stay in the asset roots";
}

// --- level descriptor ----------------------------------------------------------------------

TEST_F(StateTest, AFreshDescriptorHasTheDocumentedValues) {
    // A bare object without a node, so these are the values the type itself gives and not what a
    // template or the item count would set.
    game::ModelInfo info;
    EXPECT_EQ(info.Bg_Color, engine::Color(0, 0, 0, 0));
    EXPECT_EQ(info.leveltype, game::LevelType::Placing);
    EXPECT_TRUE(info.isHint);
    EXPECT_FALSE(info.isLvlAnim);
    EXPECT_FALSE(info.isSecondObj);
    EXPECT_TRUE(info.isscaling);
    EXPECT_TRUE(info.isReference);
    // The numbers matter as well as the names, because a template may store the level type as 0 or
    // 1.
    EXPECT_EQ(static_cast<std::int32_t>(game::LevelType::Sequence), 0);
    EXPECT_EQ(static_cast<std::int32_t>(game::LevelType::Placing), 1);
}

TEST_F(StateTest, ALevelTemplateCountsItsItemsWhenCreated) {
    auto templ = eng().resources().templ(game::levelTemplatePath(9001));
    ASSERT_TRUE(templ);
    engine::LoadReport report;
    engine::Node* level = engine::instantiate(*templ, root("Background"), &report);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(report.ok()) << report.text();
    auto* info = level->getComponent<game::ModelInfo>();
    ASSERT_NE(info, nullptr);
    // The count is made when the level is created, by adding up the items in each group, and it
    // overwrites what the asset stored.
    EXPECT_EQ(info->TotalObjs, 6) << "2 + 0 + 4 items, whatever the asset said";
    EXPECT_EQ(info->Objs(), 6);
    EXPECT_EQ(info->leveltype, game::LevelType::Sequence);
    EXPECT_FALSE(info->isHint);
    EXPECT_FLOAT_EQ(info->Bg_Color.b, 0.6f);
    // Objs takes no arguments, so no node path needs to be resolved and finding nothing is enough.
    struct Ctx : engine::ReadContext {
        engine::Node* findNode(std::string_view) override { return nullptr; }
    } ctx;
    EXPECT_EQ(engine::registry().call(*info, "Objs", nullptr, ctx), 6);
}

// Items are counted two levels down: the children of each group under child 0. A group G with a, b
// and c gives 3, while an Items node without groups gives 0. Whether nodes are active plays no
// part, and a missing child leads to a warning and not to a failure.
TEST_F(StateTest, ItemCountsOfUnusualShapes) {
    struct Case {
        const char* what;
        Json children;
        int total;
        const char* warning;
    } cases[] = {
        {"no children at all", Json::array(), 0, "has no child 0"},
        {"child 0 without groups", Json::parse(R"([{"name": "Items"}, {"name": "Places"}])"), 0,
         nullptr},
        {"places missing", Json::parse(R"([{"name": "Items", "children": [
              {"name": "G", "children": [{"name": "a"}, {"name": "b"}, {"name": "c"}]}]}])"),
         3, "isReference but has no child 1"},
        {"inactive items count too", Json::parse(R"([{"name": "Items", "children": [
              {"name": "G", "active": false, "children": [{"name": "a", "active": false}]}]},
              {"name": "Places"}])"),
         1, nullptr},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine::log::Capture log;
        // The stored TotalObjs of 42 is a decoy that matches none of the expected totals, so a
        // count that was not made would show.
        engine::Node* level = build({{"name", "Level"},
                                     {"components", {{{"type", "ModelInfo"}, {"TotalObjs", 42}}}},
                                     {"children", c.children}});
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->getComponent<game::ModelInfo>()->TotalObjs, c.total);
        // The rows without an expected warning look for the text "Level 'Level'", which is how
        // messages about this node name it, so unrelated log lines do not disturb them.
        if (c.warning)
            EXPECT_TRUE(log.contains(c.warning));
        else
            EXPECT_FALSE(log.contains("Level 'Level'"));
    }
}

TEST_F(StateTest, LevelTypeReadsByNameOrValueAndRefusesOthers) {
    // Names are matched with their case, so "sequence" is refused, and so is 2, which belongs to
    // no level type. A refused value leaves the default Placing in place and adds an error that
    // lists the valid names.
    struct Case {
        Json value;
        game::LevelType expected;
        const char* error;
    } cases[] = {
        {"Sequence", game::LevelType::Sequence, nullptr},
        {"Placing", game::LevelType::Placing, nullptr},
        {0, game::LevelType::Sequence, nullptr},
        {1, game::LevelType::Placing, nullptr},
        {"sequence", game::LevelType::Placing, "expected one of Sequence Placing"},
        {2, game::LevelType::Placing, "expected one of Sequence Placing"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        engine::LoadReport report;
        engine::Node* level =
            build({{"name", "Level"},
                   {"components", {{{"type", "ModelInfo"}, {"leveltype", c.value}}}},
                   {"children", Json::parse(R"([{"name": "Items"}, {"name": "Places"}])")}},
                  &report);
        ASSERT_NE(level, nullptr);
        auto* info = level->getComponent<game::ModelInfo>();
        EXPECT_EQ(info->leveltype, c.expected);
        if (c.error) {
            EXPECT_NE(report.text().find("inline.json: /components/0/leveltype"), std::string::npos)
                << report.text();
            EXPECT_NE(report.text().find(c.error), std::string::npos) << report.text();
        } else {
            // For the Placing rows the value alone proves little, as it is also the default; the
            // empty report is what shows that it was accepted.
            EXPECT_TRUE(report.ok()) << report.text();
        }
    }
    const engine::TypeInfo* t = engine::registry().find("ModelInfo");
    game::ModelInfo info;
    info.leveltype = game::LevelType::Sequence;
    // Written back by name even though numbers can be read, and a value other than the default is
    // used to show that it comes from the object.
    EXPECT_EQ(t->field("leveltype")->get(info, engine::WriteContext{}), "Sequence");
}

// --- sound manager -------------------------------------------------------------------------

class SoundsTest : public StateTest {
  protected:
    // A clip with just a name and a length and no sound data. The name is what tests find again in
    // the recorded events, and the length is in seconds.
    std::shared_ptr<engine::AudioClip> clip(const std::string& name, float length = 0.25f) {
        auto c = std::make_shared<engine::AudioClip>();
        c->name = name;
        c->length = length;
        return c;
    }

    // The manager as its template lays it out: one child per source, the music one inactive.
    game::SoundsManager* makeManager(std::vector<std::string> tracks = {"music_home",
                                                                        "music_game"}) {
        // Deactivates the node before adding anything, so the manager's hooks first run when the
        // last lines of this function activate it with its sources and clips already in place.
        engine::Node* n = root("SoundsManager");
        n->setActive(false);  // settings first, hooks once it is shown
        auto* m = n->addComponent<game::SoundsManager>();
        // Looping doubles as the choice to start on its own: the music source plays when it
        // becomes active, while the effect sources wait to be told.
        auto add = [&](const char* name, bool loop, std::shared_ptr<engine::AudioClip> c) {
            engine::Node* child = n->addChild(name);
            auto* s = child->addComponent<engine::AudioSource>();
            s->loop = loop;
            s->playOnAwake = loop;
            s->clip = std::move(c);
            return s;
        };
        // The music and click sources get no clip here. The manager picks the track when it
        // starts, and the click source is shared by two sounds, so its clip is chosen at the time
        // of playing.
        m->backgroundSource = add("Music", true, nullptr);
        m->backgroundSource->node()->setActive(false);
        m->clickSource = add("Click", false, nullptr);
        m->completionSource = add("Completion", false, clip("completion", 2));
        m->StarSource = add("Star", false, clip("star"));
        m->PickSource = add("Pick", false, clip("pick"));
        m->DropSource = add("Drop", false, clip("drop"));
        // Thirty seconds is longer than any test runs a track, so none of them reaches the end of
        // a loop.
        for (auto& t : tracks) m->BgMusics.push_back(clip(t, 30));
        m->clickSoundAudioClip = clip("click");
        m->PanelSoundAudioClip = clip("panel");
        n->setActive(true);
        return m;
    }

    // Returns the sounds in the order they were played, counted since the engine started or the
    // recorder was last cleared. Tests that care about later sounds only have to clear it first.
    std::vector<Json> sounds() {
        std::vector<Json> out;
        for (auto& e : eng().recorder().events())
            if (e.kind == "sound") out.push_back(e.data);
        return out;
    }
};

TEST_F(SoundsTest, StartingPlaysTheTrackOfTheSceneAndAppliesTheSettings) {
    struct Case {
        const char* scene;
        const char* track;
    };
    for (Case c : {Case{"Home", "music_home"}, Case{"DiveriZevo", "music_game"},
                   Case{"Rotation", "music_game"}}) {
        SCOPED_TRACE(c.scene);
        // Each scene gets a fresh process, so the recorder is empty and the controller unset when
        // its manager is built. The scene has to be in place before the frame in which the manager
        // starts, as it decides the track.
        relaunch();
        eng().setScene(std::make_unique<engine::Scene>(c.scene));
        // The third track belongs to no scene: Home takes the first entry and the other two scenes
        // take the second.
        game::SoundsManager* m = makeManager({"music_home", "music_game", "never"});
        EXPECT_FALSE(game::SoundsManager::controller) << "set when it starts, not before";
        // The manager starts in this frame. It activates the music node, which the template left
        // inactive, and exactly one sound event is expected from that.
        frames(1);
        EXPECT_EQ(game::SoundsManager::controller.get(), m);
        ASSERT_TRUE(m->backgroundSource->node()->activeSelf());
        EXPECT_TRUE(m->backgroundSource->isPlaying());
        auto played = sounds();
        ASSERT_EQ(played.size(), 1u);
        EXPECT_EQ(played[0]["clip"], c.track);
        EXPECT_EQ(played[0]["source"], "SoundsManager/Music");
        EXPECT_EQ(played[0]["loop"], true);
        EXPECT_EQ(played[0]["muted"], false);
    }
}

// Choosing the track that is already playing does nothing, and holding the music only mutes it.
// Both keep the playing position, so no second sound event appears until a different track is
// chosen.
TEST_F(SoundsTest, TheSameTrackPlaysOnAndAHeldTrackComesBackWhereItGotTo) {
    eng().setScene(std::make_unique<engine::Scene>("DiveriZevo"));
    game::SoundsManager* m = makeManager();
    frames(1);
    seconds(2);
    double before = m->backgroundSource->time();
    m->playTrack(game::SoundsManager::kLevelTrack);  // the next level: the same track
    EXPECT_EQ(sounds().size(), 1u) << "not started again";

    // Another tune takes over: the track plays on silently, and is heard again where it got to.
    m->holdMusic(true);
    EXPECT_TRUE(m->backgroundSource->mute);
    seconds(1);
    m->holdMusic(false);
    EXPECT_FALSE(m->backgroundSource->mute);
    // One second passed while the track was held. The bound is 0.9 so that rounding to whole
    // frames does not make the test fail.
    EXPECT_GT(m->backgroundSource->time(), before + 0.9);
    EXPECT_EQ(sounds().size(), 1u);
    // Released with music switched off, it stays silent.
    m->holdMusic(true);
    // The setting changes while the music is held and nobody tells the manager. Releasing
    // therefore has to consult the stored setting instead of simply unmuting.
    GlobalValues::IsMusic(0);
    m->holdMusic(false);
    EXPECT_TRUE(m->backgroundSource->mute);

    m->playTrack(game::SoundsManager::kHomeTrack);
    ASSERT_EQ(sounds().size(), 2u);
    EXPECT_EQ(sounds().back()["clip"], "music_home");
}

TEST_F(SoundsTest, ShortTrackListsAreNeverReadPast) {
    game::SoundsManager* one = makeManager({"only"});
    frames(1);
    EXPECT_EQ(one->backgroundSource->clip->name, "only");

    // Ends the first manager's engine, so the pointer named one must not be used from here on.
    relaunch();
    engine::log::Capture log;
    // With an empty list there is no track to fall back on: the manager logs it and leaves the
    // source silent instead of indexing the list.
    game::SoundsManager* none = makeManager({});
    frames(1);
    EXPECT_TRUE(log.contains("has no BgMusics"));
    EXPECT_FALSE(none->backgroundSource->isPlaying());
}

TEST_F(SoundsTest, ATemplateThatLeftTheMusicActiveStillPlaysTheChosenTrack) {
    game::SoundsManager* m = makeManager({"chosen"});
    // The helper has already activated the manager, so it is switched off again to change the
    // music child before any frame runs.
    m->node()->setActive(false);
    m->backgroundSource->clip = clip("template track", 30);
    m->backgroundSource->node()->setActive(true);
    m->node()->setActive(true);  // plays the template's clip on enable
    frames(1);
    auto played = sounds();
    // Only the last event is checked, because the template's own clip may have been recorded
    // before the manager replaced it.
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back()["clip"], "chosen");
    EXPECT_TRUE(m->backgroundSource->isPlaying());
}

TEST_F(SoundsTest, MusicOffKeepsTheTrackRunningSilentlyUntilSwitchedBackOn) {
    // Stored before the manager exists, so the mute must be applied before the track is started.
    // If it came after, the recorded event would not be muted.
    GlobalValues::IsMusic(0);
    game::SoundsManager* m = makeManager();
    frames(1);
    auto played = sounds();
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0]["muted"], true) << "never heard, not even for a frame";
    EXPECT_TRUE(m->backgroundSource->isPlaying());
    EXPECT_FALSE(m->clickSource->mute) << "music governs the background source only";

    seconds(2);
    // Taken while the music is still muted. The check that it exceeds 1.5 shows that the track ran
    // on during the two silent seconds.
    double before = m->backgroundSource->time();
    GlobalValues::IsMusic(1 - GlobalValues::IsMusic());
    // Puts the stored setting onto the source. The position goes on from where it was, since the
    // source is unmuted and not played anew.
    m->music();
    EXPECT_FALSE(m->backgroundSource->mute);
    EXPECT_EQ(sounds().size(), 1u) << "unmuting does not restart the track";
    frames(1);
    EXPECT_GT(m->backgroundSource->time(), before);
    EXPECT_GT(before, 1.5);
}

TEST_F(SoundsTest, SoundOffSilencesEveryEffectButNotTheMusic) {
    GlobalValues::IsSound(0);
    game::SoundsManager* m = makeManager();
    frames(1);
    // Drops the start of the background track, so that the list below contains the effects alone.
    eng().recorder().clear();
    m->click();
    m->panelSound();
    m->completionSound();
    m->StarSound();
    m->PickSound();
    m->DropSound();
    auto played = sounds();
    std::vector<std::string> clips;
    // With sound off the effects are still played, each on a muted source, so they do appear in
    // the recording. The names are collected in the order of the calls above.
    for (auto& p : played) {
        clips.push_back(p["clip"]);
        EXPECT_EQ(p["muted"], true) << p.dump();
    }
    EXPECT_EQ(clips,
              (std::vector<std::string>{"click", "panel", "completion", "star", "pick", "drop"}));
    EXPECT_FALSE(m->backgroundSource->mute);

    GlobalValues::IsSound(1 - GlobalValues::IsSound());
    // Applies the switch, now back at 1, to the effect sources.
    m->sound();
    for (auto* s : {m->clickSource.get(), m->completionSource.get(), m->StarSource.get(),
                    m->PickSource.get(), m->DropSource.get()})
        EXPECT_FALSE(s->mute) << s->name();
}

// The panel sound lowers the volume of the source it shares with the click to 0.7, and a click
// does not raise it again. The three volumes are therefore 1, 0.7 and 0.7.
TEST_F(SoundsTest, APanelSoundLeavesLaterClicksAtSeventyPercent) {
    game::SoundsManager* m = makeManager();
    frames(1);
    eng().recorder().clear();
    m->click();
    m->panelSound();
    m->click();
    auto played = sounds();
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0]["clip"], "click");
    EXPECT_FLOAT_EQ(played[0]["volume"].get<float>(), 1.f);
    EXPECT_EQ(played[1]["clip"], "panel");
    EXPECT_FLOAT_EQ(played[1]["volume"].get<float>(), 0.7f);
    EXPECT_EQ(played[2]["clip"], "click");
    EXPECT_FLOAT_EQ(played[2]["volume"].get<float>(), 0.7f);
    EXPECT_EQ(played[2]["source"], "SoundsManager/Click") << "click and panel share one source";
}

TEST_F(SoundsTest, OperationsCallableByNameAndMissingSourcesAreLoggedOnce) {
    game::SoundsManager* m = makeManager();
    frames(1);
    struct Ctx : engine::ReadContext {
        engine::Node* findNode(std::string_view) override { return nullptr; }
    } ctx;
    auto& r = engine::registry();
    // The registry picks the overload by the arguments given: a list with one number sets the
    // volume, and null calls the version without arguments.
    r.call(*m, "music", Json::array({0}), ctx);  // the overload with a volume
    EXPECT_FLOAT_EQ(m->backgroundSource->volume, 0.f);
    r.call(*m, "music", nullptr, ctx);
    EXPECT_FALSE(m->backgroundSource->mute);
    eng().recorder().clear();
    r.call(*m, "StarSound", nullptr, ctx);
    ASSERT_EQ(sounds().size(), 1u);
    EXPECT_EQ(sounds()[0]["clip"], "star");

    // Destroying the child empties the manager's handle to it, so the later calls have to cope
    // with a source that is gone.
    m->PickSource->node()->destroy();
    frames(1);
    engine::log::Capture log;
    m->PickSound();
    m->PickSound();
    // Goes over the effect sources, so together with the two direct calls the missing one is met
    // three times, yet a single line is logged.
    m->sound();
    int lines = 0;
    // find() compared with npos gives true or false, which adds 1 or 0 to the count.
    for (auto& l : log.lines()) lines += l.text.find("has no PickSource") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

// --- level progress ---------------------------------------------------------------------------

TEST_F(StateTest, StarsEarnedFollowWrongDropsAndTheHint) {
    struct Case {
        const char* name;
        game::LevelResult result;
        int stars;
    };
    // The rows fit this rule: start at 3, take off 1 for one or two wrong drops or 2 for three and
    // more, take off 1 for the hint, and do not go below 1. Nine mistakes with the hint would come
    // to 0 and are raised to 1.
    const Case cases[] = {
        {"clean", {0, false}, 3},
        {"one wrong drop", {1, false}, 2},
        {"two wrong drops", {2, false}, 2},
        {"three wrong drops", {3, false}, 1},
        {"many wrong drops", {40, false}, 1},
        {"hint only", {0, true}, 2},
        {"hint and a mistake", {1, true}, 1},
        {"hint and many mistakes", {9, true}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::LevelProgress::starsFor(c.result), c.stars) << c.name;
}

TEST_F(StateTest, BestStarsAreKeptPerModelNumberAndReadBackInRange) {
    namespace LP = game::LevelProgress;
    const game::ModelNumber m{12};
    EXPECT_EQ(LP::stars(m), 0) << "not completed";
    LP::markCompleted(m);
    // A level with its completion flag but no star entry reads as 3 stars, so progress saved
    // without stars is not shown as a poor result.
    EXPECT_EQ(LP::stars(m), 3) << "completed before stars were kept";
    // Accepted although stars() has just given 3: the comparison is with a stored count, and none
    // is stored yet. After that only a higher result replaces the best, so 2 is taken once and
    // then both 2 and 1 are refused.
    EXPECT_TRUE(LP::recordStars(m, 1));
    EXPECT_EQ(store().getInt("LevelStars12", -1), 1);
    EXPECT_TRUE(LP::recordStars(m, 2));
    EXPECT_FALSE(LP::recordStars(m, 2));
    EXPECT_FALSE(LP::recordStars(m, 1));
    EXPECT_EQ(LP::stars(m), 2);
    EXPECT_EQ(store().getInt("LevelCompleted12", -1), 1) << "the completion flag is untouched";

    store().setInt("LevelStars12", 99);
    engine::log::Capture log;
    EXPECT_EQ(LP::stars(m), 3);
    EXPECT_FALSE(log.lines().empty());
    // A stored 99 is out of range and does not count as a best to beat, so even 1 star takes its
    // place.
    EXPECT_TRUE(LP::recordStars(m, 1)) << "a tampered best is replaced";
    EXPECT_EQ(LP::stars(m), 1);
    EXPECT_FALSE(LP::recordStars(game::ModelNumber{}, 3)) << "no model, nothing stored";
}

TEST_F(StateTest, TheNextUncompletedLevelKeepsTheSkipSearchRule) {
    namespace LP = game::LevelProgress;
    using P = game::CataloguePosition;
    const int n = LP::count();
    // The starting position counts too: if it is not completed, it is the answer itself.
    EXPECT_EQ(LP::nextUncompleted(P{5}), P{5});
    EXPECT_EQ(LP::nextUncompleted(P{n}), P{0}) << "one past the last is the first";
    store().setInt("LevelCompleted5", 1);
    store().setInt("LevelCompleted6", 2);  // a stray value counts as done only after the start
    // Position 5 holds 1 and is done, and 6 holds 2, which is passed over because the search is
    // already under way, so 7 is found. Starting at 6 instead gives 6, as the start is done only
    // when it holds exactly 1.
    EXPECT_EQ(LP::nextUncompleted(P{5}), P{7});
    EXPECT_EQ(LP::nextUncompleted(P{6}), P{6});
    for (int p = 0; p < n; ++p) store().setInt("LevelCompleted" + std::to_string(p), 1);
    store().setInt("LevelCompleted2", 0);
    // From n - 4 the search goes to the last position and on to 0, 1 and 2, the only one still
    // open.
    EXPECT_EQ(LP::nextUncompleted(P{n - 4}), P{2}) << "the search wraps to the earlier levels";
    store().setInt("LevelCompleted2", 1);
    // With all levels completed the search ends after one round and gives no position instead of
    // looping.
    EXPECT_EQ(LP::nextUncompleted(P{n - 4}), std::nullopt);

    // The position is wrapped before it is stored, so the store itself holds n - 1 and not -1.
    LP::setCurrent(P{-1});
    EXPECT_EQ(LP::current(), P{n - 1});
    EXPECT_EQ(store().getInt("RuduviZivur", -1), n - 1);
    EXPECT_EQ(LP::modelAt(P{7}), game::ModelNumber{7});
}

TEST_F(StateTest, MovingOnAfterACompletionOrASkip) {
    namespace LP = game::LevelProgress;
    using P = game::CataloguePosition;
    struct Case {
        const char* name;
        bool skip;
        bool picked;            // a level picked from the grid
        int pick, current;      // CurLevelSelected, "RuduviZivur" before
        std::vector<int> done;  // completed positions
        int pickAfter, currentAfter;
    };
    const int last = LP::count() - 1;
    // When playing in order, completing a level moves on by one, while skipping searches for an
    // uncompleted level. For a picked level the pick moves on by one, and the current level
    // changes only if that new pick lies after it. With pick 6, current 3 and level 7 done,
    // completion leaves the current level at 3, but a skip searches on from 7 and makes it 8.
    const Case cases[] = {
        {"in order: the next", false, false, 0, 4, {4}, 0, 5},
        {"in order: the next even when completed", false, false, 0, 4, {4, 5}, 0, 5},
        {"in order: past the last comes the first", false, false, 0, last, {}, 0, 0},
        {"picked: the pick moves on, the current level follows it when later",
         false,
         true,
         6,
         3,
         {6},
         7,
         7},
        {"picked: not when that level is completed", false, true, 6, 3, {6, 7}, 7, 3},
        {"picked: not when it lies before the current level", false, true, 1, 3, {1}, 2, 3},
        {"picked: the last pick wraps to the first", false, true, last, 3, {}, 0, 3},
        {"skip in order: the first still to play from the next", true, false, 0, 4, {5, 6}, 0, 7},
        {"skip in order: wraps round", true, false, 0, last, {0}, 0, 1},
        {"skip picked after the current level", true, true, 6, 3, {7}, 7, 8},
        {"skip picked before the current level", true, true, 1, 3, {}, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the flags left by the row before, so that each row starts with just its own
        // completed levels.
        for (int p = 0; p <= last; ++p) store().setInt("LevelCompleted" + std::to_string(p), 0);
        for (int p : c.done) store().setInt("LevelCompleted" + std::to_string(p), 1);
        GlobalValues::isLevelSelected = c.picked;
        GlobalValues::CurLevelSelected = c.pick;
        LP::setCurrent(P{c.current});
        c.skip ? LP::afterSkip() : LP::afterCompletion();
        EXPECT_EQ(GlobalValues::CurLevelSelected, c.pickAfter);
        EXPECT_EQ(LP::current(), P{c.currentAfter});
    }
    // Every level completed: a skip leaves the current level where it is.
    for (int p = 0; p <= last; ++p) store().setInt("LevelCompleted" + std::to_string(p), 1);
    // The last row of the table left a picked level behind, so the flag is put back to test
    // playing in order.
    GlobalValues::isLevelSelected = false;
    LP::setCurrent(P{9});
    LP::afterSkip();
    EXPECT_EQ(LP::current(), P{9});
}

}  // namespace
