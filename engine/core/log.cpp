/*
 * Formats each log line to standard error, then hands it to the attached sinks in the order they
 * were added. Settings and sinks sit in one process-wide state without a lock, so calls must stay
 * on one thread. The minimum level filters the echo alone: sinks receive lines of every level.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <utility>

namespace engine {

const char* logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

namespace log {
namespace {

struct State {
    std::vector<std::pair<int, LogSink>> sinks;
    int nextId = 1;
    bool echo = true;
    LogLevel minEcho = LogLevel::Info;
};

// Built on first use, so code that logs during static initialisation still finds a constructed
// state.
State& state() {
    static State s;
    return s;
}

}  // namespace

void write(LogLevel level, std::string_view text) {
    State& s = state();
    if (s.echo && level >= s.minEcho) {
        std::fprintf(stderr, "[%s] %.*s\n", logLevelName(level), static_cast<int>(text.size()),
                     text.data());
    }
    if (s.sinks.empty()) return;
    LogLine line{level, std::string(text)};
    // Copy: a sink may detach itself (or another) while we dispatch.
    auto sinks = s.sinks;
    // A sink added during this loop first sees the next line, because the loop walks the copy.
    for (auto& [id, sink] : sinks) sink(line);
}

int addSink(LogSink sink) {
    State& s = state();
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void removeSink(int id) {
    auto& sinks = state().sinks;
    std::erase_if(sinks, [id](const auto& p) { return p.first == id; });
}

void setEchoToStderr(bool echo) {
    state().echo = echo;
}
void setMinimumEchoLevel(LogLevel level) {
    state().minEcho = level;
}

// The sink captures `this`, so the object must stay at one address until the destructor detaches
// it.
Capture::Capture() {
    id_ = addSink([this](const LogLine& line) { lines_.push_back(line); });
}

Capture::~Capture() {
    removeSink(id_);
}

bool Capture::contains(std::string_view fragment) const {
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

}  // namespace log
}  // namespace engine
