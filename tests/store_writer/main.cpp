// A process for the store tests to kill or starve of disk.
//
//   neatly_store_writer FILE sequence START   writes steps START, START+1, ... and prints each
//                                             step's number once its writes have returned
//   neatly_store_writer FILE fill             writes while the file size limit is too low,
//                                             lifts it, writes once more, prints what it saw
#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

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

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 4 && std::string(argv[2]) == "sequence")
        return sequence(argv[1], std::atoi(argv[3]));
    if (argc >= 3 && std::string(argv[2]) == "fill") return fill(argv[1]);
    std::fprintf(stderr, "usage: %s FILE sequence START | FILE fill\n", argv[0]);
    return 64;
}
