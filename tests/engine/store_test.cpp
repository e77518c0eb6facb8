/*
 * Exercises PreferenceStore against real SQLite files on disk. The StoreTest fixture gives a test
 * its own temporary folder; the usual path is to write through one store, close it by leaving a
 * block, then open a second store on the same path and compare values, files and captured log
 * lines. Damage, foreign tables, locks and unwritable places are prepared with plain file and SQL
 * helpers before the store opens. Full disks, racing processes and kills need a process of their
 * own, so Writer spawns one and reads its standard output line by line. runKillLoop builds on
 * Writer to check that acknowledged writes survive SIGKILL.
 */
#include "engine/store/preference_store.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "store_writer/sequence.h"

// posix_spawn takes the environment as an argument instead of inheriting it by itself, so Writer
// passes this on to the child.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using engine::LogLevel;
using engine::PreferenceStore;
using Entry = PreferenceStore::Entry;
using Type = Entry::Type;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string, not an
// error, because the stream iterator is then at its end from the start.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. Writing no bytes still creates the file, which the empty-store
// case and the ".go" signal file rely on.
void writeFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The same seed gives the same bytes on every run, so a failing damage case can be repeated.
// Callers use a different seed for each blob, which keeps two blobs from being equal when contents
// are compared.
std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out) c = static_cast<char>(rng() & 0xff);
    return out;
}

// Files in `dir` whose name contains `fragment`.
std::vector<fs::path> filesLike(const fs::path& dir, std::string_view fragment) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().find(fragment) != std::string::npos)
            out.push_back(e.path());
    // Directory iteration has no defined order; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// The set-aside copies of a store file, without their -wal/-shm companions.
std::vector<fs::path> asideCopies(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& p : filesLike(dir, ".damaged-")) {
        const std::string name = p.string();
        // SQLite names its companion files by adding a suffix to the database name, so a suffix
        // test is enough to tell a copy from its companions.
        if (!name.ends_with("-wal") && !name.ends_with("-shm") && !name.ends_with("-journal"))
            out.push_back(p);
    }
    return out;
}

// Runs SQL on a database file with a connection of its own, as a hand edit would.
void rawSql(const fs::path& file, const std::string& sql) {
    // ASSERT macros return from this function only, so a failure here is recorded but the calling
    // test goes on.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message is copied before sqlite3_free releases it, and the connection is closed before
    // the result is asserted, so a failed statement leaves no open handle holding a lock on the
    // file.
    std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Counts one level only, which lets a test allow warnings while ruling out errors, or the reverse.
int countLines(const engine::log::Capture& capture, LogLevel level) {
    return static_cast<int>(std::count_if(capture.lines().begin(), capture.lines().end(),
                                          [&](const auto& l) { return l.level == level; }));
}

// All fragments must occur in one and the same line of the given level, in any order. Fragments
// spread over two lines do not count, so a test can demand that the message about a failure also
// names the file.
bool logged(const engine::log::Capture& capture, LogLevel level,
            std::initializer_list<std::string> fragments) {
    for (const auto& line : capture.lines()) {
        if (line.level != level) continue;
        bool all = true;
        for (const auto& f : fragments) all = all && line.text.find(f) != std::string::npos;
        if (all) return true;
    }
    return false;
}

// The braces fill key, type, integer, float and string in that order. The fields that do not
// belong to the type are left zero or empty, and put and expectStored do not read them.
Entry intEntry(std::string key, int v) {
    return {std::move(key), Type::Int, v, 0, {}};
}
Entry floatEntry(std::string key, float v) {
    return {std::move(key), Type::Float, 0, v, {}};
}
Entry stringEntry(std::string key, std::string v) {
    return {std::move(key), Type::String, 0, 0, std::move(v)};
}

// Writes through the public setter that matches the entry's type and ignores its result; callers
// check the outcome with expectStored.
void put(PreferenceStore& store, const Entry& e) {
    switch (e.type) {
        case Type::Int:
            store.setInt(e.key, static_cast<int>(e.i));
            break;
        case Type::Float:
            store.setFloat(e.key, static_cast<float>(e.f));
            break;
        case Type::String:
            store.setString(e.key, e.s);
            break;
    }
}

// Comparing bytes tells -0.f from 0.f, which == would call equal. NaN needs its own clause because
// two NaNs may differ in their bits and never compare equal.
bool sameFloat(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b));
}

// Checks `e` reads back with its own type and gives the fallback through the other two.
void expectStored(const PreferenceStore& store, const Entry& e) {
    SCOPED_TRACE("key of " + std::to_string(e.key.size()) + " bytes: " + e.key.substr(0, 40));
    EXPECT_TRUE(store.hasKey(e.key));
    // None of the entries passed in holds one of these values, so a fallback cannot be mistaken
    // for a stored value of the right type.
    const int intFallback = -12345;
    const float floatFallback = -0.5f;
    const std::string stringFallback = "fallback";
    EXPECT_EQ(store.getInt(e.key, intFallback), e.type == Type::Int ? e.i : intFallback);
    EXPECT_TRUE(sameFloat(store.getFloat(e.key, floatFallback),
                          e.type == Type::Float ? static_cast<float>(e.f) : floatFallback));
    EXPECT_EQ(store.getString(e.key, stringFallback),
              e.type == Type::String ? e.s : stringFallback);
}

// Gives each test an empty folder and removes it afterwards. Stores declared in a test body are
// destroyed before TearDown runs, so their files are closed by the time the folder goes.
class StoreTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running side by side apart, and the counter separates
        // the tests within one process.
        static std::atomic<int> counter{0};
        dir_ = fs::temp_directory_path() /
               ("neatly-store-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        // A process id can be used again, so a folder left behind by an earlier run may have the
        // same name.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not fail a test that passed.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path db() const { return dir_ / "prefs.db"; }

    fs::path dir_;
};

// ---- values ------------------------------------------------------------------------------------

