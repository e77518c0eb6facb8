// The game's own calls of its methods by name (timed calls, tween callbacks, routines, tryCall)
// are checked here against the type registry, so a misspelt name fails the build's tests instead
// of being logged the day the call falls due. The calls are read from the sources under game/;
// the class a call belongs to is the one whose member function holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "support/game_fixture.h"

namespace {

namespace fs = std::filesystem;

struct Source {
    std::string path;  // relative to the repository root
    std::string code;  // comments blanked out, strings and line breaks kept
};

// Blanks comments (keeping their line breaks) so that an example in a comment is not taken for
// a call; string and character literals are kept whole, "//" inside them included.
std::string withoutComments(const std::string& text) {
    std::string out = text;
    for (std::size_t i = 0; i < out.size(); ++i) {
        char c = out[i];
        if (c == '"' || c == '\'') {
            for (++i; i < out.size() && out[i] != c && out[i] != '\n'; ++i)
                if (out[i] == '\\') ++i;
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            for (; i < out.size() && out[i] != '\n'; ++i) out[i] = ' ';
        } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            for (; i + 1 < out.size() && !(out[i] == '*' && out[i + 1] == '/'); ++i)
                if (out[i] != '\n') out[i] = ' ';
            if (i + 1 < out.size()) out[i] = out[i + 1] = ' ';
        }
    }
    return out;
}

std::vector<Source> gameSources() {
    const fs::path root = fs::path(NEATLY_TEST_DIR).parent_path();
    std::vector<Source> out;
    for (auto& entry : fs::recursive_directory_iterator(root / "game")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h")) continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        out.push_back(
            {entry.path().lexically_relative(root).generic_string(), withoutComments(text.str())});
    }
    return out;
}

int lineOf(const std::string& code, std::size_t offset) {
    return 1 + int(std::count(code.begin(), code.begin() + std::ptrdiff_t(offset), '\n'));
}

