// The preference store's hook after a stored write: the web build copies the file on to the
// browser's storage there, so it must run for every write that reached the file, and only then.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/store/preference_store.h"

namespace {

namespace fs = std::filesystem;

class StoredHookTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("neatly-stored-hook-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_F(StoredHookTest, RunsOnceForEachWriteThatReachedTheFile) {
    int stored = 0;
    {
        engine::PreferenceStore store(dir_ / "prefs.db");
        store.setOnStored([&] {
            // The file already holds the change when the hook runs.
            engine::PreferenceStore reader(dir_ / "prefs.db");
            EXPECT_EQ(reader.entries().size(), store.entries().size());
            ++stored;
        });
        EXPECT_TRUE(store.setInt("LittleTutorial", 1));
        EXPECT_TRUE(store.setFloat("ScrollPosition", 0.5f));
        EXPECT_TRUE(store.setString("Name", "tidy"));
        EXPECT_TRUE(store.deleteKey("Name"));
        EXPECT_EQ(stored, 4);
        EXPECT_TRUE(store.saveNow());  // nothing waiting: nothing new to copy
        EXPECT_TRUE(store.deleteAll());
        EXPECT_EQ(stored, 5);
    }
}

TEST_F(StoredHookTest, DoesNotRunForAWriteKeptInMemoryOnly) {
    std::ofstream(dir_ / "plain file") << "not a folder";
    engine::log::Capture capture;
    engine::PreferenceStore store(dir_ / "plain file" / "prefs.db");
    int stored = 0;
    store.setOnStored([&] { ++stored; });
    EXPECT_FALSE(store.setInt("LittleTutorial", 1));
    EXPECT_EQ(store.getInt("LittleTutorial"), 1);
    EXPECT_EQ(stored, 0);
}

}  // namespace
