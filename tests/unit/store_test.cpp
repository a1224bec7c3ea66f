/*
 * Exercises a persistent key-value store against real files: typed reads and writes, nested
 * groups, killed writers, locks, damaged or foreign files, missing permissions and full disks. The
 * store is one process-wide object, so the fixture gives each test a fresh folder, gathers the log
 * lines and closes the store afterwards. A test typically brings a file into some state, through
 * the store or a separate SQLite connection, then opens the store and compares what it reads, what
 * it logs and which bytes stay on disk. Work that must die midway or run without disk space
 * happens in a forked child, started while the parent has the store closed; the outcome comes back
 * through the file, a pipe or the exit status.
 */
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <signal.h>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/store/store.h"

using namespace engine;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

using Type = KeyValueStore::Type;

// Tells a missing file from an empty one: nullopt when the file cannot be opened, an empty string
// when it opens but holds nothing. The set-aside checks rely on that difference for log files.
std::optional<std::string> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Compares without printing a whole database when they differ.
::testing::AssertionResult holdsBytes(const std::string& path, const std::optional<std::string>& expected) {
    std::optional<std::string> actual = readBytes(path);
    // Two empty optionals compare equal, so passing the nullopt of an earlier readBytes asserts
    // that there is still no file to read.
    if (actual == expected) return ::testing::AssertionSuccess();
    auto describe = [](const std::optional<std::string>& b) {
        return b ? std::to_string(b->size()) + " bytes" : std::string("no file");
    };
    return ::testing::AssertionFailure() << path << " holds " << describe(actual) << ", expected "
                                         << describe(expected) << " of other content";
}

// Replaces whatever the file held. The temporary stream is destroyed at the end of the statement,
// which flushes and closes it, so the bytes are in place before the caller goes on.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs SQL on the file through a connection of its own, as another program
// (or another copy of the game) would.
class RawConnection {
public:
    // SQLite's default is no busy timeout, so a statement that meets a lock fails at once instead
    // of waiting, and run() then answers false.
    explicit RawConnection(const std::string& path) { sqlite3_open(path.c_str(), &_db); }
    // Closing also rolls back a transaction still open and gives up its locks; tests use the end
    // of this object's life to release the file.
    ~RawConnection() { sqlite3_close(_db); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;
    bool run(const std::string& sql) { return sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK; }
    // Gives the first column of the first row, or nullopt when the SQL does not compile or yields
    // no row. An SQL NULL would come back as 0.
    std::optional<int64_t> queryInt(const std::string& sql) {
        sqlite3_stmt* statement = nullptr;
        std::optional<int64_t> result;
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = sqlite3_column_int64(statement, 0);
        // Needed on each path, since an unfinalized statement would keep the connection from
        // closing. Finalizing a null statement, as after a failed prepare, does nothing.
        sqlite3_finalize(statement);
        return result;
    }

private:
    sqlite3* _db = nullptr;
};

// Root ignores file permissions; dropping the override capabilities from the
// effective set (this thread only, given back at the end) makes a chmod'ed
// file as unreadable to the test as it is to a player.
class HonourFilePermissions {
public:
    HonourFilePermissions() {
        // An ordinary user is already bound by file permissions, so there is nothing to drop and
        // _dropped stays false.
        if (geteuid() != 0) return;
        if (syscall(SYS_capget, &_header, _saved) != 0) return;
        __user_cap_data_struct reduced[2] = {_saved[0], _saved[1]};
        // Version 3 of the capability interface spreads the bits over two 32-bit words, hence the
        // division for the word and the remainder for the bit. CAP_DAC_OVERRIDE, for example, is
        // 1, so it clears bit 1 of word 0. The permitted set is left alone, which is what lets the
        // destructor raise the effective bits again.
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        _dropped = syscall(SYS_capset, &_header, reduced) == 0;
    }
    ~HonourFilePermissions() {
        if (_dropped) syscall(SYS_capset, &_header, _saved);
    }
    HonourFilePermissions(const HonourFilePermissions&) = delete;
    HonourFilePermissions& operator=(const HonourFilePermissions&) = delete;
    // False when running as root and the capabilities could not be dropped. Tests assert this
    // first, because root would otherwise read the chmod'ed files and the expectations would not
    // apply.
    bool works() const { return geteuid() != 0 || _dropped; }

private:
    // A pid of 0 addresses the calling thread.
    __user_cap_header_struct _header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct _saved[2]{};
    bool _dropped = false;
};

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the unique name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/tidepool_store_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        path = dir + "/profile.db";
        // The sink keeps a pointer to this fixture, so it has to be removed before the fixture is
        // destroyed; TearDown does that.
        setLogSink([this](const std::string& line) { logs.push_back(line); });
    }
    void TearDown() override {
        // The order matters: the store closes while the sink and the folder still exist, and only
        // then are both taken away. Permissions are restored before the removal because a test
        // that stopped early may have left the folder closed to its owner.
        store().close();
        setLogSink(nullptr);
        fs::permissions(dir, fs::perms::owner_all);
        fs::remove_all(dir);
    }
    static KeyValueStore& store() { return KeyValueStore::getInstance(); }
    // A failed ASSERT here returns from this helper alone; the calling test goes on with its next
    // line. The same holds for writeProfile.
    void reopen() {
        store().close();
        ASSERT_TRUE(store().open(path));
    }
    // A good profile on disk, closed.
    void writeProfile(int coin) {
        // Leaves exactly two keys, coin and wx_nickname. Tests that list or count the keys of a
        // profile depend on that number.
        ASSERT_TRUE(store().open(path));
        store().setInt("coin", coin);
        store().setString("wx_nickname", "pearl");
        store().close();
    }

    std::string dir;
    std::string path;
    std::vector<std::string> logs;
};

