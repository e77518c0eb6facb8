// A process for the store tests to kill or starve of disk.
//
//   neatly_store_writer FILE sequence START   writes steps START, START+1, ... and prints each
//                                             step's number once its writes have returned
//   neatly_store_writer FILE fill             writes while the file size limit is too low,
//                                             lifts it, writes once more, prints what it saw
//   neatly_store_writer FILE race NAME COUNT  waits for FILE.go to appear (so that several
//                                             writers open a fresh file at the same moment),
//                                             writes NAME/0 .. NAME/COUNT-1 and prints
//                                             "stored I" or "unstored I" for each
//   neatly_store_writer FILE pending HOW      has one write refused by a full disk, then
//                                             (HOW = timer) lifts the limit and waits for the
//                                             timed retry, ending without closing the store;
//                                             (exit) lifts it and closes; (lost) closes at
//                                             once; prints "log LEVEL TEXT" for each log line
//   neatly_store_writer FILE full-start       opens FILE with no room to grow any file and
//                                             prints "progress N" and its log lines
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/core/log.h"
#include "engine/store/preference_store.h"
#include "store_writer/sequence.h"

namespace {

void say(const std::string& line) {
    std::fputs(line.c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::string fillValue(int i) {
    return std::string(1500, static_cast<char>('a' + i % 26)) + std::to_string(i);
}

int sequence(const std::filesystem::path& file, int start) {
    engine::PreferenceStore store(file);
    if (!store.isPersistent()) {
        say("not persistent");
        return 2;
    }
    for (int i = start; i < start + 1000000; ++i) {
        store_writer::writeStep(store, i);
        if (store.hasUnsavedChanges()) {
            say("unstored " + std::to_string(i));
            return 2;
        }
        say(std::to_string(i));
    }
    return 0;
}

int fill(const std::filesystem::path& file) {
    engine::log::setEchoToStderr(false);
    engine::log::Capture capture;
    engine::PreferenceStore store(file);
    if (!store.isPersistent()) {
        say("not persistent");
        return 2;
    }
    for (int i = 0; i < 5; ++i) store.setString("k" + std::to_string(i), fillValue(i));

    // Writes past the limit fail with EFBIG instead of killing us.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    std::error_code ec;
    auto wal = std::filesystem::file_size(file.string() + "-wal", ec);
    if (ec) {
        say("no write-ahead log");
        return 2;
    }
    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(wal + 8192);
    setrlimit(RLIMIT_FSIZE, &low);
    for (int i = 5; i < 25; ++i) {
        const std::string key = "k" + std::to_string(i);
        store.setString(key, fillValue(i));
        say((store.hasUnsavedChanges() ? "unsaved " : "saved ") + key);
        if (store.getString(key) != fillValue(i)) say("cache-wrong " + key);
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    store.setInt("after", 1);
    say(store.hasUnsavedChanges() ? "unsaved after" : "saved after");

    int errors = 0;
    for (const auto& line : capture.lines()) {
        if (line.level != engine::LogLevel::Error) continue;
        if (errors++ == 0) say("first-error " + line.text);
    }
    say("errors " + std::to_string(errors));
    return 0;
}

int race(const std::filesystem::path& file, const std::string& name, int count) {
    engine::log::setEchoToStderr(false);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!std::filesystem::exists(file.string() + ".go")) {
        if (std::chrono::steady_clock::now() > giveUp) return 3;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    engine::PreferenceStore store(file);
    for (int i = 0; i < count; ++i)
        say((store.setInt(name + "/" + std::to_string(i), i) ? "stored " : "unstored ") +
            std::to_string(i));
    return 0;
}

void sayLog(const engine::log::Capture& capture) {
    for (const auto& line : capture.lines())
        say("log " + std::string(engine::logLevelName(line.level)) + " " + line.text);
}

// The file size limit: `bytes` more than `file` has now (none: no limit).
void limitGrowth(const std::filesystem::path& file, long long bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    if (bytes < 0) {
        r.rlim_cur = r.rlim_max;
    } else {
        std::error_code ec;
        auto size = std::filesystem::file_size(file, ec);
        r.rlim_cur = static_cast<rlim_t>((ec ? 0 : size) + bytes);
    }
    setrlimit(RLIMIT_FSIZE, &r);
}

int pending(const std::filesystem::path& file, const std::string& how) {
    engine::log::setEchoToStderr(false);
    engine::log::Capture capture;
    {
        engine::PreferenceStore store(file);
        store.setInt("before", 1);
        limitGrowth(file.string() + "-wal", 0);
        if (store.setString("big", fillValue(0) + std::string(20000, 'x'))) {
            say("not refused");
            return 2;
        }
        say("refused");
        if (how == "timer") {
            limitGrowth(file, -1);
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (store.hasUnsavedChanges() && std::chrono::steady_clock::now() < giveUp) {
                store.saveIfDue();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            say(store.hasUnsavedChanges() ? "still waiting" : "stored");
            sayLog(capture);
            std::fflush(stdout);
            std::_Exit(0);  // the store is not closed: only the timer can have stored it
        }
        if (how == "exit") limitGrowth(file, -1);
    }
    sayLog(capture);
    return 0;
}

int fullStart(const std::filesystem::path& file) {
    engine::log::setEchoToStderr(false);
    engine::log::Capture capture;
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit r{};
    getrlimit(RLIMIT_FSIZE, &r);
    r.rlim_cur = 0;
    setrlimit(RLIMIT_FSIZE, &r);
    {
        engine::PreferenceStore store(file);
        say("progress " + std::to_string(store.getInt("progress", -1)));
        say(std::string("stored ") + (store.setInt("progress", 99) ? "yes" : "no"));
    }
    sayLog(capture);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[2]) == "sequence")
        return sequence(argv[1], std::atoi(argv[3]));
    if (argc >= 3 && std::string(argv[2]) == "fill") return fill(argv[1]);
    if (argc >= 5 && std::string(argv[2]) == "race")
        return race(argv[1], argv[3], std::atoi(argv[4]));
    if (argc >= 4 && std::string(argv[2]) == "pending") return pending(argv[1], argv[3]);
    if (argc >= 3 && std::string(argv[2]) == "full-start") return fullStart(argv[1]);
    std::fprintf(
        stderr,
        "usage: %s FILE sequence START | fill | race NAME COUNT | pending HOW | full-start\n",
        argv[0]);
    return 64;
}
