/*
 * Formats a failed check into one line, logs it, and ends the process when the mode or the caller
 * demands it. The mode is one process-wide variable: NEATLY_ASSERT_ABORTS picks its starting value
 * at build time, and setAssertMode can change it later.
 */
#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {
#if defined(NEATLY_ASSERT_ABORTS)
AssertMode mode = AssertMode::Abort;
#else
AssertMode mode = AssertMode::LogAndReturn;
#endif
}  // namespace

AssertMode assertMode() {
    return mode;
}

void setAssertMode(AssertMode m) {
    mode = m;
}

namespace detail {
void assertFailed(const char* condition, std::string_view message, const char* file, int line,
                  bool fatal) {
    std::string text = "assertion failed: " + std::string(message) + " (" + condition + " at " +
                       file + ":" + std::to_string(line) + ")";
    log::error(text);
    if (fatal || mode == AssertMode::Abort) {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
        std::abort();
    }
}
}  // namespace detail

}  // namespace engine
