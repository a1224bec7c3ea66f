// The harness's pure parts: the command line, scripts, touch paths, the
// event log's payloads and the recording's lines.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "engine/core/clock.h"
#include "engine/core/event.h"
#include "engine/harness/event_log.h"
#include "engine/harness/harness.h"
#include "engine/core/node.h"
#include "engine/harness/recorder.h"
#include "engine/harness/script.h"
#include "engine/harness/script_runner.h"
#include "engine/core/random.h"

using namespace engine;

namespace {

using Kind = InputEvent::Kind;

// Cuts a line at spaces so that a test can write arguments as they would be typed. Quotes mean
// nothing here, so an argument cannot hold a space. For "--seed -7" the first space is at 6, which
// gives "--seed"; the next search starts at 7 and finds none, so end becomes 9 and "-7" is the
// last word.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> out;
    size_t i = 0;
    while (i < line.size()) {
        size_t end = line.find(' ', i);
        if (end == std::string::npos) end = line.size();
        // A leading space or a run of spaces gives end == i; without this check it would add an
        // empty argument.
        if (end > i) out.push_back(line.substr(i, end - i));
        i = end + 1;
    }
    return out;
}

// Restores an environment variable when the test ends.
class ScopedEnv {
public:
    // Must be built before the test changes the variable, since the value found here is the one
    // put back.
    explicit ScopedEnv(const char* name) : _name(name) {
        // Copied into a string because the pointer from getenv may go stale once setenv changes
        // the same variable.
        if (const char* v = std::getenv(name)) _old = v;
    }
    ~ScopedEnv() {
        // A variable that was unset is removed again rather than set to an empty string, which
        // programs can tell apart.
        if (_old) setenv(_name, _old->c_str(), 1);
        else unsetenv(_name);
        // The C library keeps its own reading of TZ, so restoring the variable has no sure effect
        // on local times until this call.
        tzset();
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* _name;
    std::optional<std::string> _old;
};

// --- the clock ------------------------------------------------------------------

TEST(Clock, APinnedVirtualClockReadsWholeSecondsAfterWholeSecondsOfFrames) {
    ScopedEnv tz("TZ");
    setenv("TZ", "UTC", 1);
    // Makes the library take up the new TZ before the calendar fields are read below; they are
    // expected in UTC.
    tzset();
    Clock& clock = Clock::getInstance();
    clock.start(1700000000, true);
    EXPECT_EQ(clock.getWallClockSeconds(), 1700000000.0);
    long long frames = 0;
    // The clock is not restarted between rounds and frames carries over, so the seconds are
    // totals: after 60 frames for 1 second the second round adds 360 more to reach 7, and the last
    // ends at 216000 frames.
    for (long long seconds : {1LL, 7LL, 300LL, 3600LL}) {
        SCOPED_TRACE(seconds);
        for (; frames < seconds * 60; ++frames) clock.advanceFrame();
        // floor makes a tiny shortfall visible. A clock that summed a rounded 1/60 per frame could
        // end just under the whole second and read as the one before.
        EXPECT_EQ(std::floor(clock.getWallClockSeconds()), 1700000000.0 + double(seconds));
    }
    // Starting again drops the 3600 seconds of frames counted above. 1700000000 is 19675 days and
    // 80000 seconds, and 80000 seconds is 22:13:20.
    clock.start(1700000000, true);
    LocalDateTime t = clock.getLocalDateTime();
    EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
              std::vector<int>({2023, 11, 14, 22, 13, 20}));

    // A real clock pinned at a start ignores frames and moves with real time.
    clock.start(100, false);
    clock.advanceFrame();
    EXPECT_GE(clock.getWallClockSeconds(), 100.0);
    // The upper bound leaves ten seconds for a slow machine, while still catching a clock that
    // ignores the pinned start.
    EXPECT_LT(clock.getWallClockSeconds(), 110.0);
    // The clock is one object shared by the whole process, so it is also left on real time for
    // whatever test runs next.
    clock.useRealTime();
    EXPECT_GT(clock.getWallClockSeconds(), 1.7e9);
}

// --- the command line -------------------------------------------------------

