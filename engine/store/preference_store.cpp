/*
 * Keeps typed preferences in memory and mirrors them into one SQLite table. Opening checks the
 * file, loads its rows into `State::cache` and prepares the write statements; after that, reads
 * are answered from the cache. A setter or removal changes the cache, notes the key in `unsaved`
 * (or sets `unsavedAll`) and calls `flush`, which writes what waits in one transaction. A failed
 * flush keeps those notes for `saveIfDue`, `saveNow` or the destructor to try again. Without an
 * open database (`db` null) the cache alone serves the run. Nothing here takes a lock, so calls on
 * one store must not overlap.
 */
#include "engine/store/preference_store.h"

#include <sqlite3.h>

#include <cctype>
#include <cfloat>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <unistd.h>
#endif

#include "engine/core/file_kind.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;
using Entry = PreferenceStore::Entry;
using Type = Entry::Type;

namespace {

// How long SQLite itself waits for another connection's lock before a call returns busy. A write
// that meets a held lock can block its caller this long.
constexpr int kBusyTimeoutMs = 3000;
// Opening while another process sets up the same file: how long to keep trying.
constexpr auto kOpenPatience = std::chrono::seconds(6);
// A change the disk refused is tried again this often (and at exit, and on focus loss).
constexpr auto kRetryEvery = std::chrono::seconds(2);
// Two processes may create the table at the same moment: the second must find it, not fail.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences "
    "(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)";
// One statement for new and known keys. The type is replaced with the value, so a key that was an
// int can become a string.
constexpr const char* kUpsert =
    "INSERT INTO preferences (key, type, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET type = excluded.type, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM preferences WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM preferences";

// These words are stored in the file and `loadRow` compares against the same ones: after a change
// here, rows already stored would be ignored as of unknown type.
const char* typeName(Type type) {
    switch (type) {
        case Type::Int:
            return "int";
        case Type::Float:
            return "float";
        case Type::String:
            return "string";
    }
    return "int";
}

// Keys are arbitrary bytes: keep log lines on one line.
std::string inQuotes(std::string_view text) {
    // A quote or backslash gets a backslash, a control byte becomes hex: a tab inside a key is
    // logged as \x09. Bytes from 0x80 up pass unchanged, so UTF-8 text stays readable.
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
    return out;
}

// Needed as its own overload: a `std::string` converts to a `string_view` and to a path equally
// well, and the call would be ambiguous.
std::string inQuotes(const std::string& text) {
    return inQuotes(std::string_view(text));
}
std::string inQuotes(const fs::path& path) {
    return inQuotes(std::string_view(path.native()));
}

// Extended result codes keep the primary code in the low byte, so both kinds are compared after
// masking. SQLITE_BUSY_SNAPSHOT, for one, is 517 = 2 x 256 + 5, and 517 & 0xff gives 5,
// SQLITE_BUSY.
bool isDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool isBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// A file: URI for `path`, every byte outside the unreserved set escaped.
std::string uriOf(const fs::path& path, const char* query) {
    // Made absolute, then escaped byte by byte: /a b?c becomes file:/a%20b%3Fc. A raw question
    // mark in the path would otherwise begin the query. The buffer holds the percent sign, two
    // digits and the closing zero.
    const std::string absolute = fs::absolute(path).string();
    std::string out = "file:";
    for (unsigned char c : absolute) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out + "?" + query;
}

std::string describe(sqlite3* db, int rc) {
    // The connection's message says more than the general text for the code, but there may be no
    // connection if opening failed.
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (sqlite code " + std::to_string(rc) + ")";
}

std::string columnText(sqlite3_stmt* stmt, int column) {
    // The text is fetched before its length, because fetching may convert the value and change its
    // size. Building the string from the length keeps zero bytes inside it; a NULL column gives an
    // empty string.
    auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    if (!text) return {};
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)));
}

// In UTC, so a change of time zone or summer time does not repeat a name. Two calls within one
// second do give the same text; `setAside` numbers those.
std::string timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
#if defined(_WIN32)
    gmtime_s(&utc, &now);
#else
    gmtime_r(&now, &utc);
#endif
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &utc);
    return buf;
}