TEST_F(StoreTest, TypedValuesRoundTripAndListInKeyOrder) {
    // The s suffix makes a std::string of the literal's full length, so the part after the
    // embedded zero byte is kept. A store that handled text as C strings would lose "tail" and the
    // two UTF-8 bytes after it.
    const std::string awkward = "it's \"quoted\"; DROP TABLE entries; --\0tail \xC3\xA9"s;
    // None of the three folders exists yet, so open has to create them as well as the file.
    ASSERT_TRUE(store().open(dir + "/made/on/demand/profile.db"));
    // reopen() opens whatever path holds, so it must follow the file that is really in use here.
    path = store().getPath();
    EXPECT_TRUE(store().isPersistent());
    store().setBool("music_on_off", false);
    store().setInt("coin", INT_MAX);
    store().setInt("hp", INT_MIN);
    store().setFloat("audio_bg_value", 0.1f);
    store().setString("wx_nickname", awkward);
    store().setString("empty", "");
    store().setInt("removed", 3);
    store().removeKey("removed");
    // The second write replaces both the value and the type: the listing below must show a single
    // entry of type String.
    store().setInt("retyped", 5);
    store().setString("retyped", "five");

    // The same expectations run twice, first against the store that took the writes and then
    // against what it loads from disk. Something kept right in memory but saved wrongly fails in
    // the second pass only.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as written" : "after reopening");
        EXPECT_FALSE(store().getBool("music_on_off", true));
        EXPECT_EQ(store().getInt("coin", 0), INT_MAX);
        EXPECT_EQ(store().getInt("hp", 0), INT_MIN);
        EXPECT_EQ(store().getFloat("audio_bg_value", 0), 0.1f);
        EXPECT_EQ(store().getString("wx_nickname", ""), awkward);
        EXPECT_EQ(store().getString("empty", "fallback"), "");
        EXPECT_FALSE(store().hasKey("removed"));
        EXPECT_EQ(store().getInt("removed", -1), -1);
        EXPECT_EQ(store().getString("never", "dflt"), "dflt");
        EXPECT_TRUE(store().getBool("never", true));
        EXPECT_EQ(store().getFloat("never", 0.5f), 0.5f);

        std::vector<KeyValueStore::Entry> all = store().getAll();
        std::vector<std::tuple<std::string, Type, std::string>> got;
        for (const auto& e : all) got.emplace_back(e.key, e.type, e.text);
        // The text form is part of the contract: the float lists as 0.1 and not as the longer
        // decimal expansion of the nearest float, the bool as a word, and the removed key not at
        // all.
        std::vector<std::tuple<std::string, Type, std::string>> want = {
            {"audio_bg_value", Type::Float, "0.1"},  {"coin", Type::Int, "2147483647"},
            {"empty", Type::String, ""},             {"hp", Type::Int, "-2147483648"},
            {"music_on_off", Type::Bool, "false"},   {"retyped", Type::String, "five"},
            {"wx_nickname", Type::String, awkward},
        };
        EXPECT_EQ(got, want);
        reopen();
    }
    EXPECT_FALSE(store().getSetAsidePath().has_value());
    // An ordinary open, write and close logs nothing. The streamed logs.front() is evaluated only
    // when the check fails, so an empty vector is not accessed.
    EXPECT_TRUE(logs.empty()) << logs.front();
}

// What each typed read gives for a value stored with some type: nullopt
// means the read must return its fallback.
struct CrossRead {
    const char* name;
    std::function<void(KeyValueStore&)> write;
    std::optional<bool> asBool;
    std::optional<int> asInt;
    std::optional<float> asFloat;
    std::optional<std::string> asString;
};

TEST_F(StoreTest, ReadsWithAnotherTypeConvertOnlyWithoutLoss) {
    // The int 16777217 is 2^24 + 1, which a float cannot hold, so reading it as float is expected
    // to give 16777216. The float 3e10 lies above INT_MAX, so the int read falls back. A bool
    // reads as int 1 but not as float, and a string converts to nothing even if it looks like a
    // number. Storing NAN or infinity leaves the earlier 1.5 in place.
    const std::vector<CrossRead> cases = {
        {"int", [](KeyValueStore& s) { s.setInt("k", 7); }, true, 7, 7.0f, std::nullopt},
        {"zero int", [](KeyValueStore& s) { s.setInt("k", 0); }, false, 0, 0.0f, std::nullopt},
        {"large int", [](KeyValueStore& s) { s.setInt("k", 16777217); }, true, 16777217, 16777216.0f, std::nullopt},
        {"bool", [](KeyValueStore& s) { s.setBool("k", true); }, true, 1, std::nullopt, std::nullopt},
        {"whole float", [](KeyValueStore& s) { s.setFloat("k", -3.0f); }, std::nullopt, -3, -3.0f, std::nullopt},
        {"fraction", [](KeyValueStore& s) { s.setFloat("k", 2.5f); }, std::nullopt, std::nullopt, 2.5f, std::nullopt},
        {"float beyond int", [](KeyValueStore& s) { s.setFloat("k", 3e10f); }, std::nullopt, std::nullopt, 3e10f,
         std::nullopt},
        {"numeric string", [](KeyValueStore& s) { s.setString("k", "12"); }, std::nullopt, std::nullopt, std::nullopt,
         "12"},
        {"string over int", [](KeyValueStore& s) { s.setInt("k", 4); s.setString("k", "true"); }, std::nullopt,
         std::nullopt, std::nullopt, "true"},
        {"not-a-number is refused",
         [](KeyValueStore& s) { s.setFloat("k", 1.5f); s.setFloat("k", NAN); s.setFloat("k", INFINITY); },
         std::nullopt, std::nullopt, 1.5f, std::nullopt},
    };
    ASSERT_TRUE(store().open(path));
    for (const CrossRead& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the key, so a refused write cannot be mistaken for the value of
        // the case before.
        store().removeKey("k");
        c.write(store());
        // A bool has two values, so one fallback could match a stored value by chance. Trying both
        // tells them apart: the int 7 must give true twice, the string "12" must give false and
        // then true.
        for (bool fallback : {false, true}) EXPECT_EQ(store().getBool("k", fallback), c.asBool.value_or(fallback));
        // No case stores -777 or -777.5, so getting one back means the read really used its
        // fallback.
        EXPECT_EQ(store().getInt("k", -777), c.asInt.value_or(-777));
        EXPECT_EQ(store().getFloat("k", -777.5f), c.asFloat.value_or(-777.5f));
        EXPECT_EQ(store().getString("k", "fallback"), c.asString.value_or("fallback"));
    }
}

