// The window's renderer is chosen without an OpenGL context wherever the answer is known, and
// a remembered answer holds only for the machine it was found on.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/backend/sdl/renderer_choice.h"

namespace {

using engine::RendererClues;
using engine::RendererPick;
namespace fs = std::filesystem;

// Try is the answer whenever nothing settles the matter, and a remembered "accelerated" does not
// change that.
TEST(RendererChoice, KnownAnswersSkipTheOpenGlTryAndAGraphicsDeviceKeepsIt) {
    struct Case {
        const char* what;
        RendererClues clues;
        RendererPick pick;
    };
    // The third flag says whether devices were looked at and the fourth whether one was found:
    // true then false means Software, but false and false still means Try.
    const Case cases[] = {
        {"a graphics device, nothing known", {false, false, true, true, ""}, RendererPick::Try},
        {"a graphics device, found accelerated before",
         {false, false, true, true, "accelerated"},
         RendererPick::Try},
        {"no render node", {false, false, true, false, ""}, RendererPick::Software},
        {"LIBGL_ALWAYS_SOFTWARE", {false, true, true, true, ""}, RendererPick::Software},
        {"found drawing on the processor before",
         {false, false, true, true, "software"},
         RendererPick::Software},
        {"devices not looked at (the web)", {false, false, false, false, ""}, RendererPick::Try},
        {"SDL_RENDER_DRIVER over everything",
         {true, true, true, false, "software"},
         RendererPick::AsNamed},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(engine::pickRenderer(c.clues), c.pick) << c.what;
        // A reason is given exactly when the pick is something other than Try.
        EXPECT_EQ(engine::pickReason(c.clues).empty(), c.pick == RendererPick::Try) << c.what;
    }
}

TEST(RendererChoice, TheRememberedAnswerHoldsForThisMachineOnly) {
    const fs::path dir = fs::temp_directory_path() / "neatly-renderer-choice";
    // Clears what an earlier run may have left, since the first check needs the memo to be absent.
    fs::remove_all(dir);
    const fs::path memo = dir / "cache" / "renderer";
    EXPECT_EQ(engine::gatherRendererClues(memo).remembered, "") << "nothing written yet";

    engine::rememberRenderer(memo, "software");
    EXPECT_EQ(engine::gatherRendererClues(memo).remembered, "software");
    engine::rememberRenderer(memo, "accelerated");
    EXPECT_EQ(engine::gatherRendererClues(memo).remembered, "accelerated");

    // Another display is another machine's answer.
    const char* display = std::getenv("DISPLAY");
    // Copied before setenv(), which may invalidate the pointer getenv() returned.
    const std::string saved = display ? display : "";
    setenv("DISPLAY", ":4711", 1);
    EXPECT_EQ(engine::gatherRendererClues(memo).remembered, "");
    // An unset variable is not the same as an empty one, so each is restored in its own way.
    if (display)
        setenv("DISPLAY", saved.c_str(), 1);
    else
        unsetenv("DISPLAY");

    // A damaged or hand-edited file is asked again, never trusted.
    for (const char* text :
         {"", "garbage", "\tsoftware", "x\tsoftware\n", "key-of-nothing\tturbo\n"}) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // it is read.
        std::ofstream(memo, std::ios::trunc) << text;
        EXPECT_EQ(engine::gatherRendererClues(memo).remembered, "") << text;
    }
    // The key is this machine's own, so only the unknown word "turbo" can be the cause of refusal.
    std::ofstream(memo, std::ios::trunc) << engine::rendererMachineKey() << "\tturbo\n";
    EXPECT_EQ(engine::gatherRendererClues(memo).remembered, "") << "an unknown answer";
    EXPECT_EQ(engine::gatherRendererClues({}).remembered, "") << "no memo at all";
    fs::remove_all(dir);
}

}  // namespace
