// The driver is the QA tool: whatever line it is given, it answers, and what it answers is
// true (a value is stored exactly as asked or refused; a path it gives leads back to its node).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/backend/headless/headless_backend.h"
#include "engine/core/engine_config.h"
#include "engine/driver/script_driver.h"
#include "engine/services/screen_capture.h"
#include "engine/services/services.h"
#include "fuzz/inputs.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Each test gets a temporary data folder of its own and, on its first call of line(), one driver
// working on it. Later lines in the same test reach the same driver, so a preference set by one
// line can be read back by another.
class DriverInputTest : public ::testing::Test {
  protected:
    void SetUp() override { dataDir_ = test::makeTempDir("driver-input"); }
    void TearDown() override {
        // The driver goes before the folder, as the engine it makes works on dataDir_. The
        // error_code form of remove_all keeps a failed removal from throwing out of the tear-down.
        driver_.reset();
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
    // Made on the first call rather than in SetUp, so a test can prepare dataDir_ first;
    // AValueThatCannotBeStoredIsNotAcknowledged relies on this. The driver gets a function that
    // builds the engine and reads dataDir_ through the captured fixture, so the fixture must
    // outlive the driver.
    engine::ScriptDriver& driver() {
        if (!driver_)
            driver_ = std::make_unique<engine::ScriptDriver>([this] {
                engine::EngineConfig config;
                config.dataDir = dataDir_;
                config.assetRoots = {fs::path(NEATLY_TEST_DIR) / "assets", NEATLY_ASSET_DIR,
                                     NEATLY_GENERATED_DIR};
                return std::make_unique<engine::Engine>(config, nullptr);
            });
        return *driver_;
    }
    Json line(const std::string& text) { return driver().handleLine(text); }

    fs::path dataDir_;
    std::unique_ptr<engine::ScriptDriver> driver_;
};

TEST_F(DriverInputTest, BadValuesAreRefusedNotChanged) {
    // The brackets balance, so the text is well-formed JSON and depth is the sole ground for
    // refusing it. What comes before it fills columns 1 to 34 and the outer object is level 1, so
    // the 128th bracket, in column 34 + 128 = 162, opens level 129: the place the expected error
    // names.
    const std::string deep = std::string(300000, '[') + std::string(300000, ']');
    struct Case {
        std::string line;
        std::string error;  // a fragment of the answer's error
    };
    // The integer cases sit one step outside the 32-bit range, 2147483648 and -2147483649. A
    // float's smallest step above zero is about 1.4e-45, so -1e-46 would round to 0 and must be
    // refused; 1e300 is far past its largest value, about 3.4e38.
    const Case cases[] = {
        {R"({"cmd":"wait","frames":1e400})", "line:1:24: number overflow parsing '1e400'"},
        {R"({"cmd":"fake","installedPackages":)" + deep + "}",
         "line:1:162: arrays and objects nest deeper than 128 levels"},
        {R"({"cmd":"setpref","key":"k","int":2147483648})",
         "\"int\": expected an integer from -2147483648 to 2147483647"},
        {R"({"cmd":"setpref","key":"k","int":-2147483649})", "expected an integer from"},
        {R"({"cmd":"setpref","key":"k","int":1.9})", "expected an integer, found the number 1.9"},
        {R"({"cmd":"setpref","key":"k","int":"7"})", "expected an integer, found the string"},
        {R"({"cmd":"setpref","key":"k","float":1e300})", "within the range of a float"},
        {R"({"cmd":"setpref","key":"k","float":-1e-46})",
         "\"float\": expected a number the float can hold, found -1e-46, which it would keep as 0"},
        {R"({"cmd":"setpref","key":"k","int":7,"string":"seven"})",
         "setpref takes one value, found \"int\" and \"string\""},
        {R"({"cmd":"setpref","key":"k","int":7,"float":7,"string":"7"})",
         "found \"int\" and \"float\" and \"string\""},
        {R"({"cmd":"wait","frames":3.5e38})", "\"frames\": expected an integer from"},
        {R"({"cmd":"wait","seconds":1e300})", "wait is out of range"},
        {R"({"cmd":"wait","seconds":-1})", "wait is out of range"},
        {R"({"cmd":"tap","at":[1e300, 0]})", "within the range of a float"},
        {R"({"cmd":"pointer","action":"down","at":[0,0],"id":1e19})", "\"id\": expected"},
        {R"({"cmd":"drag","fromAt":[0,0],"at":[1,1],"steps":1e30})", "\"steps\": expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.substr(0, 80));
        const Json answer = line(c.line);
        // The default is true, so an answer without an "ok" field fails here instead of counting
        // as a refusal.
        EXPECT_EQ(answer.value("ok", true), false);
        EXPECT_NE(answer.value("error", "").find(c.error), std::string::npos) << answer.dump();
    }
    // Each refused setpref above used the key k, so its absence shows that none of them stored a
    // value before refusing, not even those that gave two or three values.
    EXPECT_FALSE(line(R"({"cmd":"prefs"})")["prefs"].contains("k")) << "a refused value was kept";

    // What fits is stored exactly.
    EXPECT_TRUE(line(R"({"cmd":"setpref","key":"i","int":2147483647})").value("ok", false));
    // Written with a decimal point but whole, -3.0 is taken as the integer -3, whereas 1.9 was
    // refused above.
    EXPECT_TRUE(line(R"({"cmd":"setpref","key":"j","int":-3.0})").value("ok", false));
    EXPECT_TRUE(line(R"({"cmd":"setpref","key":"f","float":0.5})").value("ok", false));
    EXPECT_TRUE(line(R"({"cmd":"setpref","key":"tiny","float":1e-40})").value("ok", false));
    const Json prefs = line(R"({"cmd":"prefs"})")["prefs"];
    // 1e-40 is below the normal float range and is held with fewer digits, so the test asks just
    // that it did not become 0. 0.5 has an exact float form and can be compared for equality.
    EXPECT_NE(prefs["tiny"].get<double>(), 0);
    EXPECT_EQ(prefs["i"], 2147483647);
    EXPECT_EQ(prefs["j"], -3);
    EXPECT_EQ(prefs["f"], 0.5);
}

TEST_F(DriverInputTest, AValueThatCannotBeStoredIsNotAcknowledged) {
    fs::create_directories(dataDir_ / "prefs.db");  // a folder where the store file would be
    const Json answer = line(R"({"cmd":"setpref","key":"IsSoundOn","int":0})");
    EXPECT_EQ(answer.value("ok", true), false);
    EXPECT_NE(answer.value("error", "").find("not stored"), std::string::npos) << answer.dump();
}

TEST_F(DriverInputTest, FoundPathsLeadBackToTheirNodes) {
    ASSERT_TRUE(line(R"({"cmd":"scene","name":"driver_repeats"})").value("ok", false));
    std::set<std::string> seen;
    // These names try the path syntax: a/b holds the separator, #0 looks like a step by number,
    // and the empty name leaves nothing to write. A find with an empty list of paths skips the
    // inner loop, so missing nodes show up in the total after it.
    for (const char* name : {"Canvas", "Slot", "Cup", "a/b", "#0", ".", "", "DontDestroyOnLoad"}) {
        SCOPED_TRACE(name);
        const Json found = line(Json{{"cmd", "find"}, {"name", name}}.dump());
        ASSERT_TRUE(found.value("ok", false)) << found.dump();
        for (const auto& path : found["paths"]) {
            const Json node = line(Json{{"cmd", "node"}, {"path", path}}.dump());
            ASSERT_TRUE(node.value("ok", false)) << path << ": " << node.dump();
            EXPECT_EQ(node["name"], name) << path;
            EXPECT_EQ(node["path"], path);
            EXPECT_TRUE(seen.insert(path.get<std::string>()).second) << "twice: " << path;
        }
    }
    EXPECT_EQ(seen.size(), 2u + 2u + 10u + 4u);  // Canvas, Slot, Cup, the oddly named four
    EXPECT_TRUE(seen.count("Canvas/Slot/Cup"));
    EXPECT_TRUE(seen.count("Canvas/#1/#1"));
    EXPECT_TRUE(seen.count("#1/Cup"));
}

TEST_F(DriverInputTest, FuzzFixturesAreAnswered) {
    // The iterator is made without an error_code, so a missing folder throws and fails the test;
    // the count at the end catches an empty one.
    const fs::path dir = fs::path(NEATLY_TEST_DIR) / ".." / "fuzz" / "fixtures" / "driver_line";
    int replayed = 0;
    for (const auto& e : fs::directory_iterator(dir)) {
        SCOPED_TRACE(e.path().filename().string());
        // Read as bytes, with no newline translation, and handed over whole. The fixtures share
        // one driver, so state left by one is there for the next.
        std::ifstream in(e.path(), std::ios::binary);
        const Json answer =
            fuzz::driveLine(driver(), std::string(std::istreambuf_iterator<char>(in), {}));
        if (!answer.is_null()) {
            EXPECT_TRUE(answer.contains("ok")) << answer.dump();
        }
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

// The executable in a folder of its own as TMPDIR: what it leaves there.
std::vector<fs::path> runLeaves(const fs::path& tmp, const std::string& script,
                                const std::string& flags, std::string* err = nullptr) {
    // Runs the executable once with tmp as TMPDIR and returns the entries whose names start with
    // neatly-run-. The script and the stderr file lie in the same folder, which is why the result
    // is filtered by prefix. When err is given it receives the run's stderr.
    fs::create_directories(tmp);
    const fs::path file = tmp / "script.jsonl";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the program starts.
    std::ofstream(file) << script;
    const fs::path errFile = tmp / "stderr.txt";
    const std::string cmd = "TMPDIR='" + tmp.string() + "' '" + NEATLY_BINARY +
                            "' --headless --quiet " + flags + " --script '" + file.string() +
                            "' >/dev/null 2>'" + errFile.string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::vector<fs::path> left;
    for (const auto& e : fs::directory_iterator(tmp))
        if (e.path().filename().string().starts_with("neatly-run-")) left.push_back(e.path());
    if (err) {
        std::ifstream in(errFile);
        *err = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return left;
}

TEST_F(DriverInputTest, ARunWithoutADataFolderLeavesNoneBehind) {
    const std::string script =
        "{\"cmd\":\"setpref\",\"key\":\"a\",\"int\":1}\n{\"cmd\":\"quit\"}\n";
    EXPECT_TRUE(runLeaves(dataDir_ / "plain", script, "").empty());
    EXPECT_EQ(runLeaves(dataDir_ / "kept", script, "--keep-data-dir").size(), 1u);
    // A file the run wrote there is not thrown away with it.
    std::string err;
    const auto left =
        runLeaves(dataDir_ / "shot", "{\"cmd\":\"screenshot\",\"path\":\"shot.png\"}\n", "", &err);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(fs::exists(left[0] / "shot.png"));
    EXPECT_NE(err.find("kept " + left[0].string()), std::string::npos) << err;
}

// A capture replaces a picture, never a pipe, a folder or a device that happens to be at its
// path: the driver's screenshot, --screenshot and the share stand-in's copies (which write
// through ScreenCapture) all refuse, and leave it as it was.
TEST_F(DriverInputTest, CapturesNeverReplaceWhatIsNotAFile) {
    const fs::path pipe = dataDir_ / "pipe", folder = dataDir_ / "folder";
    // Opening a pipe for writing waits for a reader, and there is none here, so a capture that
    // opened its target before checking its kind would hang the test.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    fs::create_directories(folder / "inside");
    // The link leads to the pipe, so the check has to follow links; the link itself must also
    // survive, which is tested below.
    fs::create_symlink(pipe, dataDir_ / "link");
    std::ofstream(dataDir_ / "old.png") << "an old picture";
    engine::ScriptDriver shots([this] {
        engine::EngineConfig config;
        config.dataDir = dataDir_;
        config.assetRoots = {fs::path(NEATLY_TEST_DIR) / "assets", NEATLY_ASSET_DIR,
                             NEATLY_GENERATED_DIR};
        return std::make_unique<engine::Engine>(config,
                                                std::make_unique<engine::HeadlessBackend>());
    });
    struct Case {
        const char* path;
        const char* error;  // empty: written
    };
    // Relative paths are taken from the data folder. The folder new does not exist yet, so the
    // last case needs the capture to create it.
    const Case cases[] = {
        {"pipe", "pipe is a named pipe, not a file; nothing was written"},
        {"link", "link is a named pipe"},
        {"folder", "folder is a folder"},
        {"old.png", ""},
        {"new/shot.png", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Json answer = shots.handleLine(Json{{"cmd", "screenshot"}, {"path", c.path}}.dump());
        // An empty expected error means the picture must be written. find("") returns 0, so the
        // next check passes by itself for those cases.
        EXPECT_EQ(answer.value("ok", false), *c.error == 0) << answer.dump();
        EXPECT_NE(answer.value("error", "").find(c.error), std::string::npos) << answer.dump();
    }
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_TRUE(fs::is_symlink(dataDir_ / "link"));
    EXPECT_TRUE(fs::exists(folder / "inside"));
    // The old content was 14 bytes, so a size above 100 shows that the picture was replaced.
    EXPECT_GT(fs::file_size(dataDir_ / "old.png"), 100u);
    EXPECT_TRUE(fs::exists(dataDir_ / "new" / "shot.png"));

    std::string error;
    EXPECT_FALSE(engine::ScreenCapture::writeFile(pipe, {1, 2, 3}, error));
    EXPECT_NE(error.find("is a named pipe"), std::string::npos) << error;
    EXPECT_FALSE(engine::ScreenCapture::captureNow(folder, error));
    EXPECT_NE(error.find("is a folder"), std::string::npos) << error;

    const std::string cmd = std::string("'") + NEATLY_BINARY +
                            "' --headless --quiet --scene Home --wait 0 --screenshot '" +
                            pipe.string() + "' --data-dir '" + (dataDir_ / "run").string() +
                            "' >/dev/null 2>&1";
    EXPECT_NE(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(fs::is_fifo(pipe));
}

}  // namespace