TEST_F(StoreTest, RowsThatDoNotHoldTheirTypeReadAsMissing) {
    writeProfile(5);
    {
        RawConnection raw(path);
        // Each row breaks its type in another way: text under an integer type, 9000000000 above
        // INT_MAX of 2147483647, a type number the store does not know, and a blob under type 3.
        // The raw connection closes at the end of this block, before the store opens the file.
        ASSERT_TRUE(raw.run("INSERT INTO entries VALUES('text_as_int', 1, 'abc'), ('huge', 1, 9000000000),"
                            "('unknown_type', 9, 1), ('blob', 3, x'00ff')"));
    }
    ASSERT_TRUE(store().open(path));
    for (const char* key : {"text_as_int", "huge", "unknown_type", "blob"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(store().hasKey(key));
        EXPECT_EQ(store().getInt(key, -1), -1);
        EXPECT_EQ(store().getString(key, "f"), "f");
    }
    std::vector<std::string> listed;
    for (const auto& e : store().getAll()) listed.push_back(e.key);
    // The listing has to agree with hasKey and skip the same rows. Bad rows cost only themselves:
    // the two good keys still read and the file is not set aside.
    EXPECT_EQ(listed, (std::vector<std::string>{"coin", "wx_nickname"}));
    EXPECT_FALSE(store().getSetAsidePath().has_value());
}

TEST_F(StoreTest, NestedGroupsCommitAtTheOutermostAndRollBackOnException) {
    ASSERT_TRUE(store().open(path));
    store().setInt("coin", 100);
    // A second connection sees committed data only, which makes it the witness for when a group
    // really reaches the file.
    RawConnection other(path);
    auto committedCoin = [&] { return other.queryInt("SELECT value FROM entries WHERE key = 'coin'"); };

    bool ok = store().atomically([&] {
        store().setInt("coin", 40);
        EXPECT_TRUE(store().atomically([&] {
            store().setInt("prop_hammer", 1);
            store().flush();  // must wait for the group, not break it
        }));
        // Inside the group the store reads its own uncommitted writes, while the other connection
        // still sees the 100 from before it.
        EXPECT_EQ(store().getInt("prop_hammer", 0), 1);
        EXPECT_EQ(committedCoin(), 100) << "an inner group must not commit the outer one";
        // The inner group undoes its own writes and passes the exception on. Because it is caught
        // here, inside the outer group, coin goes from -1 back to 40, the outer group's value, and
        // not to the 100 from before both.
        EXPECT_THROW(store().atomically([&] {
            store().setInt("prop_swap", 9);
            store().setInt("coin", -1);
            throw std::runtime_error("refused");
        }),
                     std::runtime_error);
        EXPECT_EQ(store().getInt("coin", 0), 40);
        EXPECT_FALSE(store().hasKey("prop_swap"));
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(committedCoin(), 40);

    // The inner group ends well but its result depends on the outer one: when that throws,
    // prop_add goes together with the coin write, as the checks after reopening confirm.
    EXPECT_THROW(store().atomically([&] {
        store().setInt("coin", 0);
        store().atomically([&] { store().setInt("prop_add", 3); });
        throw std::runtime_error("purchase failed");
    }),
                 std::runtime_error);
    store().setInt("hp", 25);  // the store is usable again after a rollback
    reopen();
    EXPECT_EQ(store().getInt("coin", 0), 40);
    EXPECT_EQ(store().getInt("prop_hammer", 0), 1);
    EXPECT_FALSE(store().hasKey("prop_swap"));
    EXPECT_FALSE(store().hasKey("prop_add"));
    EXPECT_EQ(store().getInt("hp", 0), 25);
}

// Saving fails during play: the file locked by another copy of the game.
// The purchase is not dropped, later writes do not wait for the lock each,
// the game is told once, and the session is saved when the store closes if
// the file can be written by then.
TEST_F(StoreTest, LockDuringPlayCarriesTheSessionOverToMemory) {
    writeProfile(10);
    ASSERT_TRUE(store().open(path));
    std::vector<std::string> told;
    store().setSavingFailedObserver([&](const std::string& reason) { told.push_back(reason); });
    // Held in an optional and built in place, since the connection cannot be copied, so that the
    // test can close it at a chosen moment.
    std::optional<RawConnection> other(std::in_place, path);
    // BEGIN IMMEDIATE takes the write lock at once, with no statement changing data. Other
    // connections can still read but cannot write.
    ASSERT_TRUE(other->run("BEGIN IMMEDIATE"));
    bool ran = false;
    // The group reports success although the file is locked, because its writes are kept in
    // memory. The body takes 3 from the 10 in the profile, so coin must read 7; a deduction
    // applied twice would give 4.
    EXPECT_TRUE(store().atomically([&] {
        ran = true;
        store().setInt("coin", store().getInt("coin", 0) - 3);
        store().atomically([] { KeyValueStore::getInstance().setInt("prop_hammer", 1); });
    }));
    EXPECT_TRUE(ran);
    auto start = std::chrono::steady_clock::now();
    // The group above has already met the lock. Twenty writes within 200 milliseconds leave about
    // 10 for each, too little for a wait on the lock every time.
    for (int i = 0; i < 20; ++i) store().setInt("counter", i);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200)) << "writes wait for the lock";
    EXPECT_EQ(store().getInt("coin", 0), 7);
    EXPECT_EQ(store().getInt("prop_hammer", 0), 1);
    EXPECT_EQ(store().getString("wx_nickname", ""), "pearl");
    EXPECT_TRUE(store().hasUnsavedSession());
    // One report stands for the whole session, although over twenty writes could not be saved.
    ASSERT_EQ(told.size(), 1u);
    ASSERT_TRUE(other->run("COMMIT"));
    // The lock has to be gone before reopen(), because it is the close in there that writes the
    // session to the file.
    other.reset();
    // The observer refers to the local vector told while the store outlives this test, so it is
    // cleared before that vector goes away.
    store().setSavingFailedObserver(nullptr);
    reopen();
    EXPECT_EQ(store().getInt("coin", 0), 7);
    EXPECT_EQ(store().getInt("prop_hammer", 0), 1);
    EXPECT_EQ(store().getInt("counter", 0), 19);
}

// One report of the writer child: a write or a group it saw complete.
struct Progress {
    int32_t kind;  // kCounter or kGroup
    int32_t value;
};
constexpr int32_t kCounter = 0;
constexpr int32_t kGroup = 1;

[[noreturn]] void runWriter(const std::string& path, int reportFd) {
    // The child is a copy of the test process, log sink included; anything it logged would go to
    // its own copy of the fixture and be lost.
    setLogEnabled(false);
    KeyValueStore& s = KeyValueStore::getInstance();
    s.open(path);
    // Numbering continues from what the file holds, so values keep rising from round to round and
    // the parent can compare them with the last ones it saw.
    int counter = s.getInt("counter", 0);
    int group = s.getInt("coin", 0);
    for (int i = 0; i < 1000000; ++i) {
        s.setInt("counter", ++counter);
        // Sent only after setInt has returned, so a report means the store called the write done.
        // The record is 8 bytes, far below the size up to which pipe writes are atomic, so a kill
        // cannot leave half of one in the pipe.
        Progress single{kCounter, counter};
        if (write(reportFd, &single, sizeof single) != sizeof single) break;
        ++group;
        // Three keys carry the same number, one of them written in a nested group. Group 12, for
        // instance, leaves coin 12, receipt "r12" and item 12; any disagreement between them shows
        // a group that landed in part.
        s.atomically([&] {
            s.setInt("coin", group);
            s.setString("receipt", "r" + std::to_string(group));
            s.atomically([&] { s.setInt("item", group); });
        });
        Progress grouped{kGroup, group};
        if (write(reportFd, &grouped, sizeof grouped) != sizeof grouped) break;
        // Every sixteenth turn also flushes, so that a kill can land in or around a flush as well
        // as in plain writes.
        if (i % 16 == 15) s.flush();
    }
    // _exit skips the exit handlers, static destructors and buffered output that the child
    // inherited from the test program.
    _exit(0);
}

TEST_F(StoreTest, KilledWriterKeepsEveryReportedWriteAndNoHalfGroup) {
    constexpr int kRounds = 40;
    std::mt19937 random(20240611);
    // Rounds 0, 1 and 2 wait 0, 300 and 600 microseconds instead; later ones wait a random time of
    // up to 12 milliseconds. The generator has a fixed seed, so the delays asked for repeat from
    // run to run, though the point at which the child dies does not.
    std::uniform_int_distribution<int> delayUs(0, 12000);
    int counter = 0, group = 0;  // what the file held after the last round
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            runWriter(path, fds[1]);
        }
        // The parent has to give up its copy of the writing end, or the reads below would wait
        // forever for an end of file that could not come.
        close(fds[1]);
        // The first rounds die early, inside the first open and the
        // creation of the file.
        usleep(useconds_t(round < 3 ? round * 300 : delayUs(random)));
        // SIGKILL cannot be caught, so the child gets no chance to close the store. What it had
        // handed to the kernel survives, so this tests the death of a process and not a loss of
        // power.
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure that the child and its locks are gone before the parent opens the
        // same file.
        waitpid(child, &status, 0);
        // Starting from the last round's values means that a child killed before its first report
        // must still leave the earlier progress intact.
        int reportedCounter = counter, reportedGroup = group;
        // Reports arrive in order and the values rise, so the last one of each kind is the highest
        // the child confirmed. The loop ends when the pipe is empty and its writing end is closed.
        Progress p;
        while (read(fds[0], &p, sizeof p) == sizeof p) (p.kind == kCounter ? reportedCounter : reportedGroup) = p.value;
        close(fds[0]);

        ASSERT_TRUE(store().open(path));
        EXPECT_FALSE(store().getSetAsidePath().has_value());
        counter = store().getInt("counter", 0);
        group = store().getInt("coin", 0);
        // The child may have finished one more write than it could report.
        EXPECT_GE(counter, reportedCounter);
        // With 57 as the last report the file may hold 57 or 58: the child finishes one write and
        // reports it before it starts the next, so at most one can be unreported.
        EXPECT_LE(counter, reportedCounter + 1);
        EXPECT_GE(group, reportedGroup);
        EXPECT_LE(group, reportedGroup + 1);
        EXPECT_EQ(store().getInt("item", 0), group) << "a group landed in part";
        // The fallback "r0" fits a group number of 0, the state before any group has landed.
        EXPECT_EQ(store().getString("receipt", "r0"), "r" + std::to_string(group)) << "a group landed in part";
        // Closed before the next fork, since an SQLite connection must not be carried into a child
        // process.
        store().close();
        if (HasFailure()) break;
    }
    // Without this the test would also pass if each child were killed before it had written
    // anything.
    EXPECT_GT(counter, kRounds) << "the writer hardly ran; the test proved nothing";
    EXPECT_TRUE(logs.empty()) << logs.front();
}