TEST_F(StoreTest, ValuesOfEveryTypeSurviveReopening) {
    // Covers the limits of each type, bytes that end a C string, text that would be SQL if pasted
    // into a statement, and placeholder text. The keys are all distinct, since the list of stored
    // keys is later compared with them one for one.
    const std::vector<Entry> cases = {
        intEntry("IsSoundOn", 1),
        intEntry("min", INT_MIN),
        intEntry("max", INT_MAX),
        floatEntry("ScrollPosition", 0.37f),
        floatEntry("negative zero", -0.f),
        floatEntry("smallest", FLT_TRUE_MIN),
        floatEntry("largest", -FLT_MAX),
        floatEntry("infinity", INFINITY),
        floatEntry("not a number", NAN),
        stringEntry("empty", ""),
        stringEntry("unicode value", "Привет, 世界 ✓"),
        stringEntry("nul inside", std::string("a\0b", 3)),
        stringEntry("long", std::string(200000, 'z')),
        intEntry("it's \"quoted\"", 7),
        intEntry(" spaces  around ", 8),
        floatEntry("清理 ✓ ü", 9.5f),
        stringEntry("", "empty key"),
        stringEntry("'); DROP TABLE preferences; --", "still here"),
        intEntry(std::string("nul\0key", 7), 10),
        intEntry("nul", 11),  // must not collide with the key above
        stringEntry("line\nbreak\ttab", "x"),
        stringEntry("%s %d ?1 :name", "placeholders"),
    };
    {
        PreferenceStore store(db());
        ASSERT_TRUE(store.isPersistent());
        for (const Entry& e : cases) put(store, e);
        // Checked once in the store that wrote the values and again after reopening. Only the
        // second pass shows that they came from the file.
        for (const Entry& e : cases) expectStored(store, e);
        EXPECT_FALSE(store.hasUnsavedChanges());
    }
    // Declared before the store so that it also catches what the constructor logs. Opening a
    // healthy file must log nothing at all.
    engine::log::Capture capture;
    PreferenceStore store(db());
    EXPECT_TRUE(capture.lines().empty());
    for (const Entry& e : cases) expectStored(store, e);

    // entries() must come back ordered by key, byte by byte. The empty key comes first, "nul"
    // comes before "nul\0key" because it is a prefix of it, and the key starting with a Chinese
    // character comes after the ASCII ones.
    std::vector<std::string> expectedKeys;
    for (const Entry& e : cases) expectedKeys.push_back(e.key);
    std::sort(expectedKeys.begin(), expectedKeys.end());
    std::vector<std::string> keys;
    for (const Entry& e : store.entries()) keys.push_back(e.key);
    EXPECT_EQ(keys, expectedKeys);
}

TEST_F(StoreTest, MissingKeysAndOtherTypesReadTheFallback) {
    {
        PreferenceStore store(db());
        store.setInt("i", 5);
        store.setFloat("f", 2.5f);
        store.setString("s", "7");  // text that looks like a number is still text
    }
    PreferenceStore store(db());
    // Reading through another type gives the fallback and converts nothing: the integer 5 is not
    // offered as 5.0 or "5", and the string "7" is not parsed into a number.
    EXPECT_EQ(store.getInt("i", 1), 5);
    EXPECT_EQ(store.getFloat("i", -1.f), -1.f);
    EXPECT_EQ(store.getString("i", "fb"), "fb");
    EXPECT_EQ(store.getInt("f", -1), -1);
    EXPECT_EQ(store.getString("f", "fb"), "fb");
    EXPECT_EQ(store.getInt("s", -1), -1);
    EXPECT_EQ(store.getFloat("s", -1.f), -1.f);
    EXPECT_EQ(store.getInt("missing", 42), 42);
    EXPECT_EQ(store.getFloat("missing", 4.5f), 4.5f);
    EXPECT_EQ(store.getString("missing", "fb"), "fb");
    EXPECT_EQ(store.getInt("missing"), 0);
    EXPECT_EQ(store.getString("missing"), "");
    EXPECT_FALSE(store.hasKey("missing"));
    // Keys are case sensitive: "i" was written, "I" was not.
    EXPECT_FALSE(store.hasKey("I"));
}

TEST_F(StoreTest, WritingAKeyReplacesItsValueAndType) {
    // Goes through all three types and back to int, so each step after the first changes the type
    // of an existing key. A single entry after each step shows that the old row was replaced and
    // not joined by a second one.
    const std::vector<Entry> steps = {intEntry("k", 1), stringEntry("k", "one"),
                                      floatEntry("k", 1.5f), intEntry("k", 2)};
    for (const Entry& e : steps) {
        {
            PreferenceStore store(db());
            put(store, e);
            expectStored(store, e);
        }
        PreferenceStore store(db());
        expectStored(store, e);
        ASSERT_EQ(store.entries().size(), 1u);
        EXPECT_EQ(store.entries()[0].type, e.type);
    }
}

TEST_F(StoreTest, DeletedKeysStayDeleted) {
    {
        PreferenceStore store(db());
        store.setInt("a", 1);
        store.setFloat("b", 2.f);
        store.setString("c", "3");
        store.deleteKey("b");
        // Deleting a key that does not exist must be harmless to the others.
        store.deleteKey("never written");
        EXPECT_FALSE(store.hasKey("b"));
    }
    {
        PreferenceStore store(db());
        EXPECT_FALSE(store.hasKey("b"));
        EXPECT_EQ(store.getFloat("b", -1.f), -1.f);
        EXPECT_EQ(store.getInt("a"), 1);
        EXPECT_EQ(store.getString("c"), "3");
        store.deleteAll();
        EXPECT_TRUE(store.entries().empty());
    }
    {
        // The emptiness has to hold in the file as well as in memory, and a cleared store must
        // still accept new keys.
        PreferenceStore store(db());
        EXPECT_TRUE(store.entries().empty());
        store.setInt("after", 4);
    }
    PreferenceStore store(db());
    ASSERT_EQ(store.entries().size(), 1u);
    EXPECT_EQ(store.getInt("after"), 4);
}