// A new or renamed file is only safe from a power loss once its folder entry is on disk too.
void syncDirectory(const fs::path& dir) {
#if defined(__unix__) || defined(__APPLE__)
    // A bare file name has an empty parent, which stands for the current folder. Syncing is a best
    // effort: a folder that cannot be opened is passed over.
    const std::string name = dir.empty() ? std::string(".") : dir.string();
    int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    (void)dir;
#endif
}

bool present(const fs::path& path) {
    std::error_code ec;
    // Looks at the link itself, not at what it points to, so a link with no target still counts as
    // present and its name as taken.
    return fs::exists(fs::symlink_status(path, ec));
}

// What SQLite may keep beside the main file: the write-ahead log, that log's shared index and the
// rollback journal. They belong to the database and have to move with it.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

}  // namespace

// Everything behind the public class: the connection, its prepared statements, the cache and the
// notes on what is still to be stored. `db` is non-null after `open` exactly when changes can be
// written.
struct PreferenceStore::State {
    // `Damaged` means the content is wrong, and the file gets moved aside. `Failed` means it could
    // not be opened or read, and it stays where it is, since what it holds may be fine.
    enum class Outcome { Ok, Damaged, Failed };
    struct Attempt {
        Outcome outcome = Outcome::Ok;
        std::string reason;
        bool readOnly = false;
        int code = SQLITE_OK;
    };
    // How a file is opened: to write it, to read it only, or (when even reading needs a write,
    // as a write-ahead log's index does on a full disk) as a file nothing else changes.
    enum class Mode { Write, Read, Immutable };
    using Clock = std::chrono::steady_clock;

    fs::path file;
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    // Called after a flush that wrote something, the one in the destructor included, so it must
    // stay callable until the store is gone.
    std::function<void()> onStored;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    sqlite3_stmt* removeAll = nullptr;
    // The most a key and its string value may take together; worked out once the file is open for
    // writing.
    std::size_t maxValueBytes = 0;

    // The values every getter answers from. `std::less<>` lets them look up a `string_view`
    // without building a string.
    std::map<std::string, Entry, std::less<>> cache;
    // Names only: the value is taken from the cache when it is written. Two failed changes of one
    // key thus leave one entry here, and the retry stores the later value.
    std::set<std::string, std::less<>> unsaved;  // keys whose change has not reached the disk
    bool unsavedAll = false;                     // a deleteAll has not reached the disk
    bool failing = false;                        // the last save failed
    std::string lastError;                       // why, when failing
    Clock::time_point retryAt{};                 // when failing: the next timed retry
    bool memoryChanged = false;                  // memory only: something was written

    ~State() {
        // The last try for changes that earlier flushes could not store. It runs before `close`,
        // while the statements still exist, and does not report by itself because the message
        // below does.
        if (db && (unsavedAll || !unsaved.empty())) {
            flush("the waiting changes", false);
            if (unsavedAll || !unsaved.empty())
                log::error("Preference store " + inQuotes(file) + ": " + waitingText() +
                           " could not be stored before exit and are lost: " + lastError);
        }
        close();
    }

    std::string waitingText() const {
        if (unsavedAll) return "the removal of every preference and the changes after it";
        return unsaved.size() == 1 ? "the change of " + inQuotes(*unsaved.begin())
                                   : std::to_string(unsaved.size()) + " changes";
    }

    void close() {
        // The statements go before the connection they belong to. Finalizing a null one does
        // nothing, so this also works after an open that stopped halfway, and when called twice.
        for (sqlite3_stmt** stmt : {&begin, &commit, &upsert, &remove, &removeAll}) {
            sqlite3_finalize(*stmt);
            *stmt = nullptr;
        }
        if (db) sqlite3_close_v2(db);
        db = nullptr;
    }

    // Runs `sql`, handing every result row to `row`. Returns an SQLite result code.
    int each(const char* sql, const std::function<void(sqlite3_stmt*)>& row = {}) {
        sqlite3_stmt* stmt = nullptr;
        int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        if (rc != SQLITE_OK) return rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            if (row) row(stmt);
        sqlite3_finalize(stmt);
        // The loop ends at the first code that is not a row: "done" means success, and anything
        // else is passed on as the error.
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    }

    // Steps a prepared write to its end; leaves it ready for reuse.
    int step(sqlite3_stmt* stmt, std::string* error) {
        int rc = sqlite3_step(stmt);
        // The message is read before the next calls on the connection can replace it. The reset is
        // needed even after a failure, or the statement could not be bound again; clearing drops
        // its copies of the key and value.
        if (rc != SQLITE_DONE && rc != SQLITE_ROW && error) *error = describe(db, rc);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
    }