// A damaged file: how to make it, and what the log line must say.
struct Damage {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* fault;
};

TEST_F(StoreTest, DamagedFileIsSetAsideIntactAndANewStoreStarts) {
    const std::vector<Damage> cases = {
        {"garbage with a log beside it",
         [](const std::string& p) {
             std::string junk;
             // Fills the file with printable characters from '!' to 'z', since the remainder runs
             // from 0 to 89. The file starts with "!z", which is not how an SQLite file begins.
             for (int i = 0; i < 9000; ++i) junk += char('!' + (i * 7919) % 90);
             writeBytes(p, junk);
             writeBytes(p + "-wal", "not a log either");
         },
         "not a database"},
        {"truncated database",
         [](const std::string& p) {
             KeyValueStore& s = KeyValueStore::getInstance();
             s.open(p);
             // The 300 strings come to more than 30000 bytes, so cutting the file in half takes
             // away pages that are in use while the header at its start stays readable.
             for (int i = 0; i < 300; ++i) s.setString("assessment_lv_" + std::to_string(i), std::string(100, 'x'));
             s.close();
             fs::resize_file(p, fs::file_size(p) / 2);
         },
         "malformed"},
        {"another program's database",
         [](const std::string& p) {
             RawConnection raw(p);
             // A healthy SQLite file that belongs to something else. It has to be recognised by
             // what it lacks, since reading it causes no error.
             raw.run("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('ann', 3)");
         },
         "no profile of this game"},
        {"our mark but no table",
         [](const std::string& p) {
             RawConnection raw(p);
             // The marks that identify a profile are there but the entries table is not, so the
             // marks alone must not be enough for the file to be accepted.
             raw.run("PRAGMA application_id = 1413763148; PRAGMA user_version = 1; CREATE TABLE other(x)");
         },
         "table of keys is missing"},
        {"earlier set-aside files keep their names",
         [](const std::string& p) {
             writeBytes(p, std::string(600, 'z'));
             writeBytes(p + ".damaged-1", "first");
             // Number 2 is taken by a log file only, with no main file beside it. It still counts
             // as used, which is why the test expects .damaged-3; reusing 2 would overwrite this
             // log.
             writeBytes(p + ".damaged-2-wal", "second");
         },
         "not a database"},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty folder for each case makes the numbering of set-aside files start again.
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(path);
        logs.clear();
        // Taken before the open, which moves the file away from this path.
        std::optional<std::string> original = readBytes(path), originalLog = readBytes(path + "-wal");
        bool earlierAsides = fs::exists(path + ".damaged-1");
        std::string expectedAside = path + (earlierAsides ? ".damaged-3" : ".damaged-1");

        EXPECT_TRUE(store().open(path));
        EXPECT_TRUE(store().isPersistent());
        ASSERT_EQ(store().getSetAsidePath(), expectedAside);
        EXPECT_TRUE(holdsBytes(expectedAside, original));
        // SQLite may have made an empty log while looking at the file.
        EXPECT_TRUE(holdsBytes(expectedAside + "-wal", originalLog) || holdsBytes(expectedAside + "-wal", ""));
        if (earlierAsides) {
            EXPECT_TRUE(holdsBytes(path + ".damaged-1", "first"));
            EXPECT_TRUE(holdsBytes(path + ".damaged-2-wal", "second"));
        }
        ASSERT_EQ(logs.size(), 1u);
        // The space after the path matters: without it the search would also be satisfied by the
        // set-aside name, which starts with the same path.
        EXPECT_NE(logs[0].find(path + " "), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(expectedAside), std::string::npos) << logs[0];
        EXPECT_NE(logs[0].find(c.fault), std::string::npos) << logs[0];

        EXPECT_TRUE(store().getAll().empty());
        store().setInt("coin", 3);
        // The new file must be an ordinary profile: it keeps what was written, and opening it
        // again reports nothing set aside.
        reopen();
        EXPECT_EQ(store().getInt("coin", 0), 3);
        EXPECT_FALSE(store().getSetAsidePath().has_value());
        store().close();
    }
}

