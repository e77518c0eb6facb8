/*
 * Appends each event as one line of JSON to a file in the app's data folder, and passes the same
 * event to the service recorder. The public methods build an event and give it to `send`, which
 * adds the time and calls `write`. The file is opened at the first event and stays open; after a
 * failure it is closed, and the next event tries again.
 */
#include "engine/services/desktop/desktop_analytics.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "engine/core/log.h"
#include "engine/services/app_info.h"
#include "engine/services/detail/service_support.h"

namespace engine {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

namespace {

std::string utcNow() {
    auto now = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    // The part beyond the whole second: 1234567 ms leaves 567. Both parts come from the same
    // `now`, so they belong together.
    auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm tm{};
    gmtime_r(&secs, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms));
    return buf;
}

}  // namespace

DesktopAnalytics::DesktopAnalytics(fs::path dataDir) : dataDir_(std::move(dataDir)) {}

// May throw when the folder cannot be had, which is why `write` calls it inside a try block.
fs::path DesktopAnalytics::file() const {
    AppInfo where;
    where.dataDir = dataDir_;
    return where.persistentDataPath() / "analytics.jsonl";
}

void DesktopAnalytics::initialise() {
    initialised_ = true;
    send({{"type", "initialise"}});
}

void DesktopAnalytics::progressionEvent(ProgressionStatus status, const std::string& progression,
                                        std::optional<int> score) {
    ordered_json e = {{"type", "progression"},
                      {"status", progressionStatusName(status)},
                      {"progression", progression}};
    // No score means no key at all, which keeps it distinct from a score of 0.
    if (score) e["score"] = *score;
    send(std::move(e));
}

void DesktopAnalytics::designEvent(const std::string& eventId) {
    send({{"type", "design"}, {"id", eventId}});
}

void DesktopAnalytics::send(ordered_json event) {
    service_support::record("analytics", nlohmann::json(event));
    // The ordered JSON type keeps "time" at the front of each line.
    ordered_json line = {{"time", utcNow()}};
    line.update(event);
    std::string error;
    // Text that is not UTF-8 is written with replacement characters rather than refused.
    std::string text = line.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
    if (write(text, error)) return;
    // Never reset, so a lasting failure logs one error, not one per event.
    if (!warned_) {
        warned_ = true;
        log::error("analytics: " + service_support::printable(error) +
                   "; events are not kept until it can be written");
    }
}

bool DesktopAnalytics::write(const std::string& line, std::string& error) {
    fs::path path;
    try {
        path = file();
    } catch (const std::exception& ex) {
        error = std::string("no data folder: ") + ex.what();
        return false;
    }
    if (!out_.is_open()) {
        out_.clear();
        out_.open(path, std::ios::app | std::ios::binary);
        if (!out_) {
            std::error_code ec;
            error = path.string() + " cannot be opened for writing" +
                    (fs::is_directory(path, ec) ? " (it is a folder)" : "");
            out_.close();
            return false;
        }
    }
    out_ << line << '\n';
    // Flushing each line brings a write error out now, in time for the test below, and leaves no
    // finished line in the stream's buffer.
    out_.flush();
    if (!out_) {
        error = path.string() + " cannot be written";
        out_.close();  // opened afresh next time
        return false;
    }
    return true;
}

}  // namespace engine
