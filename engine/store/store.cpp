#include "engine/store/store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/limits.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

struct KeyValueStore::Stored {
    Type type = Type::Bool;
    int64_t number = 0;  // Bool and Int
    double real = 0;     // Float
    std::string text;    // String
};

namespace {

// "TDPL" in the SQLite header marks a file as our profile, so that another
// program's database handed to us as the profile is recognised as foreign.
constexpr int32_t kApplicationId = 0x5444504C;
// The layout of the entries table. A version that changes it raises this
// number and teaches `checkFormat` to migrate the older files it finds.
constexpr int kFormatVersion = 1;
// Another process may hold the write lock for the few milliseconds of its
// own commit (a second copy of the game); anything longer is a lock that
// will not go away soon, and the game must not freeze waiting for it.
constexpr int kBusyTimeoutMs = 500;
constexpr const char* kSetAsideSuffix = ".damaged-";
constexpr int kMaxSetAsideNumber = 9999;
// Files SQLite keeps beside the database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

// The type codes are part of the file format: reordering Type needs a new
// format version.
static_assert(int(KeyValueStore::Type::Bool) == 0 && int(KeyValueStore::Type::Int) == 1 &&
              int(KeyValueStore::Type::Float) == 2 && int(KeyValueStore::Type::String) == 3);

// No declared type on `value`: it keeps exactly what was bound (a declared
// type would give it an affinity that turns the string "12" into a number).
// This table is the whole schema of a profile: a file that holds anything
// else (a trigger, a view, another table) is not played on.
constexpr const char* kEntriesTable =
    "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID";
const std::string& createSchemaSql() {
    static const std::string sql = std::string("BEGIN IMMEDIATE;") + kEntriesTable +
                                   ";PRAGMA application_id = 1413763148;PRAGMA user_version = 1;COMMIT;";
    return sql;
}
static_assert(kApplicationId == 1413763148 && kFormatVersion == 1, "createSchemaSql is out of date");

// A row read twice (a recovered table without its primary key) keeps the
// last value read.
constexpr const char* kUpsertSql =
    "INSERT INTO entries(key, type, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

enum class Outcome { Ready, ReadOnly, Damaged, Unusable };

bool isDamageCode(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string describeError(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    int primary = rc & 0xff;
    bool fromSystem = primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR || primary == SQLITE_PERM ||
                      primary == SQLITE_READONLY || primary == SQLITE_FULL;
    int systemError = db && fromSystem ? sqlite3_system_errno(db) : 0;
    if (systemError != 0) text += std::string(" (") + std::strerror(systemError) + ")";
    return text;
}

// Runs a statement that returns one value in its first row (a pragma).
int queryInt(sqlite3* db, const char* sql, int64_t* out) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            *out = sqlite3_column_int64(statement, 0);
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

// The first complaint of SQLite's own quick check, or empty when the file
// passes it.
int quickCheck(sqlite3* db, std::string* complaint) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &statement, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(statement);
        if (rc == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            std::string line = text ? reinterpret_cast<const char*>(text) : "";
            if (line != "ok") *complaint = line;
            rc = SQLITE_OK;
        }
    }
    sqlite3_finalize(statement);
    return rc;
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const unsigned char* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(statement, column)))
                : std::string();
}

// A profile is data: the entries table exactly as this game makes it, and
// nothing else. A trigger would run SQL of the file's choosing on our writes
// (it could delete every key), a view or a changed table would decide what
// our reads see. `*fault` names the first object that is not ours.
int checkSchema(sqlite3* db, std::string* fault) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "SELECT type, name, sql FROM sqlite_schema", -1, &statement, nullptr);
    bool sawEntries = false;
    std::string foreign;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(statement)) != SQLITE_ROW) break;
        std::string type = columnText(statement, 0), name = columnText(statement, 1);
        bool entries = type == "table" && name == "entries";
        sawEntries = sawEntries || entries;
        if (!foreign.empty()) continue;
        if (entries && columnText(statement, 2) != kEntriesTable)
            foreign = "its table of keys is not laid out as this game makes it";
        else if (!entries)
            foreign = "it holds a " + type + " \"" + name + "\" that no profile has";
    }
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) return rc;
    *fault = !sawEntries ? "its table of keys is missing" : foreign;
    return SQLITE_OK;
}