TEST_F(StoreTest, WritesReachTheFileBeforeTheStoreCloses) {
    // This store stays open for the whole test, so the value found below cannot have been written
    // by its destructor.
    PreferenceStore store(db());
    store.setInt("RuduviZivur", 12);
    sqlite3* other = nullptr;
    // A separate connection sees only committed data, so finding the row proves that the write was
    // committed when setInt returned.
    ASSERT_EQ(sqlite3_open_v2(db().c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM preferences WHERE key = 'RuduviZivur'",
                                 -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 12);
    sqlite3_finalize(stmt);
    sqlite3_close(other);
}

// ---- opening -----------------------------------------------------------------------------------

TEST_F(StoreTest, CreatesMissingFoldersAndAcceptsAnEmptyFile) {
    struct Case {
        const char* name;
        fs::path file;
        std::function<void(const fs::path&)> prepare;
    };
    // The first case prepares nothing, which leaves the creation of both parent folders to the
    // store. An empty file must count as a new database and not as a damaged one.
    const std::vector<Case> cases = {
        {"missing folders", dir_ / "a" / "b c" / "prefs.db", [](const fs::path&) {}},
        {"empty file", dir_ / "empty.db", [](const fs::path& f) { writeFile(f, ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prepare(c.file);
        {
            engine::log::Capture capture;
            PreferenceStore store(c.file);
            EXPECT_TRUE(store.isPersistent());
            EXPECT_EQ(countLines(capture, LogLevel::Warning), 0);
            EXPECT_EQ(countLines(capture, LogLevel::Error), 0);
            store.setInt("x", 3);
        }
        PreferenceStore store(c.file);
        EXPECT_EQ(store.getInt("x"), 3);
    }
    // Neither case may be taken for damage, so nothing has been set aside.
    EXPECT_TRUE(filesLike(dir_, "damaged").empty());
}

// A real store file with enough rows to span many pages.
std::string realDatabase(const fs::path& scratch) {
    {
        // The inner block closes the store before the file is read, so the bytes are those of a
        // finished database. 300 rows of 200 bytes are 60,000 bytes of values alone, more than 14
        // pages of 4096 bytes.
        PreferenceStore store(scratch);
        for (int i = 0; i < 300; ++i)
            store.setString("key" + std::to_string(i), std::string(200, 'a' + i % 26));
    }
    return readFile(scratch);
}

// Builds a valid SQLite file that the store did not create, for the cases where the file is sound
// but the tables are not the store's.
std::string databaseFrom(const fs::path& scratch, const std::string& sql) {
    rawSql(scratch, sql);
    return readFile(scratch);
}

TEST_F(StoreTest, ADamagedFileIsSetAsideAndAnEmptyStoreTakesItsPlace) {
    struct Case {
        const char* name;
        // Returns the bytes to plant as the store file. `scratch` is a path the case may use to
        // build a real database first; its name has no ".damaged-" in it, so it is not counted
        // among the copies.
        std::function<std::string(const fs::path& scratch)> bytes;
    };
    const std::vector<Case> cases = {
        {"garbage", [](const fs::path&) { return randomBytes(8192, 1); }},
        {"a few garbage bytes", [](const fs::path&) { return randomBytes(37, 2); }},
        {"text", [](const fs::path&) { return std::string("LevelCompleted7=1\n"); }},
        {"truncated database",
         [](const fs::path& s) {
             // Keeps an intact beginning, so the file still looks like a database until the
             // missing pages matter.
             std::string b = realDatabase(s);
             return b.substr(0, b.size() / 2);
         }},
        {"database cut inside its first page",
         [](const fs::path& s) { return realDatabase(s).substr(0, 1000); }},
        {"header then garbage",
         [](const fs::path& s) {
             // An SQLite header is 100 bytes long. It survives here while everything behind it is
             // noise, so checking the header alone would not reveal the damage.
             std::string b = realDatabase(s);
             return b.substr(0, 100) + randomBytes(b.size() - 100, 3);
         }},
        {"pages overwritten",
         [](const fs::path& s) {
             std::string b = realDatabase(s);
             // Overwrites bytes 4096 to 16383 and keeps the file's length. With pages of 4096
             // bytes the first page stays whole, so the damage lies only in the pages behind it.
             const std::string noise = randomBytes(4096 * 3, 4);
             return b.replace(4096, noise.size(), noise);
         }},
        {"another program's database",
         [](const fs::path& s) { return databaseFrom(s, "CREATE TABLE scores(name, points)"); }},
        {"table of the wrong shape",
         [](const fs::path& s) {
             // The table has the expected name but other columns, so finding a table called
             // preferences is not enough to accept the file.
             return databaseFrom(s,
                                 "CREATE TABLE preferences(name TEXT, number INTEGER);"
                                 "INSERT INTO preferences VALUES('a', 1)");
         }},
        {"table without its key",
         [](const fs::path& s) {
             // The columns have the right names, but nothing makes `key` unique. Such a table must
             // be refused too, as a key could then have several rows.
             return databaseFrom(s, "CREATE TABLE preferences(key TEXT, type TEXT, value)");
         }},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A folder for each case keeps the count of set-aside copies to that case's own.
        const fs::path folder = dir_ / ("case" + std::to_string(n++));
        fs::create_directories(folder);
        const fs::path file = folder / "prefs.db";
        const std::string bytes = c.bytes(folder / "scratch.db");
        writeFile(file, bytes);
        {
            engine::log::Capture capture;
            PreferenceStore store(file);
            EXPECT_TRUE(store.isPersistent());
            EXPECT_TRUE(store.entries().empty());
            const auto aside = asideCopies(folder);
            ASSERT_EQ(aside.size(), 1u);
            // Comparing inside EXPECT_TRUE keeps a failure from printing kilobytes of binary data,
            // which EXPECT_EQ would do.
            EXPECT_TRUE(readFile(aside[0]) == bytes) << "the set-aside copy differs";
            EXPECT_TRUE(
                logged(capture, LogLevel::Warning, {file.string(), aside[0].filename().string()}));
            store.setInt("fresh", 1);
        }
        // The replacement must be a healthy store: the second opening logs nothing, finds the new
        // value and sets nothing more aside.
        engine::log::Capture capture;
        PreferenceStore store(file);
        EXPECT_EQ(store.getInt("fresh"), 1);
        EXPECT_TRUE(capture.lines().empty());
        EXPECT_EQ(asideCopies(folder).size(), 1u);
    }
}

TEST_F(StoreTest, SettingAsideKeepsCompanionsAndEarlierCopies) {
    // Three different blobs, so a companion file stored under the wrong name would show up as a
    // difference in contents.
    const std::string first = randomBytes(5000, 5);
    const std::string wal = randomBytes(3000, 6);
    const std::string shm = randomBytes(32768, 7);
    writeFile(db(), first);
    writeFile(dir_ / "prefs.db-wal", wal);
    writeFile(dir_ / "prefs.db-shm", shm);
    { PreferenceStore store(db()); }
    // The companions have to follow the main file under its new name. Left behind, a log belonging
    // to the old database would sit beside the new one.
    auto aside = asideCopies(dir_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(readFile(aside[0]) == first) << "the set-aside copy differs";
    EXPECT_TRUE(readFile(aside[0].string() + "-wal") == wal) << "the set-aside log differs";
    EXPECT_TRUE(fs::exists(aside[0].string() + "-shm"));

    // Damaged again within the same second: the first copy must not be overwritten.
    const std::string second = randomBytes(6000, 8);
    writeFile(db(), second);
    {
        PreferenceStore store(db());
        EXPECT_TRUE(store.isPersistent());
    }
    // Compares contents without regard to order, since the test makes no assumption about how the
    // two copies are named relative to each other.
    std::vector<std::string> contents;
    for (const auto& p : asideCopies(dir_)) contents.push_back(readFile(p));
    ASSERT_EQ(contents.size(), 2u);
    EXPECT_TRUE(std::find(contents.begin(), contents.end(), first) != contents.end());
    EXPECT_TRUE(std::find(contents.begin(), contents.end(), second) != contents.end());
}

TEST_F(StoreTest, HandEditedRowsOutOfRangeAreIgnored) {
    {
        PreferenceStore store(db());
        store.setInt("good", 1);
    }
    // Each row breaks one rule: 1099511627776 is 2^40 and does not fit an int, 1e300 is beyond the
    // largest float, 'bogus' is no known type, and the others hold a value of a different kind
    // than their type column says.
    rawSql(db(),
           "INSERT INTO preferences VALUES"
           "('big', 'int', 1099511627776), ('text int', 'int', 'abc'), ('real int', 'int', 2.5),"
           "('weird', 'bogus', 1), ('huge float', 'float', 1e300), ('blob float', 'float', x'00'),"
           "('number string', 'string', 5)");
    const std::vector<std::string> tampered = {"big",        "text int",   "real int",     "weird",
                                               "huge float", "blob float", "number string"};
    {
        engine::log::Capture capture;
        PreferenceStore store(db());
        EXPECT_TRUE(store.isPersistent());
        EXPECT_EQ(store.getInt("good"), 1);
        // One warning for each bad row; the good row beside them is still read.
        EXPECT_EQ(countLines(capture, LogLevel::Warning), static_cast<int>(tampered.size()));
        for (const auto& key : tampered) {
            SCOPED_TRACE(key);
            EXPECT_FALSE(store.hasKey(key));
            EXPECT_EQ(store.getInt(key, -1), -1);
            EXPECT_EQ(store.getFloat(key, -1.f), -1.f);
            EXPECT_EQ(store.getString(key, "fb"), "fb");
            EXPECT_TRUE(logged(capture, LogLevel::Warning, {db().string(), '"' + key + '"'}));
        }
        // Writing or deleting a key whose row was ignored must still reach that row in the file.
        // Two of the seven are repaired this way, so the next opening warns about five.
        store.setInt("big", 3);
        store.deleteKey("weird");
    }
    engine::log::Capture capture;
    PreferenceStore store(db());
    EXPECT_EQ(store.getInt("big"), 3);
    EXPECT_EQ(countLines(capture, LogLevel::Warning), static_cast<int>(tampered.size()) - 2);
    // Bad rows are skipped one by one; they are no reason to set the whole file aside.
    EXPECT_TRUE(filesLike(dir_, "damaged").empty());
}

TEST_F(StoreTest, AnUnusableLocationWorksInMemory) {
    struct Case {
        const char* name;
        fs::path file;
    };
    // These contents are compared at the end, to show that a store that cannot use a location does
    // not alter what is there.
    writeFile(dir_ / "plain file", "keep me");
    fs::create_directories(dir_ / "a folder");
    writeFile(dir_ / "a folder" / "inside", "keep me too");
    std::vector<Case> cases = {
        {"under a plain file", dir_ / "plain file" / "prefs.db"},
        {"a folder in its place", dir_ / "a folder"},
        {"a named pipe in its place", dir_ / "pipe"},
        {"a link to a named pipe", dir_ / "link to pipe"},
        {"a named pipe in place of its log", dir_ / "logged" / "prefs.db"},
        {"a device in its place", "/dev/null"},
    };
    // Opening any of these would wait for a writer for ever.
    ASSERT_EQ(::mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    fs::create_symlink(dir_ / "pipe", dir_ / "link to pipe");
    fs::create_directories(dir_ / "logged");
    ASSERT_EQ(::mkfifo((dir_ / "logged" / "prefs.db-wal").c_str(), 0600), 0);
    // Root is not held back by permission bits, so this case would open normally and is added only
    // for other users.
    if (::geteuid() != 0) {
        fs::create_directories(dir_ / "locked");
        fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({"a folder without write access", dir_ / "locked" / "prefs.db"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::log::Capture capture;
        PreferenceStore store(c.file);
        EXPECT_FALSE(store.isPersistent());
        EXPECT_TRUE(logged(capture, LogLevel::Error, {c.file.string()}));
        // Being in memory only is not in itself an unsaved change; the flag turns true with the
        // writes below and then stays so, as there is nowhere to store them.
        EXPECT_FALSE(store.hasUnsavedChanges());
        store.setInt("IsSoundOn", 0);
        store.setString("s", "text");
        store.setFloat("f", 0.5f);
        store.deleteKey("f");
        EXPECT_EQ(store.getInt("IsSoundOn", 1), 0);
        EXPECT_EQ(store.getString("s"), "text");
        EXPECT_FALSE(store.hasKey("f"));
        EXPECT_TRUE(store.hasUnsavedChanges());
        EXPECT_EQ(countLines(capture, LogLevel::Error), 1);  // once, not once a write
    }
    if (fs::exists(dir_ / "locked")) fs::permissions(dir_ / "locked", fs::perms::owner_all);
    EXPECT_EQ(readFile(dir_ / "plain file"), "keep me");
    EXPECT_EQ(readFile(dir_ / "a folder" / "inside"), "keep me too");
    EXPECT_TRUE(filesLike(dir_, "damaged").empty());
}

// Makes a file unwritable even for root (immutable flag) and undoes it on destruction.
class ReadOnlyFile {
  public:
    // Ordinary users are stopped by the mode bits; a folder gets 0555 and not 0444 because it
    // needs the execute bits to be entered. ok() is false where neither way works, for example on
    // a file system without the immutable flag, and the tests then skip.
    explicit ReadOnlyFile(const fs::path& file) : file_(file) {
        if (::geteuid() != 0) {
            ok_ = ::chmod(file.c_str(), fs::is_directory(file) ? 0555 : 0444) == 0;
            return;
        }
        // Mode bits do not stop root, so only the immutable flag can do it here.
        immutable_ = setFlag(true);
        ok_ = immutable_;
    }
    // The flag has to go first, because the mode of an immutable file cannot be changed. The modes
    // set afterwards are fixed ones, not those found at the start, and are what lets the folder be
    // cleaned up.
    ~ReadOnlyFile() {
        if (immutable_) setFlag(false);
        ::chmod(file_.c_str(), fs::is_directory(file_) ? 0755 : 0644);
    }
    bool ok() const { return ok_; }

  private:
    // Reads the current flags and changes only the immutable bit, so other flags on the file are
    // kept. Opening for reading is enough for these calls and works on folders and on files that
    // are already immutable.
    bool setFlag(bool on) {
        int fd = ::open(file_.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }
    fs::path file_;
    // True only if the constructor set the flag, so the destructor does not try to clear one it
    // did not set.
    bool immutable_ = false;
    bool ok_ = false;
};

TEST_F(StoreTest, AReadOnlyFileIsReadAndLeftAlone) {
    {
        PreferenceStore store(db());
        store.setInt("RuduviZivur", 5);
    }
    const std::string before = readFile(db());
    // Created after the first store has closed and before the next one opens, so the lock outlasts
    // the store under test. It is undone when the test body ends, before TearDown removes the
    // folder.
    ReadOnlyFile lock(db());
    if (!lock.ok()) GTEST_SKIP() << "cannot make a file read-only here";
    {
        engine::log::Capture capture;
        PreferenceStore store(db());
        EXPECT_FALSE(store.isPersistent());
        EXPECT_EQ(store.getInt("RuduviZivur"), 5);
        EXPECT_TRUE(logged(capture, LogLevel::Warning, {db().string(), "read-only"}));
        // The new value is served from memory for as long as the store lives, while the bytes on
        // disk must stay as they were.
        store.setInt("RuduviZivur", 6);
        EXPECT_EQ(store.getInt("RuduviZivur"), 6);
    }
    EXPECT_TRUE(readFile(db()) == before) << "the read-only file changed";
    EXPECT_TRUE(filesLike(dir_, "damaged").empty());
}

TEST_F(StoreTest, AReadOnlyFolderStillReadsTheStoredProgress) {
    {
        PreferenceStore store(db());
        store.setInt("LevelStars/3", 2);
        store.setString("Language", "de");
    }
    // A log left behind could hold the newest values outside the main file, and `before` would
    // then not cover all that is stored.
    ASSERT_FALSE(fs::exists(db().string() + "-wal")) << "the store did not close cleanly";
    const std::string before = readFile(db());
    {
        // Declared first in the block so that it is destroyed last: the store closes while the
        // folder is still read-only, which also tests its closing.
        ReadOnlyFile lock(dir_);
        if (!lock.ok()) GTEST_SKIP() << "cannot make a folder read-only here";
        engine::log::Capture capture;
        PreferenceStore store(db());
        EXPECT_FALSE(store.isPersistent());
        EXPECT_EQ(store.getInt("LevelStars/3"), 2);
        EXPECT_EQ(store.getString("Language"), "de");
        // The result says whether the write was stored, not whether the value was taken: it is
        // false here, yet the next line reads the value back.
        EXPECT_FALSE(store.setInt("LevelStars/4", 1)) << "a write that cannot be kept was acked";
        EXPECT_EQ(store.getInt("LevelStars/4"), 1);
        store.setInt("LevelStars/5", 3);
        EXPECT_EQ(countLines(capture, LogLevel::Warning), 1);  // said once, not once a write
        EXPECT_TRUE(logged(capture, LogLevel::Warning, {db().string(), "will not be kept"}));
        EXPECT_EQ(countLines(capture, LogLevel::Error), 0);
    }
    EXPECT_TRUE(readFile(db()) == before) << "the store changed";
    EXPECT_TRUE(filesLike(dir_, "damaged").empty());
}

// Another process holding the write lock past the busy timeout refuses a write; the change
// is stored once the lock is gone, without another write.
TEST_F(StoreTest, AChangeRefusedByALockIsStoredWhenTheLockGoes) {
    // Lives through the whole test, since it has to hold both the error from the refusal and the
    // later line saying that the change was stored.
    engine::log::Capture capture;
    PreferenceStore store(db());
    store.setInt("a", 1);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db().c_str(), &other), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once without changing a row, so the store's next
    // write finds the database busy until the COMMIT below.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(store.setInt("a", 2));
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_TRUE(logged(capture, LogLevel::Error, {db().string(), "\"a\""}));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // No setter is called again, so the 2 read back at the end must come from the change the store
    // kept after the refusal.
    EXPECT_TRUE(store.saveNow());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_TRUE(logged(capture, LogLevel::Info, {db().string(), "stored now"}));
    // Opened while the first store is still alive, so the value is read from the file and does not
    // depend on a clean close.
    PreferenceStore again(db());
    EXPECT_EQ(again.getInt("a"), 2);
}

// ---- a helper process
// -----------------------------------------------------------------------------

class Writer {
  public:
    // Starts `program` with its standard output connected to a pipe. O_CLOEXEC closes both pipe
    // ends in the child when it starts, while the copy made on its standard output stays open.
    // Writers started later do not inherit them either; otherwise one could hold another's pipe
    // open and delay its end of file. If the pipe cannot be made, started() stays false.
    explicit Writer(const std::vector<std::string>& args,
                    const std::string& program = NEATLY_STORE_WRITER) {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<std::string> all = {program};
        all.insert(all.end(), args.begin(), args.end());
        // The pointers lead into the strings of `all`, which must not change before the spawn.
        // posix_spawn expects a null pointer after the last argument.
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        // The parent's own write end is closed right after this. Were it kept, the pipe would
        // never report its end, and readToEnd would not return.
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out_ = fds[0];
    }
    // Kills and reaps a process that is still running, so a test that stops early leaves neither a
    // running writer nor a zombie. After wait() pid_ is -1 and this step is skipped.
    ~Writer() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            wait();
        }
        if (out_ >= 0) ::close(out_);
    }
    bool started() const { return pid_ > 0; }

    // Reads what arrives within `timeout`; returns the complete lines. `eof` tells if the
    // writer has closed its end.
    std::vector<std::string> read(std::chrono::microseconds timeout) {
        // Rounds up to whole milliseconds, as poll takes nothing finer: 1 microsecond becomes 1 ms
        // and 1500 become 2. Rounding down would turn the last fraction of a wait into 0 and make
        // the caller's loop spin.
        pollfd p{out_, POLLIN, 0};
        int ms = static_cast<int>((timeout.count() + 999) / 1000);
        // Makes at most one read of up to 4096 bytes per call, so more may be waiting when it
        // returns. A read error counts as the end, like a closed pipe. An unfinished line stays in
        // buffer_ for the next call.
        if (!eof_ && ::poll(&p, 1, ms) > 0) {
            char buf[4096];
            ssize_t n = ::read(out_, buf, sizeof buf);
            if (n <= 0)
                eof_ = true;
            else
                buffer_.append(buf, static_cast<std::size_t>(n));
        }
        return takeLines();
    }
    // Returns only when the pipe has closed; the 10 seconds limit a single wait, not the whole.
    // Lines already handed out by read() are not repeated.
    std::vector<std::string> readToEnd() {
        std::vector<std::string> lines;
        while (!eof_) {
            auto more = read(std::chrono::seconds(10));
            lines.insert(lines.end(), more.begin(), more.end());
        }
        return lines;
    }
    bool eof() const { return eof_; }
    // Call only while the process is running or not yet waited for. pid_ is -1 otherwise, and
    // kill(-1) addresses every process the caller may signal.
    void kill() { ::kill(pid_, SIGKILL); }
    // Returns the raw status for the WIFEXITED family of macros. Resetting pid_ keeps the
    // destructor from killing an unrelated process that got the same id; a second call waits for
    // nothing and returns 0.
    int wait() {
        int status = 0;
        if (pid_ > 0 && ::waitpid(pid_, &status, 0) == pid_) pid_ = -1;
        return status;
    }

  private:
    // Takes the finished lines out of buffer_ without their line breaks. From "12\n13\n1" it
    // returns "12" and "13" and leaves "1", which may be the start of "14".
    std::vector<std::string> takeLines() {
        std::vector<std::string> lines;
        std::size_t start = 0, end;
        while ((end = buffer_.find('\n', start)) != std::string::npos) {
            lines.push_back(buffer_.substr(start, end - start));
            start = end + 1;
        }
        buffer_.erase(0, start);
        return lines;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool eof_ = false;
    std::string buffer_;
};

TEST_F(StoreTest, AFullDiskKeepsValuesAndSavesThemLater) {
    Writer writer({db().string(), "fill"});
    ASSERT_TRUE(writer.started());
    // The output is read before the wait. In the other order, a child that filled the pipe would
    // block on printing while the parent waited for it to exit.
    const auto lines = writer.readToEnd();
    const int status = writer.wait();
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;

    int saved = 0, unsaved = 0;
    bool savedAfter = false;
    // Starts at -1 so that a missing "errors" line fails the comparison with `unsaved` below.
    int errors = -1;
    std::string firstError;
    for (const auto& line : lines) {
        if (line.starts_with("saved k")) ++saved;
        if (line.starts_with("unsaved k")) ++unsaved;
        if (line == "saved after") savedAfter = true;
        if (line.starts_with("errors ")) errors = std::stoi(line.substr(7));
        if (line.starts_with("first-error ")) firstError = line.substr(12);
        EXPECT_FALSE(line.starts_with("cache-wrong")) << line;
    }
    EXPECT_GT(unsaved, 0) << "the size limit never made a write fail";
    EXPECT_TRUE(savedAfter) << "the waiting changes were not saved once the disk had room";
    // Each failed write must have been logged, so there are at least as many errors as unsaved
    // keys.
    EXPECT_GE(errors, unsaved);
    EXPECT_NE(firstError.find(db().string()), std::string::npos) << firstError;

    engine::log::Capture capture;
    PreferenceStore store(db());
    EXPECT_TRUE(capture.lines().empty());
    // Every key has to be there, including those refused at first. The values start with 1500
    // copies of one letter, 'a' for k0 up to 'y' for k24, so a value stored under the wrong key
    // would be noticed.
    for (int i = 0; i < 25; ++i) {
        const std::string key = "k" + std::to_string(i);
        EXPECT_EQ(store.getString(key).substr(0, 1500), std::string(1500, 'a' + i % 26)) << key;
    }
    EXPECT_EQ(store.getInt("after"), 1);
}

// Log lines a writer printed as "log LEVEL TEXT".
std::vector<std::string> logLines(const std::vector<std::string>& lines, const std::string& level) {
    // The prefix is "log ", the level and a space, which makes 5 characters plus the level: for
    // "info" the text starts at position 9.
    std::vector<std::string> out;
    for (const auto& line : lines)
        if (line.starts_with("log " + level + " ")) out.push_back(line.substr(5 + level.size()));
    return out;
}

// Applies the rule of logged() to printed lines: one single line has to contain all the fragments.
bool anyHas(const std::vector<std::string>& lines, std::initializer_list<std::string> fragments) {
    for (const auto& line : lines) {
        bool all = true;
        for (const auto& f : fragments) all = all && line.find(f) != std::string::npos;
        if (all) return true;
    }
    return false;
}

TEST_F(StoreTest, WritersRacingOnAFreshFolderStoreEveryAcknowledgedWrite) {
    constexpr int kWriters = 4, kKeys = 30, kRounds = 8;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const fs::path folder = dir_ / ("fresh" + std::to_string(round));
        const fs::path file = folder / "prefs.db";
        fs::create_directories(folder);
        // Held by pointer because a Writer owns its process: a copy made while the vector grew
        // would kill the process when the old element was destroyed.
        std::vector<std::unique_ptr<Writer>> writers;
        for (int w = 0; w < kWriters; ++w)
            writers.push_back(std::make_unique<Writer>(std::vector<std::string>{
                file.string(), "race", "w" + std::to_string(w), std::to_string(kKeys)}));
        // Gives the four processes time to start before the signal file appears, so that they meet
        // while the database is still being created.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        writeFile(file.string() + ".go", "");  // all open at once
        for (int w = 0; w < kWriters; ++w) {
            const auto lines = writers[w]->readToEnd();
            const int status = writers[w]->wait();
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
            int stored = 0;
            for (const auto& line : lines) {
                // Any other line, such as a logged error, is a failure, so a write that was
                // refused on the way is noticed even if the count is right in the end.
                EXPECT_TRUE(line.starts_with("stored ")) << "writer " << w << ": " << line;
                stored += line.starts_with("stored ");
            }
            EXPECT_EQ(stored, kKeys) << "writer " << w;
        }
        // All writers have ended by now. 4 writers with 30 keys each leave 120 rows, where for
        // example "w2/7" must hold 7; the fallback -1 matches none of them.
        engine::log::Capture capture;
        PreferenceStore store(file);
        EXPECT_TRUE(capture.lines().empty());
        for (int w = 0; w < kWriters; ++w)
            for (int i = 0; i < kKeys; ++i)
                EXPECT_EQ(store.getInt("w" + std::to_string(w) + "/" + std::to_string(i), -1), i);
    }
}

TEST_F(StoreTest, ARefusedWriteIsRetriedAndItsFateLogged) {
    struct Case {
        const char* how;
        // Whether the key refused at first is in the file after the process has ended.
        bool storedAtTheEnd;
        const char* level;     // of the line that tells the outcome
        const char* fragment;  // in that line
    };
    const Case cases[] = {
        {"timer", true, "info", "stored now"},
        {"exit", true, "info", "stored now"},
        {"lost", false, "error", "are lost"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // A file for each mode, so a key stored in one cannot appear in the next.
        const fs::path file = dir_ / (std::string(c.how) + ".db");
        Writer writer({file.string(), "pending", c.how});
        ASSERT_TRUE(writer.started());
        const auto lines = writer.readToEnd();
        const int status = writer.wait();
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        ASSERT_FALSE(lines.empty());
        // The refusal has to be the first thing printed; otherwise the later lines would not be
        // about a change that was still waiting.
        EXPECT_EQ(lines[0], "refused");
        EXPECT_TRUE(anyHas(logLines(lines, "error"), {file.string(), "\"big\""}));
        EXPECT_TRUE(anyHas(logLines(lines, c.level), {file.string(), c.fragment}));
        if (std::string(c.how) == "timer") {
            EXPECT_TRUE(std::find(lines.begin(), lines.end(), "stored") != lines.end());
        }
        // The value stored before the trouble must survive in all three modes, even in the one
        // where the refused change is lost.
        PreferenceStore store(file);
        EXPECT_EQ(store.getInt("before"), 1);
        EXPECT_EQ(store.hasKey("big"), c.storedAtTheEnd);
    }
}

TEST_F(StoreTest, AFullDiskAtStartStillReadsTheStoredProgress) {
    {
        PreferenceStore store(db());
        store.setInt("progress", 7);
    }
    const std::string before = readFile(db());
    Writer writer({db().string(), "full-start"});
    ASSERT_TRUE(writer.started());
    const auto lines = writer.readToEnd();
    // Reaps the process before its file is read again, so nothing can still be writing to it.
    writer.wait();
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "progress 7") != lines.end());
    EXPECT_TRUE(std::find(lines.begin(), lines.end(), "stored no") != lines.end());
    const auto warnings = logLines(lines, "warning");
    // One warning covers both the opening and the write that could not be stored, and no error may
    // follow it.
    EXPECT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(anyHas(warnings, {db().string(), "will not be kept"}));
    EXPECT_TRUE(logLines(lines, "error").empty());
    EXPECT_TRUE(readFile(db()) == before) << "the store changed";
    EXPECT_TRUE(filesLike(dir_, "damaged").empty());
}

// Kills a writing process at random moments; every write it acknowledged must be in the file
// each time. `spawn(next)` starts one that writes steps next, next + 1, ... and prints one line
// per acknowledged step (`isAck` tells them from anything else).
struct KillLoop {
    std::function<std::unique_ptr<Writer>(int next)> spawn;
    // `step` is the one expected next. Where the line carries the step's number, the check also
    // catches a skipped or repeated step.
    std::function<bool(const std::string& line, int step)> isAck;
    int killWithinUs;  // the rounds killed by time: within this long of the start
};

// CI runs a longer loop by setting NEATLY_STORE_KILL_ROUNDS.
int killRounds(int fallback) {
    // A value that is not a number makes std::stoi throw, which fails the test instead of quietly
    // running the default.
    const char* rounds = std::getenv("NEATLY_STORE_KILL_ROUNDS");
    return rounds ? std::stoi(rounds) : fallback;
}

// Returns nothing because the ASSERT macros need a void function, so the count of acknowledged
// steps goes out through `next`.
void runKillLoop(const KillLoop& loop, int rounds, const fs::path& file, int& next) {
    // A new seed each run explores other kill times; the trace prints it on failure so it can be
    // set again. That repeats the chosen delays and counts, not the exact point the writer had
    // reached.
    unsigned seed = std::random_device{}();
    if (const char* fixed = std::getenv("NEATLY_STORE_KILL_SEED")) seed = std::stoul(fixed);
    SCOPED_TRACE("NEATLY_STORE_KILL_SEED=" + std::to_string(seed));
    std::mt19937 rng(seed);
    using std::chrono::microseconds;
    using Clock = std::chrono::steady_clock;

    next = 0;  // every step below this was acknowledged
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Resumes at the first step without an acknowledgement. The killed writer may already have
        // stored that step, so writing it again must be harmless.
        auto writer = loop.spawn(next);
        ASSERT_TRUE(writer->started());
        // Half the rounds kill at a random time from the start (also while opening), half
        // right after a random number of acknowledgements (in the middle of writing).
        const bool byTime = round % 2 == 0;
        const int wantAcks = std::uniform_int_distribution<int>(1, 8)(rng);
        // In the rounds killed by time this is the moment of the kill. In the others it is only a
        // limit of 10 seconds, in case the acknowledgements do not come.
        const auto deadline =
            Clock::now() +
            (byTime ? microseconds(std::uniform_int_distribution<int>(0, loop.killWithinUs)(rng))
                    : microseconds(std::chrono::seconds(10)));
        int acks = 0;
        // Each line moves `next` on by one, so acknowledgements have to arrive in order and
        // without gaps.
        auto take = [&](const std::vector<std::string>& lines) {
            for (const auto& line : lines) {
                ASSERT_TRUE(loop.isAck(line, next)) << "unexpected line: " << line;
                ++next;
                ++acks;
            }
        };
        while (!writer->eof()) {
            auto left = std::chrono::duration_cast<microseconds>(deadline - Clock::now());
            if (left.count() <= 0) break;
            take(writer->read(left));
            if (!byTime && acks >= wantAcks) {
                // Waits up to 1.5 ms more, so that the kill can land anywhere in the following
                // writes and not always just behind an acknowledgement.
                std::this_thread::sleep_for(
                    microseconds(std::uniform_int_distribution<int>(0, 1500)(rng)));
                break;
            }
        }
        writer->kill();
        take(writer->readToEnd());  // printed before the kill: acknowledged too
        // The writer must have died from the signal. One that ran out of steps or crashed would
        // fail here, so spawn has to provide more work than a round can use up.
        const int status = writer->wait();
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended by itself, status " << status;

        // Opened after every kill: it has to open without a log line, which means the interrupted
        // write left nothing to repair or set aside.
        engine::log::Capture capture;
        PreferenceStore store(file);
        ASSERT_TRUE(store.isPersistent());
        ASSERT_TRUE(capture.lines().empty()) << capture.lines().front().text;
        // Checks all steps from 0, not only those of this round, since a later kill could also
        // harm older data.
        for (int i = 0; i < next; ++i) ASSERT_EQ(store_writer::checkStep(store, i), "");
    }
    EXPECT_GE(next, rounds) << "too few writes were acknowledged to mean much";
    EXPECT_TRUE(filesLike(file.parent_path(), "damaged").empty());
}

TEST_F(StoreTest, AcknowledgedWritesSurviveKills) {
    // The helper prints the number of each step, so a line must equal the expected step exactly.
    // The timed kills fall within 30,000 microseconds, or 30 ms, of the start.
    const KillLoop loop{
        [&](int next) {
            return std::make_unique<Writer>(
                std::vector<std::string>{db().string(), "sequence", std::to_string(next)});
        },
        [](const std::string& line, int step) { return line == std::to_string(step); }, 30000};
    int acknowledged = 0;
    runKillLoop(loop, killRounds(60), db(), acknowledged);
    RecordProperty("acknowledged_steps", acknowledged);
    PreferenceStore store(db());
    // After 100 acknowledgements, steps 0 to 99, this must be at least 99. It may be higher,
    // because a step can be stored and the process killed before it prints the line.
    EXPECT_GE(store.getInt("last", -1), acknowledged - 1);
}

// The same through the game itself: the driver's setpref answers ok only once stored.
TEST_F(StoreTest, TheGameKeepsEveryAcknowledgedPreferenceThroughKills) {
    // Not created here, so the first round also covers the game making its own data folder.
    const fs::path data = dir_ / "game";
    const KillLoop loop{
        [&](int next) {
            const fs::path script = dir_ / "script.jsonl";
            std::ofstream out(script, std::ios::trunc);
            // The batch must outlast the round, because the kill loop counts a process that ends
            // by itself as a failure.
            for (int i = next; i < next + 5000; ++i) {
                nlohmann::json c = {{"cmd", "setpref"}, {"key", store_writer::stepKey(i)}};
                // The step number picks the type: 6 is an int, 7 a float and 8 a string, so
                // neighbouring steps use different setters.
                if (i % 3 == 0) c["int"] = store_writer::stepInt(i);
                if (i % 3 == 1) c["float"] = store_writer::stepFloat(i);
                if (i % 3 == 2) c["string"] = store_writer::stepString(i);
                out << c.dump() << "\n";
            }
            return std::make_unique<Writer>(
                std::vector<std::string>{"--headless", "--quiet", "--data-dir", data.string(),
                                         "--script", script.string()},
                NEATLY_BINARY);
        },
        [](const std::string& line, int) { return line == "{\"ok\":true}"; }, 250000};
    // The game's answer is the same for every step, so here only the number of answers says how
    // far it got. The timed kills spread over 250 ms instead of the helper's 30.
    int acknowledged = 0;
    runKillLoop(loop, killRounds(16), data / "prefs.db", acknowledged);
    RecordProperty("acknowledged_steps", acknowledged);
}

}  // namespace