// A good profile that cannot be used now: how to make that so and undo it,
// and whether the session still sees the profile (played on a copy).
struct Obstacle {
    const char* name;
    std::function<void(const std::string& dir, const std::string& path)> impose;
    std::function<void(const std::string& dir, const std::string& path)> lift;
    bool sessionSeesProfile;
};

TEST_F(StoreTest, UnusableGoodProfileIsNeverSetAsideNorOverwritten) {
    std::optional<RawConnection> locker;
    // Returns a function that sets both modes. The file comes first, while the folder can still be
    // searched; with the folder at mode 0 its owner could no longer reach the file. The modes are
    // captured by value because the returned function outlives this call.
    auto chmodBoth = [](mode_t folder, mode_t file) {
        return [=](const std::string& d, const std::string& p) {
            chmod(p.c_str(), file);
            chmod(d.c_str(), folder);
        };
    };
    const std::vector<Obstacle> cases = {
        {"unreadable file", chmodBoth(0700, 0), chmodBoth(0700, 0600), false},
        {"unreadable folder", chmodBoth(0, 0600), chmodBoth(0700, 0600), false},
        {"read-only file", chmodBoth(0700, 0400), chmodBoth(0700, 0600), true},
        {"read-only file and folder", chmodBoth(0500, 0400), chmodBoth(0700, 0600), true},
        {"locked by another process",
         [&](const std::string&, const std::string& p) {
             locker.emplace(p);
             // With a write-ahead log BEGIN EXCLUSIVE alone still lets readers in; the exclusive
             // locking mode is what shuts them out too. That is why this session is not expected
             // to see the profile.
             locker->run("PRAGMA locking_mode = EXCLUSIVE; BEGIN EXCLUSIVE");
         },
         [&](const std::string&, const std::string&) { locker.reset(); }, false},
        {"written by a newer version",
         [](const std::string&, const std::string& p) { RawConnection(p).run("PRAGMA user_version = 2"); },
         [](const std::string&, const std::string& p) { RawConnection(p).run("PRAGMA user_version = 1"); }, false},
    };
    for (const Obstacle& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeProfile(42);
        c.impose(dir, path);
        // Read after the obstacle is in place, as setting user_version changes the file itself,
        // and before the capabilities are dropped, so that root can still read a file of mode 0.
        std::optional<std::string> before = readBytes(path);
        logs.clear();
        {
            // Covers just the store's use of the file, its close included. At the end of this
            // block the capabilities return, which root needs to look into a folder of mode 0.
            HonourFilePermissions honour;
            ASSERT_TRUE(honour.works());
            // False means that nothing will be saved, not that the store is unusable: the reads,
            // writes and groups below must all work.
            EXPECT_FALSE(store().open(path));
            EXPECT_FALSE(store().isPersistent());
            EXPECT_FALSE(store().getSetAsidePath().has_value());
            EXPECT_EQ(store().getInt("coin", -1), c.sessionSeesProfile ? 42 : -1);
            // The session still plays consistently; it just is not saved.
            store().setInt("coin", 7);
            EXPECT_TRUE(store().atomically([] { KeyValueStore::getInstance().setBool("guide_1", true); }));
            EXPECT_EQ(store().getInt("coin", -1), 7);
            store().close();
        }
        // Open, writes, group and close together give one line, so the player's log is not filled
        // by repeated failures.
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(path), std::string::npos) << logs[0];
        EXPECT_TRUE(holdsBytes(path, before));
        c.lift(dir, path);
        EXPECT_FALSE(fs::exists(path + ".damaged-1"));
        // With the obstacle lifted the profile is as it was: coin is 42 and not the session's 7,
        // and guide_1 is absent.
        ASSERT_TRUE(store().open(path));
        EXPECT_EQ(store().getInt("coin", 0), 42);
        EXPECT_FALSE(store().hasKey("guide_1"));
        store().close();
    }
}

