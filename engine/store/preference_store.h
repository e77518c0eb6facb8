// The preference store: small typed values by key that outlive the process.
//
// A value is an integer, a float or a string, and has exactly one type: reading it as another
// type gives the caller's fallback, and writing a key replaces both its value and its type.
// Reads are served from a cache filled when the store opens. Every write is saved to an SQLite
// file at once, in its own committed transaction, so a write that has returned survives a kill
// of the process or a power loss.
//
// The store never throws and never stops the game:
//   - a damaged file is renamed aside (NAME.damaged-TIMESTAMP, with its -wal/-shm companions),
//     a warning is logged and an empty store takes its place;
//   - a file that cannot be opened at all is logged and the store works in memory only;
//   - a file it may read but not write (a read-only folder, a full disk) is read: the game plays
//     with the stored values, and a warning says once that changes will not be kept;
//   - a write the disk refuses (full, or locked by another process past a few seconds) is
//     logged, the value stays in the cache, and the change is tried again with the next write,
//     by `saveIfDue` every two seconds, by `saveNow` (the game losing focus) and at exit; the
//     log says when it is finally stored, or finally lost at exit.
// Two processes may open the same fresh file at once: both end up on the same stored table.
// Single-threaded, like the main loop.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PreferenceStore {
  public:
    struct Entry {
        enum class Type { Int, Float, String };
        std::string key;
        Type type = Type::Int;
        long long i = 0;  // when type is Int
        double f = 0;     // when type is Float
        std::string s;    // when type is String
    };

    explicit PreferenceStore(std::filesystem::path file);  // opens or creates the file
    ~PreferenceStore();
    PreferenceStore(const PreferenceStore&) = delete;
    PreferenceStore& operator=(const PreferenceStore&) = delete;

    // --- reading (from the cache) ---------------------------------------------------------------
    int getInt(std::string_view key, int fallback = 0) const;
    float getFloat(std::string_view key, float fallback = 0.f) const;
    std::string getString(std::string_view key, std::string_view fallback = "") const;
    bool hasKey(std::string_view key) const;
    std::vector<Entry> entries() const;  // every key, sorted by key bytes

    // --- writing (saved at once) ----------------------------------------------------------------
    // Each returns true once the change is on disk; false when it is kept in memory only (for
    // now, or for this run when the store cannot be written).
    bool setInt(std::string_view key, int value);
    bool setFloat(std::string_view key, float value);
    bool setString(std::string_view key, std::string_view value);
    bool deleteKey(std::string_view key);
    bool deleteAll();

    // --- changes the disk refused ---------------------------------------------------------------
    bool saveNow();    // tries them now; true when nothing is left waiting
    void saveIfDue();  // once a frame: tries them when the retry time has come (cheap otherwise)
    // Runs after each change that reached the file (the web build copies it on to IndexedDB).
    void setOnStored(std::function<void()> onStored);

    // --- state ----------------------------------------------------------------------------------
    bool isPersistent() const;       // false when working in memory only (disk unusable)
    bool hasUnsavedChanges() const;  // a change of this run has not reached the disk (yet)
    const std::filesystem::path& file() const;

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
