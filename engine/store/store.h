#pragma once
// The persisted key-value store that holds the player's profile.
//
// Typed values (bool, 32-bit int, 32-bit float, string) under string keys.
// Every write is committed to disk before it returns, so a process killed
// right after a write keeps it; `atomically` groups writes that must land
// together or not at all (a purchase spends the coins and adds the item in
// one group). The file is an SQLite database in WAL mode. A power loss (not
// a killed process) may lose the writes made since the last `flush`, never
// part of a group.
//
// A damaged file is never played on as a fresh profile by accident and never
// crashes the game: `open` moves it aside (its name plus ".damaged-N"), logs
// it, remembers the set-aside path for the game to show, and starts clean.
// A file that is fine but cannot be used now (a folder or file we may not
// read or write, a file locked by another process, a profile written by a
// newer version of the game) is never moved or overwritten: the session then
// plays on a store in memory (a copy of the file when it could still be
// read), logs one line saying that nothing will be saved, and
// `isPersistent` is false.
//
// Reading a key stored with another type never fails; numbers convert where
// the meaning is plain, otherwise the read gives the fallback:
//   getBool   bool as is; int: non-zero is true
//   getInt    int as is; bool: 0 or 1; float: only a whole number in range
//   getFloat  float as is; int: the nearest float
//   getString string as is
// Strings never convert to or from the other types. A row of the file that
// does not hold a valid value of its type reads as missing. Floats that are
// not finite are refused (logged) and the key keeps its old value.
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class KeyValueStore {
public:
    enum class Type { Bool, Int, Float, String };
    struct Entry {
        std::string key;
        Type type;
        std::string text;  // the value as text: "true"/"false", decimal, or the string
    };

    static KeyValueStore& getInstance();
    ~KeyValueStore();

    // Opens or creates the store at `path`, creating missing folders. False
    // when the file cannot be used (see above): the session then runs on a
    // store in memory. Before any `open`, reads give the fallbacks and
    // writes are dropped with a log line.
    bool open(const std::string& path);
    // Checkpoints and closes; reads then give the fallbacks.
    void close();
    bool isOpen() const { return _db != nullptr; }
    // Whether writes reach the file (false when running on memory).
    bool isPersistent() const { return _db != nullptr && _persistent; }
    const std::string& getPath() const { return _path; }
    // Where the last `open` put a damaged file, if it found one.
    const std::optional<std::string>& getSetAsidePath() const { return _setAside; }

    bool getBool(const std::string& key, bool fallback) const;
    int getInt(const std::string& key, int fallback) const;
    float getFloat(const std::string& key, float fallback) const;
    std::string getString(const std::string& key, const std::string& fallback) const;
    bool hasKey(const std::string& key) const;

    void setBool(const std::string& key, bool value);
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    void removeKey(const std::string& key);

    // Runs `writes` as one transaction: after a crash either all of them are
    // in the file or none. Groups may nest; the outermost one commits. An
    // exception thrown by `writes` undoes this group's writes and goes on to
    // the caller. False when the group could not be committed (then none of
    // it is in the store); a nested group's false means the whole outermost
    // group will fail.
    bool atomically(const std::function<void()>& writes);
    // Writes are durable already; this checkpoints the write-ahead log.
    void flush();

    // Every key in key order (byte order), for dumps.
    std::vector<Entry> getAll() const;

    // Called once, with the reason, when saving fails during play (the file
    // locked by another process, a full disk): the game goes on with what it
    // had and everything written since, in memory, and `close` tries once to
    // save it all into the file. The game tells the player.
    void setSavingFailedObserver(std::function<void(const std::string& reason)> observer) {
        _savingFailedObserver = std::move(observer);
    }
    // Whether this session's progress lives only in memory so far.
    bool hasUnsavedSession() const { return _unsavedSession; }

private:
    struct Stored;
    // A write or removal, kept while a group is open so that the group can
    // be carried over to the store in memory if the file fails under it.
    struct Op {
        std::string key;
        Type type = Type::Bool;
        std::function<int(sqlite3_stmt*, int)> bindValue;  // empty: a removal
    };

    KeyValueStore() = default;
    bool useFile(sqlite3* db);
    void useMemory(sqlite3* copyFrom);
    static sqlite3* copyIntoMemory(sqlite3* from);
    bool prepareStatements();
    int apply(const Op& op);
    void perform(Op op);
    // Carries the store, and an open group with its writes, over to memory.
    bool moveToMemory(const std::string& reason);
    void tellSavingFailed(const std::string& reason);
    void saveSessionIntoFile();
    std::optional<Stored> read(const std::string& key) const;
    bool execute(const char* sql);
    void rollbackAll();

    sqlite3* _db = nullptr;
    sqlite3_stmt* _selectOne = nullptr;
    sqlite3_stmt* _selectAll = nullptr;
    sqlite3_stmt* _upsert = nullptr;
    sqlite3_stmt* _delete = nullptr;
    std::string _path;
    std::optional<std::string> _setAside;
    bool _persistent = false;
    int _groupDepth = 0;
    // A write or a savepoint inside the open group failed: the outermost
    // group rolls back instead of committing half of it.
    bool _groupFailed = false;
    bool _flushPending = false;
    // The writes of the open group, and where each open savepoint began
    // among them: what `moveToMemory` redoes.
    std::vector<Op> _journal;
    std::vector<size_t> _savepoints;
    bool _unsavedSession = false;
    bool _savingFailedTold = false;
    std::function<void(const std::string&)> _savingFailedObserver;
};

}  // namespace engine