// Is the file a profile of ours in a format this game reads? Creates the
// schema in a file that holds nothing yet. The schema goes in before the
// switch to write-ahead logging: a process killed in between leaves either
// an empty file or a complete schema, never a file that looks foreign.
// Neither step waits for storage: a new file holds nothing to lose, and its
// first checkpoint takes it to storage with the first writes (on a busy disk
// the four flushes of a transaction with a rollback journal, and four more
// for the switch, held up a first launch for up to a second).
Outcome checkFormat(sqlite3* db, bool readOnly, std::string* fault) {
    int64_t pages = 0, applicationId = 0, version = 0;
    int rc = queryInt(db, "PRAGMA page_count", &pages);
    if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA application_id", &applicationId);
    if (rc == SQLITE_OK) rc = queryInt(db, "PRAGMA user_version", &version);
    if (rc != SQLITE_OK) {
        *fault = describeError(db, rc);
        return isDamageCode(rc) ? Outcome::Damaged : Outcome::Unusable;
    }
    if (pages == 0) {
        if (readOnly) {
            *fault = "cannot create it (read-only)";
            return Outcome::Unusable;
        }
        rc = sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_exec(db, createSchemaSql().c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            *fault = "cannot create it: " + describeError(db, rc);
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return Outcome::Unusable;
        }
        return Outcome::Ready;
    }
    if (applicationId != kApplicationId) {
        *fault = "it holds no profile of this game";
        return Outcome::Damaged;
    }
    if (version > kFormatVersion) {
        *fault = "it was written by a newer version of the game (format " + std::to_string(version) + ")";
        return Outcome::Unusable;
    }
    if (version < kFormatVersion) {
        *fault = "unknown format version " + std::to_string(version);
        return Outcome::Damaged;
    }
    rc = checkSchema(db, fault);
    if (rc != SQLITE_OK) {
        *fault = describeError(db, rc);
        return isDamageCode(rc) ? Outcome::Damaged : Outcome::Unusable;
    }
    return fault->empty() ? Outcome::Ready : Outcome::Damaged;
}

// Durability. Write-ahead logging with synchronous=NORMAL: a commit is in
// the log file before it returns, so a killed process (the way a phone ends
// a game in the background) keeps every write; after a power loss the last
// commits since the previous checkpoint may be missing, but the file is never
// torn and a group is never half there. FULL would add a flush to storage on
// every write, a stall on the main thread many times per victory; `flush` (a
// checkpoint, synced to storage) is the power-safe point the profile asks for
// where it matters.
bool useWriteAheadLog(sqlite3* db, std::string* fault) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA journal_mode=WAL", -1, &statement, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement);
    const unsigned char* mode = rc == SQLITE_ROW ? sqlite3_column_text(statement, 0) : nullptr;
    bool wal = mode && sqlite3_stricmp(reinterpret_cast<const char*>(mode), "wal") == 0;
    sqlite3_finalize(statement);
    if (wal) rc = sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
    if (wal && rc == SQLITE_OK) return true;
    *fault = "cannot switch it to write-ahead logging: " + describeError(db, rc == SQLITE_ROW ? SQLITE_ERROR : rc);
    return false;
}

// The file is untrusted: no schema trick in it may run unsafe functions,
// fire a trigger, read through a view or let SQL write the file's
// structures directly. Set before the first statement reads the schema.
void distrustSchema(sqlite3* db) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
}

// A write that failed because the disk (or the process's file size limit)
// has no room, not because of permissions.
bool isDiskFull(sqlite3* db, int rc) {
    if ((rc & 0xff) == SQLITE_FULL) return true;
    int error = db ? sqlite3_system_errno(db) : 0;
    return rc != SQLITE_OK && (error == ENOSPC || error == EDQUOT || error == EFBIG);
}

// A URI that opens `path` as a file nobody changes, escaping what a URI
// would read as its own syntax.
std::string immutableUri(const std::string& path) {
    std::string uri = "file:";
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        } else {
            uri += char(c);
        }
    }
    return uri + "?immutable=1";
}