// C++ class (its last name, `SameItemSort::ShelfSweetDrag` -> `ShelfSweetDrag`) -> the names
// it is registered under.
std::map<std::string, std::vector<std::string>> registeredNames(const std::vector<Source>& srcs) {
    const std::regex add(R"re(\badd<\s*(?:[A-Za-z_]\w*::)*([A-Za-z_]\w*)\s*>\s*\(\s*"([^"]+)")re");
    std::map<std::string, std::vector<std::string>> out;
    for (const Source& s : srcs)
        for (std::sregex_iterator m(s.code.begin(), s.code.end(), add), end; m != end; ++m)
            out[(*m)[1]].push_back((*m)[2]);
    return out;
}

// The class of the member function a call sits in: the last definition `X::f(` that begins a
// line before it.
std::string enclosingClass(const std::string& code, std::size_t offset) {
    static const std::regex definition(
        R"re((?:^|\n)[A-Za-z_][^\n;{}]*?\b([A-Za-z_]\w*)::~?[A-Za-z_]\w*\s*\()re");
    std::string cls;
    auto begin = code.begin(), at = code.begin() + std::ptrdiff_t(offset);
    for (std::sregex_iterator m(begin, at, definition), end; m != end; ++m) cls = (*m)[1];
    return cls;
}

struct NamedCall {
    std::string where;  // "game/play/TransitionEffect.cpp:189"
    std::string how;    // "setOnComplete"
    std::string cls;    // the C++ class, empty when the receiver is not `*this`
    std::string name;
};

std::vector<NamedCall> callsMatching(const std::vector<Source>& srcs, const std::regex& pattern,
                                     bool onThis) {
    std::vector<NamedCall> out;
    for (const Source& s : srcs)
        for (std::sregex_iterator m(s.code.begin(), s.code.end(), pattern), end; m != end; ++m) {
            auto at = std::size_t(m->position(0));
            out.push_back({s.path + ":" + std::to_string(lineOf(s.code, at)), (*m)[1],
                           onThis ? enclosingClass(s.code, at) : "", (*m)[2]});
        }
    return out;
}

class NamedCalls : public test::GameTest {
  protected:
    std::vector<Source> sources = gameSources();
    std::map<std::string, std::vector<std::string>> names = registeredNames(sources);

    // The registered types of a C++ class; a failure names the call when there are none.
    std::vector<const engine::TypeInfo*> typesOf(const NamedCall& call) {
        std::vector<const engine::TypeInfo*> out;
        for (const std::string& n : names[call.cls])
            if (const engine::TypeInfo* t = engine::registry().find(n)) out.push_back(t);
        EXPECT_FALSE(out.empty()) << call.where << ": " << call.how << "(\"" << call.name
                                  << "\") sits in '" << call.cls
                                  << "', which is not a registered type";
        return out;
    }
};

}  // namespace

// Timed calls and tween callbacks on `*this` name a method registered on that very class.
TEST_F(NamedCalls, EveryCallOfAMethodByNameOnItselfIsRegisteredOnItsClass) {
    const std::regex onThis(
        R"re(\b(invoke|cancelInvoke|isInvoking|setOnComplete|setOnStart)\s*\(\s*\*this\s*,\s*"([^"]*)")re");
    const std::vector<NamedCall> calls = callsMatching(sources, onThis, true);
    ASSERT_FALSE(calls.empty()) << "no call by name found under game/: the pattern is stale";
    std::set<std::string> kinds;
    for (const NamedCall& call : calls) {
        kinds.insert(call.how);
        for (const engine::TypeInfo* type : typesOf(call))
            EXPECT_TRUE(type->method(call.name))
                << call.where << ": " << call.how << "(*this, \"" << call.name << "\") but "
                << type->name << " registers no method \"" << call.name << "\"";
    }
    EXPECT_TRUE(kinds.count("invoke") && kinds.count("setOnComplete"))
        << "timed calls and tween completions should both be found";
}

// Calls on another component (a callback's owner) name a method some registered type has.
TEST_F(NamedCalls, EveryTryCallNamesAMethodSomeTypeRegisters) {
    const std::regex tryCall(R"re(\b(tryCall)\s*\(\s*\*?\s*\w+\s*,\s*"([^"]*)")re");
    for (const NamedCall& call : callsMatching(sources, tryCall, false)) {
        bool found = false;
        for (const std::string& type : engine::registry().typeNames())
            found = found || engine::registry().find(type)->method(call.name);
        EXPECT_TRUE(found) << call.where << ": tryCall(\"" << call.name
                           << "\") names a method no registered type has";
    }
}

// A routine stopped or asked after by name is one its class starts under that name.
TEST_F(NamedCalls, EveryRoutineStoppedByNameIsStartedUnderThatName) {
    const std::regex routine(R"re(\b(start|stop|isRunning)\s*\(\s*\*this\s*,\s*"([^"]*)")re");
    const std::vector<NamedCall> calls = callsMatching(sources, routine, true);
    std::set<std::pair<std::string, std::string>> started;
    for (const NamedCall& call : calls)
        if (call.how == "start") started.insert({call.cls, call.name});
    ASSERT_FALSE(started.empty()) << "no routine started by name found under game/";
    for (const NamedCall& call : calls)
        EXPECT_TRUE(started.count({call.cls, call.name}))
            << call.where << ": " << call.how << "(*this, \"" << call.name << "\") but " << call.cls
            << " starts no routine of that name";
}

// The reader itself: a comment is no call, a string's "//" is no comment, the class is the one
// whose definition holds the call.
TEST(NamedCallReader, TellsCodeFromCommentsAndFindsTheEnclosingClass) {
    const std::string code = withoutComments(
        "void A::f() {\n"
        "    // invoke(*this, \"InComment\", 1);\n"
        "    open(\"https://x\"); invoke(*this, \"Real\", 1); /* setOnComplete(*this, \"No\") */\n"
        "}\n"
        "int B::g(int x) const {\n"
        "    invoke(*this, \"Other\", 2);\n"
        "}\n");
    EXPECT_EQ(code.find("InComment"), std::string::npos);
    EXPECT_EQ(code.find("\"No\""), std::string::npos);
    ASSERT_NE(code.find("\"Real\""), std::string::npos);
    EXPECT_EQ(enclosingClass(code, code.find("\"Real\"")), "A");
    EXPECT_EQ(enclosingClass(code, code.find("\"Other\"")), "B");
    EXPECT_EQ(lineOf(code, code.find("\"Other\"")), 6);
}
