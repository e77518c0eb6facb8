// Programming errors: a caller broke a contract.
//
//   NEATLY_ASSERT(node.scene(), "a node outside every scene cannot be reparented");
//   NEATLY_ASSERT(n > 0, "a grid needs at least one column", false);  // returns false
// (the message may be any string expression; it is only built when the check fails).
//
// A failed assertion is logged (the condition, the message, the file and line). In the debug
// and sanitizer builds it then aborts, so the mistake is found where it is made; in a release
// build the function returns (with the value given after the message, if any) and the game goes
// on. Load-time problems of data files are not programming errors: they are reported with their
// file and place and recovered from, never asserted.
#pragma once

#include <string_view>

namespace engine {

enum class AssertMode { Abort, LogAndReturn };

AssertMode assertMode();  // Abort in debug and sanitizer builds, LogAndReturn in release
void setAssertMode(AssertMode mode);

// For tests that break a contract on purpose: failures log and return while it lives, in every
// build.
class AssertsLogOnly {
  public:
    AssertsLogOnly() : previous_(assertMode()) { setAssertMode(AssertMode::LogAndReturn); }
    ~AssertsLogOnly() { setAssertMode(previous_); }
    AssertsLogOnly(const AssertsLogOnly&) = delete;
    AssertsLogOnly& operator=(const AssertsLogOnly&) = delete;

  private:
    AssertMode previous_;
};

namespace detail {
// Logs the failure; aborts unless the mode is LogAndReturn (or always, when `fatal`: there is
// nothing sound to return).
void assertFailed(const char* condition, std::string_view message, const char* file, int line,
                  bool fatal = false);
}  // namespace detail

}  // namespace engine

#define NEATLY_ASSERT(condition, message, ...)                                       \
    do {                                                                             \
        if (!(condition)) [[unlikely]] {                                             \
            ::engine::detail::assertFailed(#condition, message, __FILE__, __LINE__); \
            return __VA_ARGS__;                                                      \
        }                                                                            \
    } while (false)