TEST_F(StoreTest, StoreThatCannotBeCreatedRunsInMemory) {
    writeBytes(dir + "/file", "a file where a folder should be");
    // Among these are a path that is itself a folder and one whose parent is a plain file, so no
    // folder can be made there.
    for (const std::string& bad : {dir, dir + "/file/profile.db", std::string()}) {
        SCOPED_TRACE(bad);
        logs.clear();
        EXPECT_FALSE(store().open(bad));
        EXPECT_FALSE(store().getSetAsidePath().has_value());
        store().setInt("coin", 5);
        EXPECT_EQ(store().getInt("coin", 0), 5);
        EXPECT_EQ(logs.size(), 1u);
        store().close();
    }
    EXPECT_EQ(readBytes(dir + "/file"), "a file where a folder should be");
    store().setInt("coin", 1);  // nothing open: dropped, with a line
    EXPECT_EQ(store().getInt("coin", 0), 0);
}

}  // namespace

namespace {

// Leaves `coin` in the write-ahead log of `path`, not yet in the file
// itself: the writer dies before it can checkpoint.
void leavePendingWrite(const std::string& path, int coin) {
    // Call this with the store closed, since the child would otherwise inherit an open SQLite
    // connection.
    pid_t child = fork();
    if (child == 0) {
        setLogEnabled(false);
        KeyValueStore::getInstance().open(path);
        KeyValueStore::getInstance().setInt("coin", coin);
        // Leaving without close() or static destructors is the point: an orderly close would move
        // the write from the log into the file and remove the log.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
}

// Runs `body` in a child that cannot grow any file, as on a full disk, after
// `before` has run there with room; true when both answered true.
bool onFullDisk(const std::function<bool()>& body, const std::function<bool()>& before = [] { return true; }) {
    pid_t child = fork();
    if (child == 0) {
        setLogSink(nullptr);
        setLogEnabled(false);
        // Exit status 1 stands for a false answer, so a failed preparation fails the test without
        // running the body.
        if (!before()) _exit(1);
        // By default a write over the size limit kills the process with this signal. Ignored, the
        // write fails with an error instead, which the store can handle as it would a full disk.
        signal(SIGXFSZ, SIG_IGN);
        // A limit of 0 makes writes to regular files fail at any offset, while pipes and terminals
        // are not affected. The hard limit is lowered as well, which an ordinary process cannot
        // undo, so this has to happen in a child.
        rlimit none{0, 0};
        setrlimit(RLIMIT_FSIZE, &none);
        // Only the exit status reaches the parent. An EXPECT that failed in here would go
        // unnoticed there, so the bodies return a bool that combines their checks.
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that a signal ended counts as a failure too.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

// A profile that can be read but not written opens read-only with the
// player's data, the writes still in its log included where they can be
// read, and the file stays as it was.
TEST_F(StoreTest, ReadableButUnwritableProfileOpensWithThePlayersData) {
    struct Case {
        const char* name;
        mode_t fileMode;  // of the file and its log
        bool keepIndex;   // the -shm file still there
    };
    const Case cases[] = {
        {"read-only folder, after a reboot", 0600, false},
        {"read-only folder and files, after a reboot", 0444, false},
        {"read-only folder and files", 0444, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeProfile(42);
        // The file now says 42 and its log says 43, so the coin value read later shows whether the
        // log was taken into account.
        leavePendingWrite(path, 43);
        ASSERT_TRUE(fs::exists(path + "-wal"));
        // SQLite normally needs this index file to read a write-ahead log and would create it,
        // which a read-only folder does not allow.
        if (!c.keepIndex) fs::remove(path + "-shm");
        std::optional<std::string> before = readBytes(path), log = readBytes(path + "-wal");
        {
            HonourFilePermissions honour;
            ASSERT_TRUE(honour.works());
            // For a case without the index, chmod on that name simply fails and changes nothing.
            for (const std::string& file : {path, path + "-wal", path + "-shm"}) chmod(file.c_str(), c.fileMode);
            chmod(dir.c_str(), 0555);
            logs.clear();
            EXPECT_FALSE(store().open(path));
            EXPECT_FALSE(store().isPersistent());
            EXPECT_EQ(store().getInt("coin", -1), 43) << "the pending write in the log";
            EXPECT_EQ(store().getString("wx_nickname", ""), "pearl");
            // Closed while the folder is still read-only, so the close is tested under the same
            // conditions as the open.
            store().close();
            chmod(dir.c_str(), 0700);
            for (const std::string& file : {path, path + "-wal", path + "-shm"}) chmod(file.c_str(), 0600);
        }
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find("is read-only"), std::string::npos) << logs[0];
        EXPECT_TRUE(holdsBytes(path, before));
        // The log has to stay as it was too, since it holds the one copy of the pending 43.
        EXPECT_TRUE(holdsBytes(path + "-wal", log));
    }
    // A full disk on the first write: the file as it stands, and the game
    // plays; the log says the disk is full, not that the file is read-only.
    std::optional<std::string> before = readBytes(path);
    // Works on what the last case of the loop left behind: 42 in the file and 43 in its log, with
    // normal permissions again.
    EXPECT_TRUE(onFullDisk([this] {
        std::vector<std::string> lines;
        // onFullDisk has switched logging off in the child, so the body installs a sink of its own
        // to see the lines.
        setLogSink([&](const std::string& line) { lines.push_back(line); });
        setLogEnabled(true);
        bool opened = store().open(path);
        int coin = store().getInt("coin", -1);
        store().setInt("coin", 44);
        bool plays = store().getInt("coin", -1) == 44;
        store().close();
        bool saysFull = !lines.empty() && lines[0].find("disk holding " + path + " is full") != std::string::npos;
        // The lines gathered here end with the child, so the first one is printed to help whoever
        // looks into a failure.
        if (!saysFull) std::fprintf(stderr, "first log line: %s\n", lines.empty() ? "none" : lines[0].c_str());
        // Either 42 or 43 is accepted, so the check does not depend on whether the pending write
        // could be read from the log.
        return !opened && coin >= 42 && plays && saysFull;
    }));
    EXPECT_TRUE(holdsBytes(path, before));
    EXPECT_FALSE(fs::exists(path + ".damaged-1"));
}

// A disk that fills up during play: a purchase made then is kept for the
// session, whole, and the file keeps what it had.
TEST_F(StoreTest, FullDiskDuringPlayKeepsThePurchaseWhole) {
    writeProfile(5000);
    // The second function runs first, so the store opens with room and only the purchase meets the
    // full disk.
    EXPECT_TRUE(onFullDisk([this] {
        int told = 0;
        store().setSavingFailedObserver([&](const std::string&) { ++told; });
        bool paid = store().atomically([] {
            KeyValueStore& s = KeyValueStore::getInstance();
            // About 20000 bytes of receipts make the group far larger than a single small write,
            // so it cannot be saved without room.
            for (int i = 0; i < 200; ++i) s.setString("receipt_" + std::to_string(i), std::string(100, 'r'));
            s.setInt("coin", s.getInt("coin", 0) - 2000);
            s.setInt("prop_hammer", 1);
        });
        // Both halves of the purchase must be there: 5000 - 2000 leaves 3000, and the item was
        // added.
        bool kept = store().getInt("coin", 0) == 3000 && store().getInt("prop_hammer", 0) == 1;
        store().close();
        return paid && kept && told == 1;
    }, [this] { return store().open(path); }));
    // The child closed its store without room as well, so nothing of the group may have reached
    // the file and the parent finds the old 5000.
    ASSERT_TRUE(store().open(path));
    EXPECT_EQ(store().getInt("coin", 0), 5000);
    EXPECT_FALSE(store().hasKey("prop_hammer"));
}

// A profile is data: SQL that a file carries never runs, and a file whose
// schema is not the store's own is set aside like a damaged one, the
// player's keys copied over from its table where it can be read.
struct Hostile {
    const char* name;
    const char* sql;    // run on a good profile holding coin 42
    const char* fault;  // what the log line names
    bool recovered;     // whether the keys come back
};

TEST_F(StoreTest, ForeignSchemaIsSetAsideAndItsKeysRecovered) {
    // The table rebuilt without a primary key ends up with two rows for coin, yet the expected
    // count is 2: keys are counted, not rows. When a view stands in place of entries there is no
    // table to copy from, so nothing comes back even though the view would show the rows.
    const Hostile cases[] = {
        {"a trigger that empties the table",
         "CREATE TRIGGER wipe AFTER UPDATE ON entries BEGIN DELETE FROM entries; END;"
         "CREATE TRIGGER wipe2 AFTER INSERT ON entries BEGIN DELETE FROM entries; END",
         "trigger \"wipe\"", true},
        {"a view", "CREATE VIEW everything AS SELECT * FROM entries", "view \"everything\"", true},
        {"another table", "CREATE TABLE extra(x)", "table \"extra\"", true},
        {"an index of its own", "CREATE INDEX by_value ON entries(value)", "index \"by_value\"", true},
        {"a table without its primary key",
         "CREATE TABLE old AS SELECT * FROM entries; DROP TABLE entries; ALTER TABLE old RENAME TO entries;"
         "INSERT INTO entries VALUES('coin', 1, 42)",
         "not laid out", true},
        {"a view in place of the table",
         "CREATE TABLE hidden AS SELECT * FROM entries; DROP TABLE entries;"
         "CREATE VIEW entries AS SELECT * FROM hidden",
         "table of keys is missing", false},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        writeProfile(42);
        // The temporary connection closes at the end of this statement, so the altered file is
        // complete before the store opens it.
        ASSERT_TRUE(RawConnection(path).run(c.sql));
        logs.clear();
        EXPECT_TRUE(store().open(path));
        ASSERT_EQ(store().getSetAsidePath(), path + ".damaged-1");
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_NE(logs[0].find(c.fault), std::string::npos) << logs[0];
        // The two keys are the ones writeProfile stores, coin and wx_nickname.
        EXPECT_EQ(store().getRecoveredKeyCount(), c.recovered ? 2 : 0);
        EXPECT_EQ(store().getInt("coin", -1), c.recovered ? 42 : -1);
        EXPECT_EQ(store().getString("wx_nickname", ""), c.recovered ? "pearl" : "");
        // Writes land and stay: nothing of the old file runs on them.
        store().setInt("coin", 50);
        store().setInt("hp", 30);
        reopen();
        EXPECT_FALSE(store().getSetAsidePath().has_value());
        EXPECT_EQ(store().getInt("coin", -1), 50);
        EXPECT_EQ(store().getInt("hp", -1), 30);
        store().close();
        // sqlite_schema has a row for each table, index, view and trigger, so a count of 1 means
        // that only the store's own table is in the new file and nothing came over from the old
        // schema.
        EXPECT_EQ(RawConnection(path).queryInt("SELECT count(*) FROM sqlite_schema"), 1);
    }
}

// Another writer saves while the game has lost the file to a lock and goes
// on in memory: at the end the game puts back only the keys it wrote, so
// the other writer's progress stays.
TEST_F(StoreTest, SessionSavedAfterALockKeepsWhatAnotherWriterSaved) {
    writeProfile(10);
    {
        RawConnection seed(path);
        // Gives the session values that the other writer will change later: curLevel 9, which the
        // session does not touch, and hp 30, which it does.
        ASSERT_TRUE(seed.run("INSERT INTO entries VALUES('curLevel', 1, 9), ('hp', 1, 30)"));
    }
    ASSERT_TRUE(store().open(path));
    std::optional<RawConnection> other(std::in_place, path);
    ASSERT_TRUE(other->run("BEGIN IMMEDIATE"));
    store().setInt("coin", 11);  // waits out the lock, then goes on in memory
    ASSERT_TRUE(store().hasUnsavedSession());
    // Written under the lock the other connection already holds and then committed, so the file
    // moves on while the session plays on its older copy.
    ASSERT_TRUE(other->run("INSERT OR REPLACE INTO entries VALUES('curLevel', 1, 55), ('assessment_lv_50', 1, 3),"
                           " ('hp', 1, 20); COMMIT"));
    other.reset();
    EXPECT_TRUE(store().atomically([] {
        KeyValueStore& s = KeyValueStore::getInstance();
        s.setInt("prop_hammer", 2);
        // The session does not see the other writer's 20: it takes 5 from the 30 in its own copy,
        // so 25 is what must be saved.
        s.setInt("hp", s.getInt("hp", 0) - 5);
    }));
    // A group that was undone must leave no trace among the keys to be put back. The name starts
    // with wx_nickname so that the final count covers this key and the removed one together.
    EXPECT_THROW(store().atomically([] {
        KeyValueStore::getInstance().setInt("wx_nickname_rolled_back", 1);
        throw std::runtime_error("undone");
    }), std::runtime_error);
    // Removals have to be carried over as well; if only stored values were put back, the file
    // would keep its "pearl".
    store().removeKey("wx_nickname");
    // The lock is gone by now, so this close merges the session into the file; the checks below
    // read it through a separate connection.
    store().close();
    RawConnection file(path);
    EXPECT_EQ(file.queryInt("SELECT value FROM entries WHERE key = 'curLevel'"), 55);
    EXPECT_EQ(file.queryInt("SELECT value FROM entries WHERE key = 'assessment_lv_50'"), 3);
    EXPECT_EQ(file.queryInt("SELECT value FROM entries WHERE key = 'coin'"), 11);
    EXPECT_EQ(file.queryInt("SELECT value FROM entries WHERE key = 'prop_hammer'"), 2);
    EXPECT_EQ(file.queryInt("SELECT value FROM entries WHERE key = 'hp'"), 25) << "the session's own write wins";
    EXPECT_EQ(file.queryInt("SELECT count(*) FROM entries WHERE key LIKE 'wx_nickname%'"), 0);
}

// One copy of the game at a time: while another process holds the profile
// (its lock taken here as that copy would), the store plays on a copy in
// memory, says so, and writes nothing to the file.
TEST_F(StoreTest, SecondCopyOfTheGamePlaysWithoutSaving) {
    writeProfile(42);
    int held = ::open(path.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    // A flock belongs to the open file and not to the process, so this descriptor stands in the
    // store's way just as one in another process would. For the same reason readBytes can open and
    // close the file below without releasing it.
    ASSERT_EQ(flock(held, LOCK_EX | LOCK_NB), 0);
    std::optional<std::string> before = readBytes(path);
    logs.clear();
    EXPECT_FALSE(store().open(path));
    EXPECT_TRUE(store().isInUseElsewhere());
    EXPECT_FALSE(store().isPersistent());
    // The profile can still be read, so the session starts from the player's 42; the later write
    // of 1 must stay out of the file.
    EXPECT_EQ(store().getInt("coin", -1), 42);
    store().setInt("coin", 1);
    store().close();
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_NE(logs[0].find("in use by another copy of the game"), std::string::npos) << logs[0];
    EXPECT_TRUE(holdsBytes(path, before));
    ::close(held);
    // The first copy gone, the next open is the profile's only copy again.
    ASSERT_TRUE(store().open(path));
    EXPECT_FALSE(store().isInUseElsewhere());
    EXPECT_EQ(store().getInt("coin", -1), 42);
    // A fresh descriptor for the same reason: if the store holds its lock through its own open
    // file, a non-blocking attempt through this one has to fail.
    int second = ::open(path.c_str(), O_RDONLY);
    EXPECT_NE(flock(second, LOCK_EX | LOCK_NB), 0) << "the open store holds no lock";
    ::close(second);
}