TEST(HarnessOptions, ReadsEveryOption) {
    // Values are given both as a separate word and after an equals sign, and --data appears twice
    // because its folders add up in order. Both literals join into one line, so the first must end
    // in a space to keep "p.db" and "--level" apart.
    auto parsed = parseHarnessOptions(words(
        "--headless --no-render --seed -7 --clock 1700000000.5 --data a --data=b --profile p.db "
        "--level 12 --script s.txt --events e.log --record r.txt --timedemo --lang zh"));
    // The text after << is evaluated only when the check fails, which is when the variant holds
    // the error string; otherwise that std::get would throw.
    ASSERT_TRUE(std::holds_alternative<HarnessOptions>(parsed)) << std::get<std::string>(parsed);
    const auto& o = std::get<HarnessOptions>(parsed);
    EXPECT_TRUE(o.headless);
    EXPECT_FALSE(o.render);
    EXPECT_EQ(o.seed, -7);
    EXPECT_EQ(o.clockStart, 1700000000.5);
    EXPECT_EQ(o.dataFolders, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(o.profilePath, "p.db");
    EXPECT_EQ(o.level, 12);
    EXPECT_FALSE(o.map);
    EXPECT_EQ(o.scriptPath, "s.txt");
    EXPECT_EQ(o.eventsPath, "e.log");
    EXPECT_EQ(o.recordPath, "r.txt");
    EXPECT_TRUE(o.timedemo);
    EXPECT_EQ(o.language, "zh");
}

TEST(HarnessOptions, DefaultsToAWindowAtTheIntroWithTheUsersProfile) {
    // Both variables are saved at the start because the second half of the test removes one and
    // changes the other.
    ScopedEnv xdg("XDG_DATA_HOME"), home("HOME");
    setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
    auto parsed = parseHarnessOptions({});
    ASSERT_TRUE(std::holds_alternative<HarnessOptions>(parsed));
    const auto& o = std::get<HarnessOptions>(parsed);
    EXPECT_FALSE(o.headless);
    EXPECT_TRUE(o.render);
    EXPECT_FALSE(o.seed || o.clockStart || o.level || o.map);
    EXPECT_EQ(o.language, "");
    EXPECT_EQ(o.profilePath, "/tmp/xdg-test/tidepool/profile.db");
    // With XDG_DATA_HOME gone the path falls back to .local/share under HOME. The environment has
    // to be read at the time of the call, since a path remembered from the parse above would still
    // begin with /tmp/xdg-test.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(getDefaultProfilePath(), "/home/someone/.local/share/tidepool/profile.db");
}

TEST(HarnessOptions, RejectsWhatItCannotRun) {
    struct Case { const char* args; const char* message; };
    // The near misses matter most. The long seed has twenty digits and overflows 64 bits, so it
    // must be refused rather than clamped. "nan" is text that the standard number parsers accept.
    // "zh_CN" shows that a language is matched whole, and "--lang=" gives an empty value, which is
    // a different error from a missing one.
    const Case cases[] = {
        {"--fast", "unknown option '--fast' (see --help)"},
        {"--seed", "--seed needs a value"},
        {"--seed 12x", "--seed: '12x' is not a whole number"},
        {"--seed 99999999999999999999", "--seed: '99999999999999999999' is not a whole number"},
        {"--clock -5", "--clock: '-5' is not a number of seconds since the epoch"},
        {"--clock nan", "--clock: 'nan' is not a number of seconds since the epoch"},
        {"--level 0", "--level: '0' is not a level number"},
        {"--level 3.5", "--level: '3.5' is not a level number"},
        {"--no-render", "--no-render needs --headless"},
        {"--level 3 --map", "--level and --map cannot be used together"},
        {"--headless=yes", "unknown option '--headless=yes' (see --help)"},
        {"--lang fr", "--lang: 'fr' is not a language (en, zh)"},
        {"--lang zh_CN", "--lang: 'zh_CN' is not a language (en, zh)"},
        {"--lang=", "--lang: '' is not a language (en, zh)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        auto parsed = parseHarnessOptions(words(c.args));
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed));
        EXPECT_EQ(std::get<std::string>(parsed), c.message);
    }
}

// --- scripts ------------------------------------------------------------------

ScriptCommand parseOne(const std::string& line) {
    // Reads a script that should hold exactly one command and returns a copy of it, since the
    // parsed script dies with this call. On a script error ADD_FAILURE records the message but
    // does not stop; the std::get two lines on then throws and ends the test.
    auto parsed = parseScript(line);
    if (auto* error = std::get_if<ScriptError>(&parsed)) ADD_FAILURE() << error->format();
    const auto& commands = std::get<Script>(parsed).commands;
    EXPECT_EQ(commands.size(), 1u);
    return commands.empty() ? ScriptCommand{} : commands[0];
}