    // A failed attempt keeps nothing it may have read halfway.
    Attempt fail(int rc) {
        // Built before `close`, because `describe` asks the connection that `close` gives up.
        Attempt a{isDamage(rc) ? Outcome::Damaged : Outcome::Failed, describe(db, rc), false, rc};
        close();
        cache.clear();
        return a;
    }

    Attempt damaged(std::string reason) {
        close();
        cache.clear();
        return {Outcome::Damaged, std::move(reason)};
    }

    // Opens the file, retrying while another process holds it (it may be creating it).
    Attempt attempt(Mode mode = Mode::Write) {
        const auto giveUp = Clock::now() + kOpenPatience;
        for (;;) {
            Attempt a = attemptOnce(mode);
            // Just a busy file is tried again. The time is checked after a try, so the total can
            // pass the limit: if each try waits its full 3 s for a lock, the first ends at 3 s and
            // the second at about 6.02 s, which is the last.
            if (a.outcome != Outcome::Failed || !isBusy(a.code) || Clock::now() > giveUp) return a;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    Attempt attemptOnce(Mode mode) {
        cache.clear();
        std::string name = file.string();
        // Our SQLite reads names that start with "file:" as URIs.
        if (name.rfind("file:", 0) == 0) name = "./" + name;
        int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        if (mode == Mode::Read) flags = SQLITE_OPEN_READONLY;
        if (mode == Mode::Immutable) {
            name = uriOf(file, "mode=ro&immutable=1");
            flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
        }
        int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
        // SQLite usually hands back a connection even when opening fails, and it has to be closed
        // too; `fail` does that.
        if (rc != SQLITE_OK) return fail(rc);
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // Until the file has passed the checks below, closing must leave it and its log as
        // they are, so that a damaged store is set aside untouched.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

        // With FULL, SQLite syncs at each commit, so a change counted as stored is meant to
        // outlast a power cut. It is skipped for the two modes that do not write.
        if (mode == Mode::Write && (rc = each("PRAGMA synchronous=FULL")) != SQLITE_OK)
            return fail(rc);
        // The first read of the file: garbage fails here as "not a database".
        int objects = 0;
        rc = each("SELECT count(*) FROM sqlite_master",
                  [&](sqlite3_stmt* s) { objects = sqlite3_column_int(s, 0); });
        if (rc != SQLITE_OK) return fail(rc);
        std::string check;
        rc = each("PRAGMA quick_check", [&](sqlite3_stmt* s) {
            // A sound file gives the single row "ok"; otherwise there may be many rows, and the
            // first is kept as the reason.
            if (check.empty()) check = columnText(s, 0);
        });
        if (rc != SQLITE_OK) return fail(rc);
        if (check != "ok") return damaged(check);

        std::vector<std::pair<std::string, int>> columns;  // name, primary key position
        rc = each("PRAGMA table_info(preferences)", [&](sqlite3_stmt* s) {
            columns.emplace_back(columnText(s, 1), sqlite3_column_int(s, 5));
        });
        if (rc != SQLITE_OK) return fail(rc);
        // No table and no other objects is a new, empty database, whose table is created further
        // down. No table but other objects is a database of something else, which is moved aside,
        // not written into.
        if (columns.empty() && objects > 0)
            return damaged("it is a database without a preferences table");
        if (!columns.empty()) {
            const std::vector<std::pair<std::string, int>> expected = {
                {"key", 1}, {"type", 0}, {"value", 0}};
            // The order of the columns counts as well as their names: (key, value, type) is turned
            // away. The number is the position in the primary key, 0 for a column outside it.
            if (columns != expected) {
                std::string names;
                for (const auto& [column, pk] : columns)
                    names += (names.empty() ? "" : ", ") + column;
                return damaged("its preferences table has the columns (" + names +
                               "), not (key, type, value) keyed by key");
            }
            rc = each("SELECT key, type, value FROM preferences",
                      [&](sqlite3_stmt* s) { loadRow(s); });
            if (rc != SQLITE_OK) return fail(rc);
        }

        // The file is ours and sound: from here on it may change.
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
        // Asked, not taken from `mode`: SQLite may open a write-protected file read-only although
        // writing was requested.
        const bool readOnly = sqlite3_db_readonly(db, "main") == 1;
        if (!readOnly) {
            // Whoever creates the table holds the write lock while it checks and creates.
            if (columns.empty()) {
                if ((rc = each("BEGIN IMMEDIATE")) != SQLITE_OK) return fail(rc);
                if ((rc = each(kCreateTable)) != SQLITE_OK) return fail(rc);
                if ((rc = each("COMMIT")) != SQLITE_OK) return fail(rc);
            }
            std::string journal;
            rc = each("PRAGMA journal_mode=WAL",
                      [&](sqlite3_stmt* s) { journal = columnText(s, 0); });
            if (rc != SQLITE_OK) return fail(rc);
            if (journal != "wal")
                log::warning("Preference store " + inQuotes(file) +
                             " cannot use a write-ahead log here; it uses a " + journal +
                             " journal");

            const std::pair<sqlite3_stmt**, const char*> statements[] = {
                {&begin, "BEGIN IMMEDIATE"},
                {&commit, "COMMIT"},
                {&upsert, kUpsert},
                {&remove, kDelete},
                {&removeAll, kDeleteAll}};
            for (const auto& [stmt, sql] : statements) {
                // Kept for the life of the connection. If one cannot be prepared, `fail` finalizes
                // those made before it.
                rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
                if (rc != SQLITE_OK) return fail(rc);
            }
            // Room for the key, the type and the record's own bookkeeping.
            int limit = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, -1);
            maxValueBytes = limit > 4096 ? static_cast<std::size_t>(limit) - 4096 : 0;
        }
        return {Outcome::Ok, {}, readOnly};
    }

    // A row someone edited by hand must never become a value out of its type's range.
    void loadRow(sqlite3_stmt* s) {
        Entry e;
        e.key = columnText(s, 0);
        const std::string type = columnText(s, 1);
        const int storage = sqlite3_column_type(s, 2);
        // Returns nothing, so `return ignore(...)` logs the reason and leaves `loadRow` in one
        // step. The row stays in the file; it is just missing from the cache, and its key reads as
        // unset.
        auto ignore = [&](const std::string& why) {
            log::warning("Preference store " + inQuotes(file) + ": ignored the stored key " +
                         inQuotes(e.key) + " (" + why + ")");
        };
        if (type == "int") {
            if (storage != SQLITE_INTEGER) return ignore("its int value is not an integer");
            sqlite3_int64 v = sqlite3_column_int64(s, 2);
            // Checked here so that `getInt` can narrow the value without loss: 2147483648 is one
            // too many and is ignored.
            if (v < INT_MIN || v > INT_MAX) return ignore("its int value is out of range");
            e.type = Type::Int;
            e.i = v;
        } else if (type == "float") {
            double v = std::numeric_limits<double>::quiet_NaN();  // NaN is stored as NULL
            if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
                v = sqlite3_column_double(s, 2);
            else if (storage != SQLITE_NULL)
                return ignore("its float value is not a number");
            // A finite value such as 1e39 is beyond the largest float, about 3.4e38, and could not
            // be narrowed in `getFloat`. Infinity and NaN are not finite and pass.
            if (std::isfinite(v) && std::fabs(v) > FLT_MAX)
                return ignore("its float value is out of range");
            e.type = Type::Float;
            e.f = v;
        } else if (type == "string") {
            if (storage != SQLITE_TEXT) return ignore("its string value is not text");
            e.type = Type::String;
            e.s = columnText(s, 2);
        } else {
            return ignore("unknown type " + inQuotes(type));
        }
        std::string key = e.key;
        cache.insert_or_assign(std::move(key), std::move(e));
    }

    std::optional<fs::path> setAside() {
        // The connection has to let go of the files before they are renamed. All files of one
        // store get the same new stem, so it must be free for each of them: if it is taken, "-2"
        // is appended, then "-3" and so on.
        close();
        const std::string original = file.string();
        const std::string base = original + ".damaged-" + timestamp();
        auto taken = [](const std::string& name) {
            if (present(name)) return true;
            for (const char* suffix : kCompanions)
                if (present(name + suffix)) return true;
            return false;
        };
        std::string target = base;
        for (int n = 2; taken(target); ++n) target = base + "-" + std::to_string(n);

        // Companions first: a stale log next to a fresh file would be replayed into it.
        std::error_code ec;
        for (const char* suffix : kCompanions) {
            if (!present(original + suffix)) continue;
            fs::rename(original + suffix, target + suffix, ec);
            // After a failed rename the main file is not moved either. The caller gets no path and
            // starts no new store, which would otherwise meet the log still lying there.
            if (ec) break;
        }
        if (!ec && present(file)) fs::rename(file, target, ec);
        if (ec) {
            log::error("Preference store " + inQuotes(file) +
                       " is damaged and could not be moved aside: " + ec.message() +
                       "; preferences are kept in memory only for this run");
            return std::nullopt;
        }
        syncDirectory(file.parent_path());
        return fs::path(target);
    }

    void open() {
        std::error_code ec;
        const fs::path parent = file.parent_path();
        // Walks up until a folder exists, before any is created. For /a/b/c with only /a there,
        // this ends at /a, and the loop at the end of `open` syncs /a/b/c, /a/b and /a: each new
        // folder's entry is held by its parent.
        fs::path existing = parent;  // the nearest folder that was there before us
        while (!existing.empty() && !fs::is_directory(existing, ec)) {
            if (existing == existing.parent_path()) break;
            existing = existing.parent_path();
        }
        if (!parent.empty() && !fs::is_directory(parent, ec)) {
            fs::create_directories(parent, ec);
            if (ec) {
                log::error("Cannot create the folder of the preference store " + inQuotes(file) +
                           ": " + ec.message() +
                           "; preferences are kept in memory only for this run");
                return;
            }
        }
        // Refused before SQLite opens anything: the file or a companion it would open too.
        std::vector<fs::path> opened{file};
        for (const char* suffix : kCompanions) opened.push_back(file.string() + suffix);
        for (const fs::path& path : opened) {
            if (std::string what = notARegularFile(path); !what.empty()) {
                log::error("Cannot open the preference store " + inQuotes(file) + ": " +
                           inQuotes(path) + " is " + what +
                           ", not a file; preferences are kept in memory only for this run");
                return;
            }
        }
        // Noted before the first try, which may create the file itself. It decides later whether
        // there is stored data worth reading and whether the folders need a sync.
        bool fresh = !present(file);

        Attempt a = attempt();
        if (a.outcome == Outcome::Damaged) {
            std::optional<fs::path> aside = setAside();
            if (!aside) return;
            log::warning("Preference store " + inQuotes(file) + " was damaged (" + a.reason +
                         "); it was moved to " + inQuotes(*aside) + " and an empty store started");
            fresh = true;
            a = attempt();
        }
        if (a.outcome == Outcome::Failed && !fresh) {
            // A read-only folder or a full disk: the stored progress is still there to read.
            const std::string reason = a.reason;
            a = attempt(Mode::Read);
            // Reading it as a file nothing changes is only right when no log holds changes.
            std::error_code noLog;
            // A missing log makes `file_size` fail, which sets `noLog`. A log with bytes in it may
            // hold commits that the main file lacks, and an immutable open would pass over them.
            const auto logged = fs::file_size(file.string() + "-wal", noLog);
            if (a.outcome != Outcome::Ok && (noLog || logged == 0)) a = attempt(Mode::Immutable);
            if (a.outcome == Outcome::Ok) {
                log::warning("Preference store " + inQuotes(file) + " cannot be written (" +
                             reason +
                             "); the stored preferences are used, but changes made in this run "
                             "will not be kept");
                // `close` leaves the cache alone, so the loaded values stay readable. With `db`
                // null, later changes take the memory-only way through `flush`.
                close();
                return;
            }
            // Back to why the store could not be opened for writing, which tells more than why the
            // fallback failed.
            a.reason = reason;
        }
        if (a.outcome != Outcome::Ok) {
            log::error("Cannot open the preference store " + inQuotes(file) + ": " + a.reason +
                       "; preferences are kept in memory only for this run");
            return;
        }
        if (a.readOnly) {
            log::warning("Preference store " + inQuotes(file) +
                         " is read-only; the stored preferences are used, but changes made in "
                         "this run will not be kept");
            close();
            return;
        }
        if (fresh) {
            for (fs::path dir = parent;; dir = dir.parent_path()) {
                syncDirectory(dir);
                if (dir == existing || dir.empty() || dir == dir.parent_path()) break;
            }
        }
    }

    // Puts the cached state of every unsaved key on disk in one transaction. `report` logs a
    // failure (a timed retry that fails again stays quiet).
    bool flush(std::string_view what, bool report = true) {
        if (!db) {
            // No later try could succeed, so the notes are dropped and one flag remembers that
            // something changed. False tells the caller that the change is not on disk.
            memoryChanged = true;
            unsaved.clear();
            unsavedAll = false;
            return false;
        }
        if (!unsavedAll && unsaved.empty()) return true;
        std::string error;
        int rc = step(begin, &error);
        // After a `deleteAll` the cache holds what was set since, so the table is emptied and
        // filled from it. If that removal failed and "a" was set afterwards, the retry deletes all
        // rows and then writes "a". The size is checked because `put` leaves values too large to
        // store in the cache.
        if (rc == SQLITE_OK && unsavedAll) {
            rc = step(removeAll, &error);
            for (auto it = cache.begin(); rc == SQLITE_OK && it != cache.end(); ++it)
                if (fits(it->second)) rc = write(it->second, &error);
        } else {
            for (auto k = unsaved.begin(); rc == SQLITE_OK && k != unsaved.end(); ++k) {
                auto it = cache.find(*k);
                // A noted key missing from the cache was removed, so its row is deleted. Deleting
                // a row that is not there succeeds too.
                rc = it == cache.end() ? erase(*k, &error) : write(it->second, &error);
            }
        }
        if (rc == SQLITE_OK) rc = step(commit, &error);
        if (rc != SQLITE_OK) {
            // SQLite ends the transaction itself on some errors, and a failed BEGIN never opened
            // one; ROLLBACK would then be an error. One that is still open has to be ended, or the
            // next BEGIN would fail.
            if (!sqlite3_get_autocommit(db))
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            failing = true;
            lastError = error;
            retryAt = Clock::now() + kRetryEvery;
            if (report)
                log::error("Could not save " + std::string(what) + " to the preference store " +
                           inQuotes(file) + ": " + error +
                           "; the change is kept and tried again shortly, and at exit");
            return false;
        }
        // The message names what was waiting, so it is put together before the notes are cleared.
        if (failing) {
            failing = false;
            log::info("Preference store " + inQuotes(file) +
                      ": stored now what could not be "
                      "saved earlier (" +
                      waitingText() + ")");
        }
        unsaved.clear();
        unsavedAll = false;
        // Last, so that a callback which asks `hasUnsavedChanges` gets false.
        if (onStored) onStored();
        return true;
    }

    bool fits(const Entry& e) const { return e.key.size() + e.s.size() <= maxValueBytes; }

    int write(const Entry& e, std::string* error) {
        // The lengths are passed, so zero bytes inside a key or text are stored as well. The
        // type's name is a literal and needs no copy.
        sqlite3_bind_text64(upsert, 1, e.key.data(), e.key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        sqlite3_bind_text(upsert, 2, typeName(e.type), -1, SQLITE_STATIC);
        switch (e.type) {
            case Type::Int:
                sqlite3_bind_int64(upsert, 3, e.i);
                break;
            case Type::Float:
                // SQLite has no NaN; it is stored as NULL, which `loadRow` turns back into NaN for
                // a float.
                if (std::isnan(e.f))
                    sqlite3_bind_null(upsert, 3);
                else
                    sqlite3_bind_double(upsert, 3, e.f);
                break;
            case Type::String:
                sqlite3_bind_text64(upsert, 3, e.s.data(), e.s.size(), SQLITE_TRANSIENT,
                                    SQLITE_UTF8);
                break;
        }
        return step(upsert, error);
    }

    int erase(std::string_view key, std::string* error) {
        sqlite3_bind_text64(remove, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        return step(remove, error);
    }

    bool put(Entry e) {
        // Copied, because `e` is moved into the cache while the key is still needed for the notes
        // and the messages.
        const std::string key = e.key;
        if (db && !fits(e)) {
            // Retrying could never succeed and would hold back every later write.
            log::error("Could not save the preference " + inQuotes(key.substr(0, 64)) +
                       " to the preference store " + inQuotes(file) + ": " +
                       std::to_string(key.size() + e.s.size()) +
                       " bytes is too large; the value is kept for this run only");
            // An earlier change of this key may still be waiting. `flush` would look the key up
            // and find the value that does not fit, so the note has to go.
            unsaved.erase(key);
            cache.insert_or_assign(key, std::move(e));
            return false;
        }
        // Cache first, then the note, then the write: `flush` takes the value from the cache, and
        // a key without an entry there would be deleted from the table.
        cache.insert_or_assign(key, std::move(e));
        unsaved.insert(key);
        return flush("the preference " + inQuotes(key));
    }
};

PreferenceStore::PreferenceStore(std::filesystem::path file) : state_(std::make_unique<State>()) {
    // The path has to be set first, since `open` takes its path from the state. A failed open
    // throws no error of its own: it is logged, and the store goes on in memory.
    state_->file = std::move(file);
    state_->open();
}

PreferenceStore::~PreferenceStore() = default;

int PreferenceStore::getInt(std::string_view key, int fallback) const {
    auto it = state_->cache.find(key);
    // A value of another type counts as not set: after `setFloat("a", 1.5f)`, `getInt("a", 7)`
    // gives 7.
    if (it == state_->cache.end() || it->second.type != Type::Int) return fallback;
    return static_cast<int>(it->second.i);
}

float PreferenceStore::getFloat(std::string_view key, float fallback) const {
    auto it = state_->cache.find(key);
    if (it == state_->cache.end() || it->second.type != Type::Float) return fallback;
    return static_cast<float>(it->second.f);
}

std::string PreferenceStore::getString(std::string_view key, std::string_view fallback) const {
    auto it = state_->cache.find(key);
    if (it == state_->cache.end() || it->second.type != Type::String) return std::string(fallback);
    return it->second.s;
}

bool PreferenceStore::hasKey(std::string_view key) const {
    return state_->cache.find(key) != state_->cache.end();
}

std::vector<PreferenceStore::Entry> PreferenceStore::entries() const {
    std::vector<Entry> out;
    out.reserve(state_->cache.size());
    // The map is sorted, so the entries come out in the byte order of their keys.
    for (const auto& [key, entry] : state_->cache) out.push_back(entry);
    return out;
}

// True means the value has reached the database. False still leaves it readable for this run, here
// and in the other setters.
bool PreferenceStore::setInt(std::string_view key, int value) {
    Entry e;
    e.key = key;
    e.type = Type::Int;
    e.i = value;
    return state_->put(std::move(e));
}

bool PreferenceStore::setFloat(std::string_view key, float value) {
    Entry e;
    e.key = key;
    e.type = Type::Float;
    e.f = value;
    return state_->put(std::move(e));
}

bool PreferenceStore::setString(std::string_view key, std::string_view value) {
    Entry e;
    e.key = key;
    e.type = Type::String;
    e.s = value;
    return state_->put(std::move(e));
}

bool PreferenceStore::deleteKey(std::string_view key) {
    // Also reaches a stored row that was ignored at load.
    if (auto it = state_->cache.find(key); it != state_->cache.end()) state_->cache.erase(it);
    // Noted even when the cache has no such key. With the entry gone from the cache, `flush` turns
    // the note into a delete.
    state_->unsaved.emplace(key);
    return state_->flush("the removal of " + inQuotes(key));
}

bool PreferenceStore::deleteAll() {
    state_->cache.clear();
    // The single notes are covered by the full removal; keys set later are written from the cache.
    state_->unsaved.clear();
    state_->unsavedAll = true;
    return state_->flush("the removal of every preference");
}

bool PreferenceStore::saveNow() {
    // Without a database `flush` would set `memoryChanged`, and a mere request to save is no
    // change.
    if (!state_->db) return false;
    return state_->flush("the waiting changes", false);
}

void PreferenceStore::setOnStored(std::function<void()> onStored) {
    state_->onStored = std::move(onStored);
}

void PreferenceStore::saveIfDue() {
    // Costs one test while nothing has failed, so it can be called often. Another failure moves
    // `retryAt` 2 s on, and the retry does not log it again.
    if (state_->failing && State::Clock::now() >= state_->retryAt) saveNow();
}

bool PreferenceStore::isPersistent() const {
    return state_->db != nullptr;
}

bool PreferenceStore::hasUnsavedChanges() const {
    // In memory-only use the flag is never cleared: once something was written, the store has
    // unsaved changes until it is destroyed.
    if (!state_->db) return state_->memoryChanged;
    return state_->unsavedAll || !state_->unsaved.empty();
}

const std::filesystem::path& PreferenceStore::file() const {
    return state_->file;
}

}  // namespace engine
