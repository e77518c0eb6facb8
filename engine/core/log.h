// The engine log.
//
// Every line the engine or the game writes goes through here: a level and a text. Lines go to
// standard error (unless muted) and to every attached sink; the scripted driver and the tests
// attach a sink to read what was logged. The log is process-wide and single-threaded, like the
// main loop; a service thread never logs directly but posts to the loop.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

const char* logLevelName(LogLevel level);  // "debug", "info", "warning", "error"

struct LogLine {
    LogLevel level;
    std::string text;
};

using LogSink = std::function<void(const LogLine&)>;

namespace log {

void write(LogLevel level, std::string_view text);
inline void debug(std::string_view text) {
    write(LogLevel::Debug, text);
}
inline void info(std::string_view text) {
    write(LogLevel::Info, text);
}
inline void warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
inline void error(std::string_view text) {
    write(LogLevel::Error, text);
}

int addSink(LogSink sink);  // returns an id for removeSink
void removeSink(int id);
void setEchoToStderr(bool echo);  // on by default; the driver turns it off for clean answers
void setMinimumEchoLevel(LogLevel level);

// A sink that keeps every line, for tests: attaches itself on construction, detaches on
// destruction.
class Capture {
  public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;
    const std::vector<LogLine>& lines() const { return lines_; }
    bool contains(std::string_view fragment) const;  // any line containing the fragment
    void clear() { lines_.clear(); }

  private:
    int id_;
    std::vector<LogLine> lines_;
};

}  // namespace log
}  // namespace engine
