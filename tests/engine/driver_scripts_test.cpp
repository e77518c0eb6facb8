// Runs every script under tests/scripts/ through the real executable:
//   neatly --headless --script FILE --data-dir TMP --seed 1
// A command line may carry "expect": an object that the answer must contain (numbers within
// 0.01, or "tol" given beside it; lists and objects compared item by item, lists of the same
// length), or "expectError": a fragment of the error text. Lines starting with '#' are
// comments. A missing or empty folder, and a script that checks nothing, fail: neither may pass
// as "no failures".
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/engine_fixture.h"

namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Returns an empty text when answer holds all that expect asks for, else the first mismatch, with
// at as its path. Keys that only the answer has are ignored. For expect {"a":[1]} and answer
// {"a":[2]}, at grows from nothing to /a to /a/0 and the result is "/a/0: expected 1, got 2".
std::string contains(const Json& answer, const Json& expect, double tol, const std::string& at) {
    if (expect.is_object()) {
        if (!answer.is_object()) return at + ": expected an object, got " + answer.dump();
        for (auto& [k, v] : expect.items()) {
            // Checked first, as indexing a const object by a missing key is undefined in
            // nlohmann::json.
            if (!answer.contains(k)) return at + "/" + k + ": missing in " + answer.dump();
            std::string e = contains(answer[k], v, tol, at + "/" + k);
            if (!e.empty()) return e;
        }
        return "";
    }
    if (expect.is_array()) {
        if (!answer.is_array() || answer.size() != expect.size())
            return at + ": expected " + expect.dump() + ", got " + answer.dump();
        for (std::size_t i = 0; i < expect.size(); ++i) {
            std::string e = contains(answer[i], expect[i], tol, at + "/" + std::to_string(i));
            if (!e.empty()) return e;
        }
        return "";
    }
    // The tolerance is inclusive and covers integers too, both sides being compared as doubles. A
    // number against another type falls through to the exact comparison below.
    if (expect.is_number() && answer.is_number()) {
        if (std::abs(answer.get<double>() - expect.get<double>()) <= tol) return "";
        return at + ": expected " + expect.dump() + ", got " + answer.dump();
    }
    if (expect != answer) return at + ": expected " + expect.dump() + ", got " + answer.dump();
    return "";
}

fs::path scriptDir() {
    return fs::path(NEATLY_TEST_DIR) / "scripts";
}

// Through the error_code a missing folder gives an empty list rather than an exception, which
// matters because the list is also built while gtest registers the tests. The order of a directory
// is unspecified, so the list is sorted to keep the test order stable.
std::vector<fs::path> scripts() {
    std::vector<fs::path> out;
    std::error_code ec;
    for (auto& e : fs::directory_iterator(scriptDir(), ec))
        if (e.path().extension() == ".jsonl") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

// With no scripts DriverScript would have no instances and nothing would run, so this plain test
// is the one that fails.
TEST(DriverScripts, TheFolderHoldsScripts) {
    ASSERT_TRUE(fs::is_directory(scriptDir())) << scriptDir() << " is not a folder";
    EXPECT_FALSE(scripts().empty()) << "no .jsonl script in " << scriptDir();
}

class DriverScript : public ::testing::TestWithParam<fs::path> {};

// Reads the script, writes a copy without the checks, runs it, then pairs the answers with the
// commands by position: the i-th output line answers the i-th command.
TEST_P(DriverScript, AnswersMatch) {
    fs::path script = GetParam();
    fs::path data = test::makeTempDir("script");
    std::vector<Json> commands;
    int checks = 0;
    {
        std::ifstream in(script);
        ASSERT_TRUE(in) << script << " cannot be read";
        std::string line;
        // number counts the skipped lines too, so a message points at the real line of the script.
        for (int number = 1; std::getline(in, line); ++number) {
            if (line.empty() || line[0] == '#') continue;
            Json c = Json::parse(line, nullptr, false);
            ASSERT_TRUE(c.is_object())
                << script.filename() << ":" << number << ": expected a JSON command object";
            checks += c.contains("expect") || c.contains("expectError");
            commands.push_back(std::move(c));
        }
    }
    ASSERT_GT(checks, 0) << script.filename() << " checks nothing: no \"expect\" or "
                         << "\"expectError\" on any command";
    // The driver gets the commands without the checks.
    fs::path plain = data / "commands.jsonl";
    {
        std::ofstream out(plain);
        // Copied one by one, since the originals must keep their checks for the comparison.
        for (Json c : commands) {
            for (const char* k : {"expect", "expectError", "tol"}) c.erase(k);
            out << c.dump() << "\n";
        }
    }
    std::string cmd = std::string(NEATLY_BINARY) + " --headless --seed 1 --data-dir '" +
                      data.string() + "' --script '" + plain.string() + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    std::array<char, 4096> buf;
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    // Output is read to its end before pclose, so the driver is not held up by a full pipe.
    int status = pclose(p);
    EXPECT_EQ(status, 0) << "the driver exited with " << status;

    std::istringstream lines(out);
    std::string line;
    std::size_t i = 0;
    while (std::getline(lines, line)) {
        // Stops here, before commands[i] would be read past the end.
        ASSERT_LT(i, commands.size()) << "more answers than commands: " << line;
        Json answer = Json::parse(line, nullptr, false);
        ASSERT_FALSE(answer.is_discarded()) << "not JSON: " << line;
        const Json& c = commands[i];
        std::string where = script.filename().string() + " command " + std::to_string(i + 1) + " " +
                            c.value("cmd", "?");
        // expectError comes first: an expect on the same command is not compared. Without either,
        // the command must still succeed.
        if (c.contains("expectError")) {
            EXPECT_FALSE(answer.value("ok", true)) << where << ": expected an error, got " << line;
            EXPECT_NE(answer.value("error", "").find(c["expectError"].get<std::string>()),
                      std::string::npos)
                << where << ": " << line;
        } else {
            EXPECT_TRUE(answer.value("ok", false)) << where << ": " << line;
            if (c.contains("expect")) {
                std::string e = contains(answer, c["expect"], c.value("tol", 0.01), "");
                EXPECT_TRUE(e.empty()) << where << e;
            }
        }
        ++i;
    }
    EXPECT_EQ(i, commands.size()) << "answers missing: the driver stopped early";
    fs::remove_all(data);
}

std::string scriptName(const ::testing::TestParamInfo<fs::path>& info) {
    std::string n = info.param.stem().string();
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n;
}

INSTANTIATE_TEST_SUITE_P(Scripts, DriverScript, ::testing::ValuesIn(scripts()), scriptName);

}  // namespace
