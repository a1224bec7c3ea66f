#pragma once
// The persisted key-value store that holds the player's profile.
//
// Typed values (bool, 32-bit int, 32-bit float, string) under string keys.
// Every write is committed to disk before it returns, so a process killed
// right after a write keeps it; `atomically` groups writes that must land
// together or not at all (a purchase spends the coins and adds the item in
// one group). The file is an SQLite database in WAL mode.
//
// A damaged file is never played on as a fresh profile by accident and never
// crashes the game: `open` moves it aside (its name plus ".damaged-N"), logs
// it, remembers the set-aside path for the game to show, and starts clean.
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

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
    // only when no store could be opened at all (then reads give defaults
    // and writes are dropped, with one log line).
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return _db != nullptr; }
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
    // in the file or none. Groups may nest; the outermost one commits.
    void atomically(const std::function<void()>& writes);
    // Writes are durable already; this checkpoints the write-ahead log.
    void flush();

    // Every key in key order, for dumps.
    std::vector<Entry> getAll() const;

private:
    KeyValueStore() = default;
    bool openFile(const std::string& path, std::string* fault);
    void write(const std::string& key, Type type, const std::string& text);
    std::optional<Entry> read(const std::string& key) const;

    sqlite3* _db = nullptr;
    std::string _path;
    std::optional<std::string> _setAside;
    int _groupDepth = 0;
};

}  // namespace engine
