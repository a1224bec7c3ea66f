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
// A file is data and never code: it is read with triggers and views off and
// must hold the entries table exactly as the store makes it and nothing
// else; any other schema counts as damage. The keys of a set-aside file's
// entries table that can be read whole are copied into the new store.
//
// A file that is fine but cannot be used now (a folder or file we may not
// read or write, a full disk, a file locked by another process, one that
// another copy of the game has open, a profile written by a newer version of
// the game) is never moved or overwritten: the session then plays on a store
// in memory (a copy of the file when it could still be read), logs one line
// saying that nothing will be saved, and `isPersistent` is false.
//
// One copy of the game at a time: `open` holds a lock on the file until
// `close`, and a second copy finds `isInUseElsewhere`.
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
#include <set>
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
    // How many keys of the set-aside file the new store holds.
    int getRecoveredKeyCount() const { return _recoveredKeys; }
    // Whether the last `open` found another copy of the game on the file.
    bool isInUseElsewhere() const { return _inUseElsewhere; }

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
    // put the keys written since into the file, over what it holds then and
    // leaving every other key as it finds it. The game tells the player.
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
    int mergeChangedKeys(sqlite3* file);
    void noteChanged(const std::string& key);
    void releaseLock();
    static int recoverEntries(const std::string& from, sqlite3* into);
    static std::optional<Stored> decode(sqlite3_stmt* row, int column);
    static int bindStored(sqlite3_stmt* statement, int index, const Stored& stored);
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
    // Keys written since the session moved to memory: what `close` puts back.
    std::set<std::string> _changedKeys;
    int _lockFd = -1;
    bool _inUseElsewhere = false;
    int _recoveredKeys = 0;
    bool _savingFailedTold = false;
    std::function<void(const std::string&)> _savingFailedObserver;
};

}  // namespace engine