// Opens `path` with `flags` and decides whether it can be played on. Only a
// file SQLite itself calls damaged, or one that is plainly not our profile,
// counts as damaged; every other failure (permissions, locks, I/O) leaves the
// file alone. On Ready, and on ReadOnly from a read-only open, `*out` is the
// open connection; ReadOnly without a connection asks for a read-only open.
Outcome inspect(const std::string& path, int flags, sqlite3** out, std::string* fault, int* code, bool* full) {
    sqlite3* db = nullptr;
    std::string name = (flags & SQLITE_OPEN_URI) ? immutableUri(path) : path;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    *code = rc;
    if (rc != SQLITE_OK) {
        *fault = describeError(db, rc);
        sqlite3_close(db);
        return Outcome::Unusable;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Closing must not checkpoint a file that may be about to be set aside:
    // its content has to stay exactly as we found it. `close` turns this
    // back on for a healthy store.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    distrustSchema(db);

    bool askedReadOnly = (flags & SQLITE_OPEN_READONLY) != 0;
    std::string complaint;
    rc = quickCheck(db, &complaint);
    *code = rc;
    if (isDiskFull(db, rc)) *full = true;
    // A read-write open of a file we may only read falls back to reading,
    // where a write-ahead log cannot be used without writing beside it; a
    // read-only open can read it.
    bool readOnly = askedReadOnly || sqlite3_db_readonly(db, "main") == 1 || (rc & 0xff) == SQLITE_READONLY;
    Outcome outcome = Outcome::Ready;
    if (readOnly && !askedReadOnly) {
        outcome = Outcome::ReadOnly;
    } else if (rc != SQLITE_OK) {
        *fault = describeError(db, rc);
        outcome = isDamageCode(rc) ? Outcome::Damaged : Outcome::Unusable;
    } else if (!complaint.empty()) {
        *fault = "it fails the integrity check: " + complaint;
        outcome = Outcome::Damaged;
    } else {
        outcome = checkFormat(db, readOnly, fault);
        if (outcome == Outcome::Ready && readOnly) outcome = Outcome::ReadOnly;
        else if (outcome == Outcome::Ready && !useWriteAheadLog(db, fault)) outcome = Outcome::Unusable;
    }
    bool keep = outcome == Outcome::Ready || (outcome == Outcome::ReadOnly && askedReadOnly);
    if (keep) *out = db;
    else sqlite3_close(db);
    return outcome;
}

// A failure of writing beside the file or into it (a folder we may not
// write, a full disk), not of reading it or of another process holding it.
bool isWriteFailure(int code) {
    int primary = code & 0xff;
    return primary == SQLITE_READONLY || primary == SQLITE_IOERR || primary == SQLITE_FULL ||
           primary == SQLITE_CANTOPEN;
}

bool isNoRoom(const std::error_code& error) {
    return error == std::errc::no_space_on_device || error == std::errc::file_too_large ||
           error.value() == EDQUOT;
}

// A copy of the file and its write-ahead log in a new temporary folder,
// where the log can be replayed into it; nullopt when no copy could be made.
// The copies are ours to write whatever the originals' modes (a profile
// whose files are read-only must still have its log replayed).
std::optional<fs::path> copyToTemporaryFolder(const std::string& path, bool* full) {
    std::error_code error;
    fs::path folder = fs::temp_directory_path(error);
    if (error) return std::nullopt;
    std::string pattern = (folder / "tidepool-profile-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return std::nullopt;
    fs::path copy = fs::path(pattern) / "profile.db";
    constexpr fs::perms ours = fs::perms::owner_read | fs::perms::owner_write;
    fs::copy_file(path, copy, error);
    if (!error) fs::permissions(copy, ours, error);
    if (!error && fs::exists(path + "-wal")) {
        fs::copy_file(path + "-wal", copy.string() + "-wal", error);
        if (!error) fs::permissions(copy.string() + "-wal", ours, error);
    }
    if (error) {
        if (isNoRoom(error)) *full = true;
        fs::remove_all(pattern, error);
        return std::nullopt;
    }
    return copy;
}

// `copy` set when the connection is open on a temporary copy, whose folder
// the caller removes once it has read it.
// `full` set when a write failed for want of room.
Outcome openChecked(const std::string& path, sqlite3** out, std::string* fault, std::optional<fs::path>* copy,
                    bool* full) {
    *out = nullptr;
    int code = SQLITE_OK;
    Outcome outcome = inspect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, out, fault, &code, full);
    if (outcome == Outcome::ReadOnly) outcome = inspect(path, SQLITE_OPEN_READONLY, out, fault, &code, full);
    std::error_code error;
    if (outcome != Outcome::Unusable || !isWriteFailure(code) || !fs::is_regular_file(path, error)) return outcome;
    // Reading a write-ahead-logged file needs its index file beside it, and
    // replaying its log writes: where nothing may be written the player's
    // data is read from a copy made elsewhere, or else from the file as it
    // stands, without the writes still in its log.
    if ((*copy = copyToTemporaryFolder(path, full))) {
        std::string copyFault;
        int copyCode = SQLITE_OK;
        bool copyFull = false;
        if (inspect((*copy)->string(), SQLITE_OPEN_READWRITE, out, &copyFault, &copyCode, &copyFull) == Outcome::Ready)
            return Outcome::ReadOnly;
        fs::remove_all((*copy)->parent_path(), error);
        copy->reset();
    }
    return inspect(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, out, fault, &code, full);
}

bool anyFileExists(const std::string& base) {
    std::error_code error;
    if (fs::exists(fs::symlink_status(base, error))) return true;
    for (const char* suffix : kCompanionSuffixes)
        if (fs::exists(fs::symlink_status(base + suffix, error))) return true;
    return false;
}

// Moves a damaged file and its companions to "<path>.damaged-N", N the first
// number under which none of them exists. The companions go first and come
// back if one of them cannot move: a log left behind would be replayed into
// the new store.
std::optional<std::string> moveAside(const std::string& path, std::string* error) {
    std::string target;
    for (int n = 1; target.empty() && n <= kMaxSetAsideNumber; ++n) {
        std::string candidate = path + kSetAsideSuffix + std::to_string(n);
        if (!anyFileExists(candidate)) target = candidate;
    }
    if (target.empty()) {
        *error = "every name up to " + path + kSetAsideSuffix + std::to_string(kMaxSetAsideNumber) + " is taken";
        return std::nullopt;
    }
    std::vector<const char*> moved;
    std::error_code failure;
    for (const char* suffix : kCompanionSuffixes) {
        std::error_code ignored;
        if (!fs::exists(fs::symlink_status(path + suffix, ignored))) continue;
        fs::rename(path + suffix, target + suffix, failure);
        if (failure) break;
        moved.push_back(suffix);
    }
    if (!failure) fs::rename(path, target, failure);
    if (failure) {
        for (const char* suffix : moved) {
            std::error_code ignored;
            fs::rename(target + suffix, path + suffix, ignored);
        }
        *error = failure.message();
        return std::nullopt;
    }
    return target;
}

bool isWholeInt(double value) {
    return std::isfinite(value) && value == std::trunc(value) &&
           value >= double(std::numeric_limits<int>::min()) && value <= double(std::numeric_limits<int>::max());
}

bool fitsInt(int64_t value) {
    return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
}

std::string floatText(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Resets a shared prepared statement when the call that used it ends, on
// every path.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : _statement(statement) {}
    ~StatementUse() {
        sqlite3_reset(_statement);
        sqlite3_clear_bindings(_statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* _statement;
};

// One copy of the game at a time plays on a profile: a second copy saving
// too would write its own progress over the first one's, key by key. The
// lock is an advisory whole-file lock (flock, apart from SQLite's own
// byte-range locks) on a descriptor of our own, and goes with the process
// however it ends. The descriptor must outlive every SQLite connection to
// the file: closing any descriptor of a file drops the process's byte-range
// locks on it. -1 when no lock was taken; `*heldElsewhere` when another
// process holds it.
int lockForThisCopy(const std::string& path, bool* heldElsewhere) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    *heldElsewhere = errno == EWOULDBLOCK;
    return fd;  // kept until the connection closes, as above
}

// Whether `db` has an entries table of rows rather than a view or a
// virtual table whose module would decide what a read does.
bool hasPlainEntriesTable(sqlite3* db) {
    int64_t found = 0;
    return queryInt(db,
                    "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'entries'"
                    " AND sql NOT LIKE 'CREATE VIRTUAL%'",
                    &found) == SQLITE_OK &&
           found == 1;
}

}  // namespace

// A store in memory holding what `from` holds (an empty profile without
// `from`), or null when it cannot be made or `from` cannot be read whole.
sqlite3* KeyValueStore::copyIntoMemory(sqlite3* from) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    bool ready = false;
    if (from) {
        sqlite3_backup* backup = sqlite3_backup_init(db, "main", from, "main");
        ready = backup && sqlite3_backup_step(backup, -1) == SQLITE_DONE;
        sqlite3_backup_finish(backup);
    } else {
        ready = sqlite3_exec(db, createSchemaSql().c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    if (ready) return db;
    sqlite3_close(db);
    return nullptr;
}

KeyValueStore& KeyValueStore::getInstance() {
    static KeyValueStore instance;
    return instance;
}

KeyValueStore::~KeyValueStore() { close(); }

bool KeyValueStore::open(const std::string& path) {
    close();
    _path = path;
    _setAside.reset();
    _recoveredKeys = 0;
    _inUseElsewhere = false;
    std::string fault = "no file name given";
    sqlite3* db = nullptr;
    std::optional<fs::path> copy;
    Outcome outcome = Outcome::Unusable;
    bool full = false;
    std::error_code error;
    fs::file_status status = path.empty() ? fs::file_status() : fs::status(path, error);
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        fault = "it is not a regular file";  // a folder or device is never ours to move aside
    } else if (!path.empty()) {
        fs::path folder = fs::path(path).parent_path();
        if (!folder.empty()) fs::create_directories(folder, error);  // a failure shows up as the open's own error
        outcome = openChecked(path, &db, &fault, &copy, &full);
    }
    if (outcome == Outcome::Damaged) {
        std::string moveError;
        std::optional<std::string> aside = moveAside(path, &moveError);
        if (!aside) {
            log("store: %s is damaged (%s) and cannot be moved aside (%s); playing without saving this session",
                path.c_str(), fault.c_str(), moveError.c_str());
            useMemory(nullptr);
            return false;
        }
        _setAside = aside;
        std::string damage = fault;
        outcome = openChecked(path, &db, &fault, &copy, &full);
        if (outcome == Outcome::Ready) _recoveredKeys = recoverEntries(*aside, db);
        std::string recovered =
            _recoveredKeys > 0 ? " with the " + std::to_string(_recoveredKeys) + " keys read from its table" : "";
        log("store: %s is damaged (%s); moved it to %s and started a new profile%s", path.c_str(), damage.c_str(),
            aside->c_str(), recovered.c_str());
    }
    if (outcome == Outcome::Ready) {
        _lockFd = lockForThisCopy(path, &_inUseElsewhere);
        if (!_inUseElsewhere) {
            if (useFile(db)) return true;
            db = nullptr;  // closed by useFile
            fault = "its statements cannot be prepared";
            outcome = Outcome::Unusable;
        }
    }
    if (_inUseElsewhere) {
        log("store: %s is in use by another copy of the game; playing this session on a copy in memory, nothing "
            "will be saved",
            path.c_str());
    } else if (full) {
        log("store: the disk holding %s is full; playing this session on a copy in memory, nothing will be saved",
            path.c_str());
    } else if (outcome == Outcome::ReadOnly) {
        log("store: %s is read-only; playing this session on a copy in memory, nothing will be saved",
            path.c_str());
    } else {
        log("store: cannot use %s (%s); playing without saving this session", path.c_str(), fault.c_str());
    }
    useMemory(db);
    if (db) sqlite3_close(db);
    releaseLock();
    if (copy) fs::remove_all(copy->parent_path(), error);
    return false;
}

void KeyValueStore::releaseLock() {
    if (_lockFd >= 0) ::close(_lockFd);
    _lockFd = -1;
}

// The valid rows of the entries table of the set-aside file `from`, copied
// into the new store `into` in one transaction. All of the table or none:
// a table read only up to a damaged page would give back half a purchase.
int KeyValueStore::recoverEntries(const std::string& from, sqlite3* into) {
    sqlite3* source = nullptr;
    int rc = sqlite3_open_v2(from.c_str(), &source, SQLITE_OPEN_READONLY, nullptr);
    if (rc == SQLITE_OK) distrustSchema(source);
    sqlite3_stmt* rows = nullptr;
    if (rc == SQLITE_OK && hasPlainEntriesTable(source))
        rc = sqlite3_prepare_v2(source, "SELECT key, type, value FROM entries", -1, &rows, nullptr);
    else
        rc = SQLITE_ERROR;
    std::vector<std::pair<std::string, Stored>> kept;
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        rc = sqlite3_step(rows);
        if (rc != SQLITE_ROW) break;
        if (kept.size() == MAX_PROFILE_ENTRIES) {
            rc = SQLITE_TOOBIG;
            break;
        }
        std::optional<Stored> stored = decode(rows, 1);
        if (stored && sqlite3_column_type(rows, 0) == SQLITE_TEXT) kept.emplace_back(columnText(rows, 0), *stored);
    }
    sqlite3_finalize(rows);
    sqlite3_close(source);
    if (rc != SQLITE_DONE || kept.empty()) return 0;
    sqlite3_stmt* insert = nullptr;
    rc = sqlite3_exec(into, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(into, kUpsertSql, -1, &insert, nullptr);
    for (size_t i = 0; rc == SQLITE_OK && i < kept.size(); ++i) {
        sqlite3_bind_text(insert, 1, kept[i].first.data(), int(kept[i].first.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(insert, 2, int(kept[i].second.type));
        bindStored(insert, 3, kept[i].second);
        rc = sqlite3_step(insert) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(into);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    int64_t keys = 0;
    if (rc == SQLITE_OK) rc = sqlite3_exec(into, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK && queryInt(into, "SELECT count(*) FROM entries", &keys) == SQLITE_OK) return int(keys);
    sqlite3_exec(into, "ROLLBACK", nullptr, nullptr, nullptr);
    return 0;
}

bool KeyValueStore::useFile(sqlite3* db) {
    _db = db;
    _persistent = true;
    if (prepareStatements()) return true;
    close();
    return false;
}

void KeyValueStore::useMemory(sqlite3* copyFrom) {
    sqlite3* db = copyFrom ? copyIntoMemory(copyFrom) : nullptr;
    // Start from nothing rather than from part of a copy.
    if (!db) db = copyIntoMemory(nullptr);
    if (!db) return;
    _db = db;
    _persistent = false;
    if (!prepareStatements()) close();
}

bool KeyValueStore::prepareStatements() {
    struct Wanted {
        sqlite3_stmt** slot;
        const char* sql;
    };
    const Wanted wanted[] = {
        {&_selectOne, "SELECT type, value FROM entries WHERE key = ?1"},
        {&_selectAll, "SELECT key, type, value FROM entries ORDER BY key"},
        {&_upsert, kUpsertSql},
        {&_delete, "DELETE FROM entries WHERE key = ?1"},
    };
    for (const Wanted& one : wanted) {
        if (sqlite3_prepare_v3(_db, one.sql, -1, SQLITE_PREPARE_PERSISTENT, one.slot, nullptr) != SQLITE_OK) {
            log("store: cannot prepare the store's statements: %s", sqlite3_errmsg(_db));
            return false;
        }
    }
    return true;
}

// The session went on in memory after the file failed: one try, at the end,
// to put it into the file (the lock may be gone, space freed). Only the keys
// this session wrote since go back, merged into what the file holds now in
// one transaction: a writer that saved meanwhile (a backup or sync tool
// putting a profile back) keeps every key this session did not touch.
void KeyValueStore::saveSessionIntoFile() {
    _unsavedSession = false;
    sqlite3* file = nullptr;
    int rc = sqlite3_open_v2(_path.c_str(), &file, SQLITE_OPEN_READWRITE, nullptr);
    std::string foreign;
    if (rc == SQLITE_OK) {
        distrustSchema(file);
        sqlite3_extended_result_codes(file, 1);
        sqlite3_busy_timeout(file, kBusyTimeoutMs);
        rc = checkSchema(file, &foreign);
    }
    if (rc == SQLITE_OK && foreign.empty()) rc = mergeChangedKeys(file);
    if (rc == SQLITE_OK && foreign.empty())
        log("store: saved this session's progress to %s after all", _path.c_str());
    else if (rc == SQLITE_OK)
        log("store: this session's progress was not saved to %s: %s", _path.c_str(), foreign.c_str());
    else
        log("store: this session's progress could not be saved to %s: %s", _path.c_str(),
            describeError(file, rc).c_str());
    sqlite3_close(file);
    _changedKeys.clear();
}

int KeyValueStore::mergeChangedKeys(sqlite3* file) {
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* remove = nullptr;
    int rc = sqlite3_exec(file, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(file, kUpsertSql, -1, &upsert, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(file, "DELETE FROM entries WHERE key = ?1", -1, &remove, nullptr);
    for (auto key = _changedKeys.begin(); rc == SQLITE_OK && key != _changedKeys.end(); ++key) {
        std::optional<Stored> stored = read(*key);
        sqlite3_stmt* statement = stored ? upsert : remove;
        sqlite3_bind_text(statement, 1, key->data(), int(key->size()), SQLITE_TRANSIENT);
        if (stored) {
            sqlite3_bind_int(statement, 2, int(stored->type));
            bindStored(statement, 3, *stored);
        }
        rc = sqlite3_step(statement) == SQLITE_DONE ? SQLITE_OK : sqlite3_extended_errcode(file);
        sqlite3_reset(statement);
    }
    sqlite3_finalize(upsert);
    sqlite3_finalize(remove);
    if (rc == SQLITE_OK) rc = sqlite3_exec(file, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && !sqlite3_get_autocommit(file)) sqlite3_exec(file, "ROLLBACK", nullptr, nullptr, nullptr);
    return rc;
}

void KeyValueStore::close() {
    if (!_db) return;
    rollbackAll();
    if (_unsavedSession) saveSessionIntoFile();
    _savingFailedTold = false;
    _changedKeys.clear();
    _journal.clear();
    _savepoints.clear();
    _groupDepth = 0;
    _groupFailed = false;
    _flushPending = false;
    for (sqlite3_stmt** slot : {&_selectOne, &_selectAll, &_upsert, &_delete}) {
        sqlite3_finalize(*slot);
        *slot = nullptr;
    }
    // A healthy store is checkpointed on close, which also removes its log.
    if (_persistent) sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_close(_db);
    _db = nullptr;
    _persistent = false;
    releaseLock();
}

void KeyValueStore::rollbackAll() {
    // SQLite may have rolled back by itself after a failed write.
    if (!sqlite3_get_autocommit(_db)) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
}

bool KeyValueStore::execute(const char* sql) {
    int rc = sqlite3_exec(_db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return true;
    log("store: \"%s\" failed on %s: %s", sql, _path.c_str(), describeError(_db, rc).c_str());
    return false;
}

std::optional<KeyValueStore::Stored> KeyValueStore::read(const std::string& key) const {
    if (!_db) return std::nullopt;
    StatementUse use(_selectOne);
    sqlite3_bind_text(_selectOne, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(_selectOne);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) log("store: cannot read %s from %s: %s", key.c_str(), _path.c_str(), sqlite3_errmsg(_db));
        return std::nullopt;
    }
    return decode(_selectOne, 0);
}

// The type code in `column` and the value after it, or nullopt when the
// value is not a valid one of its type.
std::optional<KeyValueStore::Stored> KeyValueStore::decode(sqlite3_stmt* row, int column) {
    int code = sqlite3_column_int(row, column);
    int storage = sqlite3_column_type(row, column + 1);
    Stored stored;
    switch (code) {
    case int(Type::Bool):
    case int(Type::Int):
        stored.number = sqlite3_column_int64(row, column + 1);
        if (storage != SQLITE_INTEGER || !fitsInt(stored.number)) return std::nullopt;
        break;
    case int(Type::Float):
        stored.real = sqlite3_column_double(row, column + 1);
        if (storage != SQLITE_FLOAT) return std::nullopt;
        break;
    case int(Type::String):
        if (storage != SQLITE_TEXT) return std::nullopt;
        stored.text = columnText(row, column + 1);
        break;
    default:
        return std::nullopt;
    }
    stored.type = Type(code);
    return stored;
}

int KeyValueStore::bindStored(sqlite3_stmt* statement, int index, const Stored& stored) {
    switch (stored.type) {
    case Type::Bool:
    case Type::Int: return sqlite3_bind_int64(statement, index, stored.number);
    case Type::Float: return sqlite3_bind_double(statement, index, stored.real);
    case Type::String:
        return sqlite3_bind_text(statement, index, stored.text.data(), int(stored.text.size()), SQLITE_TRANSIENT);
    }
    return SQLITE_MISUSE;
}

bool KeyValueStore::getBool(const std::string& key, bool fallback) const {
    std::optional<Stored> stored = read(key);
    if (!stored || (stored->type != Type::Bool && stored->type != Type::Int)) return fallback;
    return stored->number != 0;
}

int KeyValueStore::getInt(const std::string& key, int fallback) const {
    std::optional<Stored> stored = read(key);
    if (!stored) return fallback;
    if (stored->type == Type::Bool) return stored->number != 0 ? 1 : 0;
    if (stored->type == Type::Int) return int(stored->number);
    if (stored->type == Type::Float && isWholeInt(stored->real)) return int(stored->real);
    return fallback;
}

float KeyValueStore::getFloat(const std::string& key, float fallback) const {
    std::optional<Stored> stored = read(key);
    if (!stored) return fallback;
    if (stored->type == Type::Float) return float(stored->real);
    if (stored->type == Type::Int) return float(stored->number);
    return fallback;
}

std::string KeyValueStore::getString(const std::string& key, const std::string& fallback) const {
    std::optional<Stored> stored = read(key);
    return stored && stored->type == Type::String ? stored->text : fallback;
}

bool KeyValueStore::hasKey(const std::string& key) const { return read(key).has_value(); }

int KeyValueStore::apply(const Op& op) {
    sqlite3_stmt* statement = op.bindValue ? _upsert : _delete;
    StatementUse use(statement);
    sqlite3_bind_text(statement, 1, op.key.data(), int(op.key.size()), SQLITE_TRANSIENT);
    if (op.bindValue) {
        sqlite3_bind_int(statement, 2, int(op.type));
        op.bindValue(statement, 3);
    }
    return sqlite3_step(statement);
}

void KeyValueStore::perform(Op op) {
    if (!_db) {
        log("store: no store is open; %s was not saved", op.key.c_str());
        return;
    }
    // The group will roll back anyway; a later write must not reach the file
    // on its own.
    if (_groupFailed) return;
    int rc = apply(op);
    if (rc != SQLITE_DONE && _persistent && moveToMemory(describeError(_db, rc))) rc = apply(op);
    if (rc == SQLITE_DONE) {
        if (_groupDepth > 0) _journal.push_back(std::move(op));
        else noteChanged(op.key);
        return;
    }
    std::string reason = describeError(_db, rc);
    log("store: cannot %s %s in %s: %s", op.bindValue ? "save" : "remove", op.key.c_str(), _path.c_str(),
        reason.c_str());
    if (_groupDepth > 0) _groupFailed = true;
}

void KeyValueStore::noteChanged(const std::string& key) {
    if (_unsavedSession) _changedKeys.insert(key);
}

bool KeyValueStore::moveToMemory(const std::string& reason) {
    // The file keeps what it had before the open group; the group goes on in
    // memory from there.
    rollbackAll();
    sqlite3* memory = copyIntoMemory(_db);
    if (!memory) {
        // Not even readable now (another process holds it whole): writes
        // fail, and fail at once rather than each waiting for the lock.
        sqlite3_busy_timeout(_db, 0);
        tellSavingFailed(reason);
        return false;
    }
    for (sqlite3_stmt** slot : {&_selectOne, &_selectAll, &_upsert, &_delete}) {
        sqlite3_finalize(*slot);
        *slot = nullptr;
    }
    sqlite3_close(_db);
    _db = memory;
    _persistent = false;
    _unsavedSession = true;
    if (!prepareStatements()) {
        close();
        return false;
    }
    tellSavingFailed(reason);
    if (_groupDepth == 0) return true;
    // Re-open the group, its savepoints where they stood, and redo its writes.
    if (sqlite3_exec(_db, "BEGIN", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    size_t mark = 0;
    for (size_t i = 0; i <= _journal.size(); ++i) {
        while (mark < _savepoints.size() && _savepoints[mark] == i) {
            if (sqlite3_exec(_db, "SAVEPOINT nested", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
            ++mark;
        }
        if (i < _journal.size() && apply(_journal[i]) != SQLITE_DONE) return false;
    }
    return true;
}

void KeyValueStore::tellSavingFailed(const std::string& reason) {
    if (_savingFailedTold) return;
    _savingFailedTold = true;
    log("store: cannot save to %s (%s); the game goes on in memory and saves when it ends, if it can then",
        _path.c_str(), reason.c_str());
    if (_savingFailedObserver) _savingFailedObserver(reason);
}

void KeyValueStore::setBool(const std::string& key, bool value) {
    perform({key, Type::Bool, [value](sqlite3_stmt* s, int i) { return sqlite3_bind_int(s, i, value ? 1 : 0); }});
}

void KeyValueStore::setInt(const std::string& key, int value) {
    perform({key, Type::Int, [value](sqlite3_stmt* s, int i) { return sqlite3_bind_int(s, i, value); }});
}

void KeyValueStore::setFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        log("store: refusing to save %s: %s is not a finite number", key.c_str(), floatText(value).c_str());
        return;
    }
    perform({key, Type::Float, [value](sqlite3_stmt* s, int i) { return sqlite3_bind_double(s, i, double(value)); }});
}

void KeyValueStore::setString(const std::string& key, const std::string& value) {
    perform({key, Type::String, [value](sqlite3_stmt* s, int i) {
                 return sqlite3_bind_text(s, i, value.data(), int(value.size()), SQLITE_TRANSIENT);
             }});
}

void KeyValueStore::removeKey(const std::string& key) { perform({key, Type::Bool, {}}); }

// The outermost group is a transaction that takes the write lock at once
// (so its commit cannot meet a lock), nested groups are savepoints, so that
// an exception undoes exactly the group it left.
bool KeyValueStore::atomically(const std::function<void()>& writes) {
    if (!_db || _groupFailed) return false;
    bool outermost = _groupDepth == 0;
    if (outermost) {
        _journal.clear();
        _savepoints.clear();
    }
    const char* begin = outermost ? "BEGIN IMMEDIATE" : "SAVEPOINT nested";
    int rc = sqlite3_exec(_db, begin, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK && outermost && _persistent && moveToMemory(describeError(_db, rc)))
        rc = sqlite3_exec(_db, begin, nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        log("store: \"%s\" failed on %s: %s", begin, _path.c_str(), describeError(_db, rc).c_str());
        if (!outermost) _groupFailed = true;
        return false;
    }
    if (!outermost) _savepoints.push_back(_journal.size());
    ++_groupDepth;
    try {
        writes();
    } catch (...) {
        if (!_db) throw;  // `writes` closed the store, which rolled back
        --_groupDepth;
        if (outermost) {
            rollbackAll();
            _groupFailed = false;
            _flushPending = false;
            _journal.clear();
        } else {
            _journal.resize(_savepoints.back());
            _savepoints.pop_back();
            if (!execute("ROLLBACK TO nested") || !execute("RELEASE nested")) _groupFailed = true;
        }
        throw;
    }
    if (!_db) return false;
    if (!outermost) {
        --_groupDepth;
        _savepoints.pop_back();
        if (!_groupFailed && !execute("RELEASE nested")) _groupFailed = true;
        return !_groupFailed;
    }
    bool committed = false;
    if (!_groupFailed) {
        rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
        // A commit the file refuses (a full disk) is carried over to memory
        // with the whole group, still open while it is redone.
        if (rc != SQLITE_OK && _persistent && moveToMemory(describeError(_db, rc)))
            rc = sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr);
        committed = rc == SQLITE_OK;
        if (!committed) log("store: cannot commit to %s: %s", _path.c_str(), describeError(_db, rc).c_str());
    }
    --_groupDepth;
    if (!committed) rollbackAll();
    for (const Op& op : _journal)
        if (committed) noteChanged(op.key);
    _groupFailed = false;
    _journal.clear();
    if (_flushPending) {
        _flushPending = false;
        flush();
    }
    return committed;
}

void KeyValueStore::flush() {
    if (!isPersistent()) return;
    // A checkpoint cannot run inside our own open transaction; it waits for
    // the outermost group to end.
    if (_groupDepth > 0) {
        _flushPending = true;
        return;
    }
    int rc = sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) log("store: cannot checkpoint %s: %s", _path.c_str(), describeError(_db, rc).c_str());
}

std::vector<KeyValueStore::Entry> KeyValueStore::getAll() const {
    std::vector<Entry> entries;
    if (!_db) return entries;
    StatementUse use(_selectAll);
    int rc;
    while ((rc = sqlite3_step(_selectAll)) == SQLITE_ROW) {
        const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(_selectAll, 0));
        std::string key(keyText ? keyText : "", size_t(sqlite3_column_bytes(_selectAll, 0)));
        // One decoder for single reads and dumps, so that both agree on what
        // a row holds.
        std::optional<Stored> stored = read(key);
        if (!stored) continue;
        Entry entry{key, stored->type, {}};
        switch (stored->type) {
        case Type::Bool: entry.text = stored->number != 0 ? "true" : "false"; break;
        case Type::Int: entry.text = std::to_string(stored->number); break;
        case Type::Float: entry.text = floatText(float(stored->real)); break;
        case Type::String: entry.text = stored->text; break;
        }
        entries.push_back(std::move(entry));
    }
    if (rc != SQLITE_DONE) log("store: cannot list %s: %s", _path.c_str(), sqlite3_errmsg(_db));
    return entries;
}

}  // namespace engine