TEST(Script, WaitsRoundToTheNearestFrame) {
    struct Case { double seconds; long long frames; };
    // Seconds times 60, rounded to nearest: 0.0083 gives 0.498 and so 0 frames, 0.0084 gives 0.504
    // and so 1, 0.025 gives 1.5 and goes up to 2, and 2.99 gives 179.4 and so 179.
    const Case cases[] = {{0, 0}, {1, 60}, {0.5, 30}, {0.0083, 0}, {0.0084, 1},
                          {0.025, 2}, {1.0 / 60, 1}, {2.99, 179}, {600, 36000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(secondsToFrames(c.seconds), c.frames);
    }
    EXPECT_EQ(parseOne("wait 0.0084").frames, 1);
    // Without a time, until and untilany allow 30 seconds, or 1800 frames. For autoplay the first
    // number counts moves, and the time left out there is 60 seconds.
    EXPECT_EQ(parseOne("until event_x").frames, 30 * 60);
    EXPECT_EQ(parseOne("until event_x 2.5").frames, 150);
    EXPECT_EQ(parseOne("untilany event_x event_y").frames, 30 * 60);
    EXPECT_EQ(parseOne("untilany event_x event_y 2.5").frames, 150);
    EXPECT_EQ(parseOne("autoplay 4").frames, 60 * 60);
    EXPECT_EQ(parseOne("autoplay 4 10").frames, 600);
}

TEST(Script, ReadsEachCommand) {
    using K = ScriptCommand::Kind;
    struct Case { const char* line; K kind; const char* name; };
    // The name depends on the kind: the events joined by spaces for untilany, a path with its
    // inner spaces for screenshot, and nothing for commands whose data sits in other fields. An
    // untilany with one event gives the same kind and name as until.
    const Case cases[] = {
        {"wait 2", K::Wait, ""},
        {"until event_gameover 5", K::Until, "event_gameover"},
        {"untilany event_game_victory event_game_defeat 5", K::Until, "event_game_victory event_game_defeat"},
        {"untilany event_gameover", K::Until, "event_gameover"},
        {"press Button_start", K::Press, "Button_start"},
        {"key back", K::Input, ""},
        {"background", K::Background, ""},
        {"foreground", K::Foreground, ""},
        {"set coin i 300", K::Set, "coin"},
        {"autoplay 3", K::Autoplay, ""},
        {"screenshot out/one shot.png", K::Screenshot, "out/one shot.png"},
        {"dump board b.json", K::DumpBoard, "b.json"},
        {"dump profile p.json", K::DumpProfile, "p.json"},
        {"dump scene s.json", K::DumpScene, "s.json"},
        {"quit", K::Quit, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ScriptCommand command = parseOne(c.line);
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.name, c.name);
    }
    using Events = std::vector<std::string>;
    EXPECT_EQ(parseOne("until event_gameover 5").events, Events{"event_gameover"});
    // The last word counts as the time because it reads as a number; in the next line "e2" does
    // not, so it stays an event.
    EXPECT_EQ(parseOne("untilany e1 e2 e3 0.5").events, (Events{"e1", "e2", "e3"}));
    EXPECT_EQ(parseOne("untilany e1 e2").events, (Events{"e1", "e2"}));
    EXPECT_EQ(parseOne("autoplay 3").moves, 3);
    EXPECT_EQ(parseOne("autoplay 3").player, AutoplayPlayer::Judge);
    EXPECT_EQ(parseOne("autoplay 3 10 judge").player, AutoplayPlayer::Judge);
    EXPECT_EQ(parseOne("autoplay 3 10 casual").player, AutoplayPlayer::Casual);
}

TEST(Script, SetKeepsTheValueInItsType) {
    using Value = std::variant<bool, int, float, std::string>;
    // Comparing variants compares the held type as well, so the number 0 would not pass for false.
    // The texts are spelled std::string because a bare literal could turn into the bool
    // alternative.
    struct Case { const char* line; Value value; };
    // A string value runs to the end of the line with its inner double space intact, and may be
    // empty. A # glued to the text before it belongs to the value, while one after a space starts
    // a comment, and that space is dropped as well.
    const Case cases[] = {
        {"set music_on_off b false", false},
        {"set coin i -2147483648", INT32_MIN},
        {"set volume f 0.25", 0.25f},
        {"set name s Old  Sailor Bob", std::string("Old  Sailor Bob")},
        {"set name s", std::string()},
        {"set motto s a#b # the rest is a comment", std::string("a#b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parseOne(c.line).value, c.value);
    }
}

TEST(Script, TouchCommandsBecomeInputsInFrameOrder) {
    struct Case { const char* line; std::vector<InputEvent> inputs; };
    // Squares are 52 points apart with the centre of square (0, 0) at (32, 167), so square (2, 3)
    // is at 32 + 104 = 136 and 167 + 156 = 323. A swipecell travels 30 points in three moves, with
    // up as growing y, and lifts where the last move ended.
    const Case cases[] = {
        {"down 10 20.5", {{Kind::TouchBegan, {10, 20.5f}}}},
        {"move 0 0", {{Kind::TouchMoved, {0, 0}}}},
        {"up 480 800", {{Kind::TouchEnded, {480, 800}}}},
        {"tap 5 6", {{Kind::TouchBegan, {5, 6}}, {Kind::TouchEnded, {5, 6}}}},
        {"tapcell 0 0", {{Kind::TouchBegan, {32, 167}}, {Kind::TouchEnded, {32, 167}}}},
        {"tapcell 8 8", {{Kind::TouchBegan, {448, 583}}, {Kind::TouchEnded, {448, 583}}}},
        {"swipecell 2 3 up", {{Kind::TouchBegan, {136, 323}}, {Kind::TouchMoved, {136, 333}},
                              {Kind::TouchMoved, {136, 343}}, {Kind::TouchMoved, {136, 353}},
                              {Kind::TouchEnded, {136, 353}}}},
        {"swipecell 0 0 left", {{Kind::TouchBegan, {32, 167}}, {Kind::TouchMoved, {22, 167}},
                                {Kind::TouchMoved, {12, 167}}, {Kind::TouchMoved, {2, 167}},
                                {Kind::TouchEnded, {2, 167}}}},
        {"key back", {{Kind::KeyBack, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(parseOne(c.line).inputs, c.inputs);
    }
}

TEST(Script, SwipesMoveAtMostTenPointsAFrame) {
    struct Case { Vec2 from, to; size_t moves; };
    // The moves are the distance over ten, rounded up: 25 points take 3, and from (100, 100) to
    // (70, 60) is 50 points and takes 5. 30.01 points need a fourth move, and a swipe that goes
    // nowhere has none.
    const Case cases[] = {
        {{0, 0}, {0, 0}, 0}, {{0, 0}, {10, 0}, 1}, {{0, 0}, {25, 0}, 3},
        {{100, 100}, {70, 60}, 5}, {{0, 0}, {0, -30}, 3}, {{0, 0}, {30.01f, 0}, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << "," << c.to.y);
        auto inputs = makeSwipe(c.from, c.to);
        // The two extra inputs are the touch going down and coming up.
        ASSERT_EQ(inputs.size(), c.moves + 2);
        EXPECT_EQ(inputs.front(), (InputEvent{Kind::TouchBegan, c.from}));
        EXPECT_EQ(inputs.back(), (InputEvent{Kind::TouchEnded, c.to}));
        Vec2 previous = c.from;
        // Visits just the moves between the first and last input; i + 1 on the left avoids
        // subtracting from an unsigned size. The small allowance below is for float rounding.
        for (size_t i = 1; i + 1 < inputs.size(); ++i) {
            EXPECT_EQ(inputs[i].kind, Kind::TouchMoved);
            EXPECT_LE(inputs[i].point.distance(previous), SWIPE_STEP + 1e-3f);
            previous = inputs[i].point;
        }
        // The last move must land exactly on the target so that the lift does not jump. With no
        // moves, previous is still the start, which equals the target in that case.
        EXPECT_EQ(previous, c.to);
    }
}

TEST(Script, SkipsCommentsAndBlankLinesAndCountsThemForLineNumbers) {
    auto parsed = parseScript("# a test\n\n   \nwait 1  # one second\r\n\ttap 1 2\nquit\n");
    ASSERT_TRUE(std::holds_alternative<Script>(parsed));
    const auto& commands = std::get<Script>(parsed).commands;
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].line, 4);
    EXPECT_EQ(commands[0].frames, 60);
    EXPECT_EQ(commands[1].line, 5);
    EXPECT_EQ(commands[2].line, 6);
}

TEST(Script, ReportsTheFirstWrongLine) {
    struct Case { const char* text; const char* error; };
    // Parsing stops at the first bad line, so "fly" goes unreported after "jump". A wait may be 0
    // seconds but until may not. 1e300 must be refused while still in seconds, since its frame
    // count would fit no integer. In "untilany 5" the 5 is taken as the time, which leaves no
    // event.
    const Case cases[] = {
        {"wait 1\njump 3\nfly", "script:2: unknown command 'jump'"},
        {"wait", "script:1: wait: expected wait SECONDS"},
        {"wait soon", "script:1: wait: 'soon' is not a number of seconds"},
        {"wait -1", "script:1: wait: the seconds must be 0 or more"},
        {"wait 1e300", "script:1: wait: '1e300' seconds is too long (at most 86400)"},
        {"wait 1e7", "script:1: wait: '1e7' seconds is too long (at most 86400)"},
        {"\n\nuntil", "script:3: until: expected until EVENT [SECONDS]"},
        {"until e 0", "script:1: until: the seconds must be more than 0"},
        {"untilany", "script:1: untilany: expected untilany EVENT... [SECONDS]"},
        {"untilany 5", "script:1: untilany: expected untilany EVENT... [SECONDS]"},
        {"untilany e f 0", "script:1: untilany: the seconds must be more than 0"},
        {"untilany e f 1e7", "script:1: untilany: '1e7' seconds is too long (at most 86400)"},
        {"tap 1", "script:1: tap: expected tap X Y"},
        {"down 1 y", "script:1: down: '1 y' is not a point X Y"},
        {"swipe 1 2 3", "script:1: swipe: expected swipe X1 Y1 X2 Y2"},
        {"tapcell 9 0", "script:1: tapcell: '9 0' is not a board square (0 to 8 each)"},
        {"tapcell 1.5 0", "script:1: tapcell: '1.5 0' is not a board square (0 to 8 each)"},
        {"swipecell 1 1 north", "script:1: swipecell: 'north' is not a direction (left, up, right, down)"},
        {"press", "script:1: press: expected press NAME"},
        {"key menu", "script:1: key: 'menu' is not a key (only back is)"},
        {"set coin x 1", "script:1: set: 'x' is not a type (b, i, f or s)"},
        {"set coin i 3000000000", "script:1: set: '3000000000' is not a 32-bit integer"},
        {"set sound b yes", "script:1: set: 'yes' is not true or false"},
        {"set volume f loud", "script:1: set: 'loud' is not a number"},
        {"set coin", "script:1: set: expected set KEY TYPE VALUE"},
        {"autoplay -1", "script:1: autoplay: '-1' is not a number of moves"},
        {"autoplay 3 10 expert", "script:1: autoplay: 'expert' is not a player (judge or casual)"},
        {"screenshot", "script:1: screenshot: expected a file name"},
        {"dump map m.json", "script:1: dump: 'map' cannot be dumped (board, profile or scene)"},
        {"dump scene", "script:1: dump: expected a file name"},
        {"quit now", "script:1: quit: expected no arguments"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = parseScript(c.text);
        ASSERT_TRUE(std::holds_alternative<ScriptError>(parsed));
        EXPECT_EQ(std::get<ScriptError>(parsed).format(), c.error);
    }
}

// --- the event log --------------------------------------------------------------

class Marker : public Node {};

TEST(EventLog, DescribesEachKindOfPayload) {
    int moves = 17;
    RefPtr<Node> plain(Node::create());
    RefPtr<Node> marker(new Marker());
    // Gives up the reference that came with new, leaving the one held by the RefPtr.
    marker->release();
    AutoreleasePool::getInstance().drain();
    // Knows one object and returns nullopt for the others, which makes the log fall back to the
    // class name, as the "Node" case expects.
    ObjectDescriber describer = [&](Ref* object) -> std::optional<std::string> {
        if (object == marker.get()) return "point 3 120 240";
        return std::nullopt;
    };
    struct Case { std::function<void(EventCustom&)> fill; std::string payload; };
    // "int" marks a number read through a pointer and "value" one stored in the event itself. Null
    // pointers of either sort print like an event without payload.
    const std::vector<Case> cases = {
        {[](EventCustom&) {}, "-"},
        {[&](EventCustom& e) { e.setIntPointer(&moves); }, "int 17"},
        {[](EventCustom& e) { e.setIntPointer(nullptr); }, "-"},
        {[](EventCustom& e) { e.setIntValue(-4); }, "value -4"},
        {[&](EventCustom& e) { e.setUserObject(plain.get()); }, "Node"},
        {[&](EventCustom& e) { e.setUserObject(marker.get()); }, "point 3 120 240"},
        {[](EventCustom& e) { e.setUserObject(nullptr); }, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload);
        // A new event for each case, so that no payload is left over from the case before.
        EventCustom event("event_x");
        c.fill(event);
        EXPECT_EQ(describeEventPayload(event, describer), c.payload);
    }
    EventCustom unknown("event_x");
    unknown.setUserObject(marker.get());
    // With no describer at all the class name is still found, and it comes without the unnamed
    // namespace that Marker is declared in.
    EXPECT_EQ(describeEventPayload(unknown, nullptr), "Marker");
}

TEST(EventLog, FormatsOneLinePerEntry) {
    EXPECT_EQ(formatEventLine(0, 0, "event_start", "-"), "0 0.000 event_start -");
    // 61 / 60 is 1.01667, which prints as 1.017 with three decimals.
    EXPECT_EQ(formatEventLine(61, 61.0 / 60, "event_steps_num", "int 19"), "61 1.017 event_steps_num int 19");
    EXPECT_EQ(describeMessageBox("", "金币不足"), "|金币不足");
    // The line break becomes a backslash and an n, which keeps the entry on one line of the log.
    // An empty title, as above, still leaves its bar.
    EXPECT_EQ(describeMessageBox("Title", "two\nlines"), "Title|two\\nlines");
}

// --- the recording ----------------------------------------------------------------

TEST(Recorder, WritesWaitsThatReplayEachInputOnItsFrame) {
    std::vector<std::string> lines;
    ScriptRecorder recorder([&](const std::string& line) { lines.push_back(line); });
    recorder.recordInput(1, {Kind::TouchBegan, {10, 20}});    // at once
    recorder.recordInput(2, {Kind::TouchMoved, {12.5f, 20}}); // the next frame: no wait
    recorder.recordInput(62, {Kind::TouchEnded, {0.1f, 799.9f}});
    recorder.recordCommand(62, "background");                 // the up runs first
    recorder.recordCommand(362, "foreground");
    recorder.recordInput(363, {Kind::KeyBack, {}});
    recorder.finish(400);
    // The waits fit if an input counts as issued one frame before the frame it is recorded on. The
    // move is then at 1 and the up at 61, so 60 frames make "wait 1". The background command at 62
    // comes one frame after the up, hence 0.0167. From foreground at 362 the key is also at 362
    // and needs no wait, and finishing at 400 leaves 38 frames, or 0.6333.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "down 10 20", "move 12.5 20", "wait 1", "up 0.1 799.9", "wait 0.0167",
                         "background", "wait 5", "foreground", "key back", "wait 0.6333"}));
}

TEST(Recorder, WaitsReadBackAsTheirFrameCount) {
    // Four decimals are off by at most 0.00005 seconds, or 0.003 of a frame, so rounding recovers
    // the count: 0.0167 times 60 is 1.002. The largest value is 86400 seconds, the longest wait a
    // script accepts.
    for (unsigned long long frames : {1ull, 2ull, 59ull, 61ull, 12345ull, 5184000ull}) {
        SCOPED_TRACE(frames);
        EXPECT_EQ(parseOne(formatWaitCommand(frames)).frames, (long long)frames);
    }
    // A pause longer than one wait may run is recorded as several.
    std::vector<std::string> lines;
    ScriptRecorder recorder([&](const std::string& line) { lines.push_back(line); });
    // With nothing recorded before it, the whole stretch becomes waits: 19 full ones of 5184000
    // frames make 98496000, and a twentieth holds the remaining 1503999.
    recorder.finish(99999999);
    long long total = 0;
    for (const std::string& line : lines) total += parseOne(line).frames;
    EXPECT_EQ(total, 99999999);
    EXPECT_EQ(lines.size(), 20u);
    // Values with no exact binary form, which must survive being printed and parsed again for a
    // recorded touch to land on the same point.
    for (float x : {0.1f, 123.456f, 479.99f, 1e-3f}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(parseOne(formatInputCommand({Kind::TouchMoved, {x, x}})).inputs[0].point, Vec2(x, x));
    }
}

}  // namespace

namespace {

// The autoplayer's stream must not replay the game's: with both seeded
// alike its k-th choice followed from the k-th number the board drew for
// its pieces.
TEST(Autoplay, DrawsFromAStreamApartFromTheGames) {
    for (uint64_t seed = 0; seed < 64; ++seed) {
        Random game, autoplay;
        game.seed(seed);
        autoplay.seed(getAutoplaySeed(seed));
        int same = 0;
        // Compares the draws at the same position in both streams, counting equal ones; a single
        // match fails the seed.
        for (int i = 0; i < 50; ++i) same += game.lrand48() == autoplay.lrand48();
        EXPECT_EQ(same, 0) << seed;
        // The derived seed must depend on nothing but its argument, or a run could not be repeated
        // from its seed.
        EXPECT_EQ(getAutoplaySeed(seed), getAutoplaySeed(seed));
    }
}

TEST(Autoplay, ChoosesEvenlyAmongTheMovesNearTheBest) {
    // The last number ranks the move, and 40 is the best. Index 2 sits exactly on the margin and
    // counts, index 4 is one below and does not. For 38 to be inside and 5 outside,
    // AUTOPLAY_MARGIN has to stay between 2 and 34.
    const std::vector<SquareMove> moves{
        {0, 0, 1, 0, 5}, {1, 1, 1, 2, 40}, {2, 2, 3, 2, 40 - AUTOPLAY_MARGIN}, {3, 3, 3, 4, 0},
        {4, 4, 5, 4, 40 - AUTOPLAY_MARGIN - 1}, {5, 5, 5, 6, 38}};
    Random random, again;
    random.seed(3);
    again.seed(3);
    std::vector<int> picked(moves.size());
    for (int i = 0; i < 300; ++i) {
        const SquareMove& m = pickAutoplayMove(moves, random);
        // Compares addresses, so the function must return a reference into moves and not to a
        // copy; the subtraction below turns that address into an index.
        EXPECT_EQ(&m, &pickAutoplayMove(moves, again)) << "the same seed chooses the same moves";
        ++picked[size_t(&m - moves.data())];
    }
    EXPECT_EQ(picked[0] + picked[3] + picked[4], 0);
    // Three candidates share 300 draws, about 100 apiece, and 70 leaves room for chance. The fixed
    // seed makes the counts the same on every run.
    for (size_t i : {1u, 2u, 5u}) EXPECT_GT(picked[i], 70) << i;
}

// The casual player takes a poor move now and then, the best ones more
// often than any other, and repeats itself for the same seed.
TEST(Autoplay, TheCasualPlayerOftenMissesTheBest) {
    // One clear best at index 3 and three equal poor moves, so a miss is easy to tell from a good
    // choice.
    const std::vector<SquareMove> moves{{0, 0, 1, 0, 0}, {1, 1, 1, 2, 0}, {2, 2, 3, 2, 0}, {3, 3, 3, 4, 50}};
    Random random, again;
    random.seed(5);
    again.seed(5);
    const int draws = 4000;
    std::vector<int> picked(moves.size());
    for (int i = 0; i < draws; ++i) {
        const SquareMove& m = pickCasualMove(moves, random);
        EXPECT_EQ(&m, &pickCasualMove(moves, again));
        ++picked[size_t(&m - moves.data())];
    }
    // The best: always when not missing, and its even share of the misses.
    const double best = 1 - CASUAL_MISS_SHARE + CASUAL_MISS_SHARE / moves.size();
    EXPECT_NEAR(picked[3] / double(draws), best, 0.03);
    // Each poor move is reached through a miss alone, with a quarter of that share. If the share
    // were 0.4, the best would get 0.6 + 0.1 = 0.7 and each other move 0.1. Over 4000 draws the
    // standard error is below 0.008, so 0.03 is a wide tolerance.
    for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(picked[i] / double(draws), CASUAL_MISS_SHARE / moves.size(), 0.03);
}

}  // namespace
