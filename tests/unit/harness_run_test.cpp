// Whole headless runs of the harness around a small probe game whose events
// say exactly when its touches, keys, timers and lifecycle calls happened:
// the frame and time accounting of the event log, input timing, `until`,
// `press`, and replaying a recording.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include "engine/app/application.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/core/files.h"
#include "engine/harness/harness.h"
#include "engine/app/message_box.h"
#include "engine/core/scene.h"

using namespace engine;

namespace {

namespace fs = std::filesystem;

// Reports every input and callback as a custom event; a touch's event
// carries its x coordinate. The back key also opens a message box.
class ProbeDelegate : public ApplicationDelegate {
public:
    // Builds the scene, its listeners and timers before runWithScene, and dispatches
    // probe_launched last. That event therefore opens each expected log, at frame 0.
    bool applicationDidFinishLaunching() override {
        auto& dispatcher = EventDispatcher::getInstance();
        Scene* scene = Scene::create();
        auto* touches = EventListenerTouchOneByOne::create();
        // report returns nothing, so the comma expression supplies the true that claims the touch;
        // the moved and ended callbacks follow only for a claimed touch.
        touches->onTouchBegan = [](Touch* t, Event*) { return report("probe_began", t), true; };
        touches->onTouchMoved = [](Touch* t, Event*) { report("probe_moved", t); };
        touches->onTouchEnded = [](Touch* t, Event*) { report("probe_ended", t); };
        dispatcher.addEventListenerWithSceneGraphPriority(touches, scene);
        auto* keys = EventListenerKeyboard::create();
        // The key code is ignored, so releasing any key counts as back. The line break in the
        // message lets a test see how the event log writes one: as a backslash and an n, on a
        // single line.
        keys->onKeyReleased = [](KeyCode, Event*) {
            EventDispatcher::getInstance().dispatchCustomEvent("probe_back");
            showMessageBox("", "back\nagain");
        };
        dispatcher.addEventListenerWithSceneGraphPriority(keys, scene);

        // The position is the node's lower left corner, so its centre is at x = 200 + 40 / 2 =
        // 220, the value a press on it must report.
        Node* button = Node::create();
        button->setName("target");
        button->setContentSize({40, 20});
        button->setPosition(200, 300);
        scene->addChild(button);
        // This node is in the scene under its name, so a press on it can fail only because it is
        // not visible.
        Node* hidden = Node::create();
        hidden->setName("hidden");
        hidden->setVisible(false);
        scene->addChild(hidden);

        scene->scheduleOnce([](float) { EventDispatcher::getInstance().dispatchCustomEvent("probe_second"); },
                            1.0f, "second");
        // Ends the game after 100 s of its own time, which also bounds a script that waits longer.
        scene->scheduleOnce([](float) { Director::getInstance().end(); }, 100.0f, "end");
        Director::getInstance().runWithScene(scene);
        dispatcher.dispatchCustomEvent("probe_launched");
        return true;
    }
    // Stopping the animation holds the scene's timers, so time spent in the background does not
    // bring probe_second closer.
    void applicationDidEnterBackground() override {
        Director::getInstance().stopAnimation();
        EventDispatcher::getInstance().dispatchCustomEvent("probe_background");
    }
    void applicationWillEnterForeground() override {
        Director::getInstance().startAnimation();
        EventDispatcher::getInstance().dispatchCustomEvent("probe_foreground");
    }

private:
    // The cast drops the fraction: a swipe from 0 to 25 in three moves passes 8.33 and 16.67,
    // logged as 8 and 16.
    static void report(const char* name, Touch* touch) {
        EventDispatcher::getInstance().dispatchCustomEventValue(name, int(touch->getLocation().x));
    }
};

// The probe with a board of its own for `autoplay` and `dump board`: it
// takes a swipe when the touch ends, is busy for half a second after it, and
// its level ends after `movesToWin` swipes. A board that is never ready
// never accepts touches.
class ProbeBoardDelegate : public ProbeDelegate {
public:
    static constexpr int HALF_SECOND_FRAMES = 30;
    ProbeBoardDelegate(int movesToWin, bool ready) : _movesToWin(movesToWin), _ready(ready) {}
    // The listener and the hooks hold this pointer, and the hooks are set through static functions
    // that outlive a run. Without the clean-up, a later run in the same process would call into a
    // destroyed delegate. _moves is null if launching never got as far as adding the listener.
    ~ProbeBoardDelegate() override {
        if (_moves) EventDispatcher::getInstance().removeEventListener(_moves.get());
        Harness::setAutoplayHooks({});
        Harness::setBoardDumper(nullptr);
    }
    bool applicationDidFinishLaunching() override {
        if (!ProbeDelegate::applicationDidFinishLaunching()) return false;
        // Swipes are counted from the event the base class dispatches when a touch ends, so a
        // touch still held down does not count. Each one makes the board busy: a swipe ending on
        // frame 40 blocks the next until frame 70.
        _moves = EventDispatcher::getInstance().addCustomEventListener("probe_ended", [this](EventCustom*) {
            ++_swipes;
            _busyUntil = Director::getInstance().getFrameCount() + HALF_SECOND_FRAMES;
        });
        // In order, the hooks tell whether the board accepts touches, which moves it offers, and
        // whether the level is over. The moves are fixed and swipes do not change them, so the
        // test knows each possible swipe beforehand.
        Harness::setAutoplayHooks({
            [this] { return _ready && Director::getInstance().getFrameCount() >= _busyUntil; },
            [] { return std::vector<SquareMove>{{1, 1, 2, 1}, {4, 5, 4, 4}}; },
            [this] { return _swipes >= _movesToWin; },
        });
        // The dump holds the swipe count alone, which lets a test compare the board's own tally
        // with the touches in the log.
        Harness::setBoardDumper([this]() -> std::optional<Json> { return Json{{"swipes", _swipes}}; });
        return true;
    }

private:
    RefPtr<EventListenerCustom> _moves;
    int _movesToWin;
    bool _ready;
    int _swipes = 0;
    // Zero means not busy, so a ready board accepts touches from the first frame.
    unsigned long long _busyUntil = 0;
};

// A file that cannot be opened gives an empty string, so a missing log shows up as a failed
// comparison in the tests.
std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class HarnessRun : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests running at the same time out of each other's
        // files. The directory is removed first in case an earlier run left one behind.
        _dir = fs::path(testing::TempDir()) /
               ("harness_run_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(_dir);
        fs::create_directories(_dir);
    }
    void TearDown() override { fs::remove_all(_dir); }

    fs::path path(const std::string& name) const { return _dir / name; }

    // Runs `script` headless without drawing; returns the exit status and
    // keeps what went to standard error and out.
    using Factory = std::function<std::unique_ptr<ApplicationDelegate>()>;
    // Seed, clock and profile path are the same for each call, so runs differ only by script,
    // extra arguments and delegate. The files keep their names as well: a second run in one test
    // replaces script.txt and events.log, so results needed later must be read before it.
    int run(const std::string& script, std::vector<std::string> extra = {},
            const Factory& factory = [] { return std::make_unique<ProbeDelegate>(); }) {
        // The temporary stream closes at the end of this statement, so the script is completely
        // written before the harness reads it.
        std::ofstream(path("script.txt")) << script;
        std::vector<std::string> args = {"tidepool", "--headless", "--no-render", "--seed", "7",
                                         "--clock", "1700000000", "--profile", path("profile.db").string(),
                                         "--script", path("script.txt").string(),
                                         "--events", path("events.log").string()};
        args.insert(args.end(), extra.begin(), extra.end());
        std::vector<const char*> argv;
        // argv points into the strings of args, so args must not change from here until the run
        // has returned.
        for (const auto& a : args) argv.push_back(a.c_str());
        // Both captures end right after the run, before a test asserts, so failure messages still
        // reach the real output.
        testing::internal::CaptureStderr();
        testing::internal::CaptureStdout();
        int status = Harness::run(int(argv.size()), argv.data(), factory);
        stdoutText = testing::internal::GetCapturedStdout();
        stderrText = testing::internal::GetCapturedStderr();
        return status;
    }
    std::string events() const { return readFile(path("events.log")); }

    std::string stdoutText, stderrText;

private:
    fs::path _dir;
};

// At 60 frames a second, 0.99 s is 59.4 frames and runs 59, one short of the timer at frame 60.
// Two waits of 0.5 s add up to exactly 60 and reach it. The space in the compared prefix keeps 59
// from matching a longer number such as 590.
TEST_F(HarnessRun, FramesAndGameTimeCountFromTheLaunch) {
    ASSERT_EQ(run("wait 0.99\n", {"--timedemo"}), EXIT_NORMAL) << stderrText;
    EXPECT_EQ(events(), "0 0.000 probe_launched -\n");
    EXPECT_EQ(stdoutText.substr(0, 10), "frames 59 ");

    ASSERT_EQ(run("wait 0.5\nwait 0.5\n", {"--timedemo"}), EXIT_NORMAL) << stderrText;
    EXPECT_EQ(events(), "0 0.000 probe_launched -\n60 1.000 probe_second -\n");
    EXPECT_EQ(stdoutText.substr(0, 10), "frames 60 ");
}

TEST_F(HarnessRun, EachTouchOfACommandArrivesAtTheStartOfAFrameOfItsOwn) {
    // The first scene runs from the first frame on, after that frame's input.
    ASSERT_EQ(run("wait 0.05\ntap 100 200\nswipe 0 0 25 0\nkey back\nwait 0.05\n"), EXIT_NORMAL)
        << stderrText;
    // The wait takes frames 1 to 3, so the tap begins on frame 4, at 4 / 60 = 0.067 s. Each later
    // touch event takes the next frame. The key release and the message box it opens share frame
    // 11, because the box is opened from within the callback.
    EXPECT_EQ(events(),
              "0 0.000 probe_launched -\n"
              "4 0.067 probe_began value 100\n"
              "5 0.083 probe_ended value 100\n"
              "6 0.100 probe_began value 0\n"
              "7 0.117 probe_moved value 8\n"
              "8 0.133 probe_moved value 16\n"
              "9 0.150 probe_moved value 25\n"
              "10 0.167 probe_ended value 25\n"
              "11 0.183 probe_back -\n"
              "11 0.183 messagebox |back\\nagain\n");
}

TEST_F(HarnessRun, UntilWaitsForTheNextDispatchAndFailsAfterItsTime) {
    // probe_second comes at frame 60 and the wait adds 30, giving 90. Had until used up its whole
    // 2 s, the count would be 150.
    ASSERT_EQ(run("until probe_second 2\nwait 0.5\n", {"--timedemo"}), EXIT_NORMAL) << stderrText;
    EXPECT_EQ(stdoutText.substr(0, 10), "frames 90 ");

    // probe_launched was dispatched at frame 0, before the command started, so it does not satisfy
    // the wait. The run stops after 6 + 30 = 36 frames without reaching the last wait, and the
    // comment in the script counts as a line in the message.
    EXPECT_EQ(run("wait 0.1\n# waiting for nothing\nuntil probe_launched 0.5\nwait 1\n", {"--timedemo"}),
              EXIT_SCRIPT_FAILED);
    EXPECT_EQ(stderrText, "script:3: until probe_launched: not dispatched within 0.5 s\n");
    EXPECT_EQ(stdoutText.substr(0, 10), "frames 36 ");

    // Whichever of its events comes first ends an untilany.
    ASSERT_EQ(run("untilany probe_never probe_second 2\nwait 0.5\n", {"--timedemo"}), EXIT_NORMAL) << stderrText;
    EXPECT_EQ(stdoutText.substr(0, 10), "frames 90 ");
    EXPECT_EQ(run("wait 0.1\n  untilany probe_launched probe_never 0.5\n", {"--timedemo"}), EXIT_SCRIPT_FAILED);
    EXPECT_EQ(stderrText, "script:2: untilany probe_launched probe_never: none dispatched within 0.5 s\n");
}

TEST_F(HarnessRun, PressTapsTheCentreOfTheVisibleNodeOfThatName) {
    ASSERT_EQ(run("wait 0.1\npress target\nwait 0.1\n"), EXIT_NORMAL) << stderrText;
    // The wait takes 6 frames, so the touch begins on frame 7 and ends on frame 8, like a tap.
    EXPECT_EQ(events(), "0 0.000 probe_launched -\n7 0.117 probe_began value 220\n8 0.133 probe_ended value 220\n");
    EXPECT_EQ(run("wait 0.1\npress hidden\n"), EXIT_SCRIPT_FAILED);
    EXPECT_EQ(stderrText, "script:2: press hidden: no visible node has that name\n");
}

TEST_F(HarnessRun, BackgroundAndForegroundCallTheDelegateOnce) {
    // The log's frames go on in the background: 30 + 300 = 330. The one-second timer had run for
    // 30 frames before and needs 30 more, so it fires at frame 360, within the 36 frames of the
    // last wait.
    ASSERT_EQ(run("wait 0.5\nbackground\nwait 5\nforeground\nwait 0.6\n"), EXIT_NORMAL) << stderrText;
    // Frames stopped in the background do not run the game's timers.
    EXPECT_EQ(events(),
              "0 0.000 probe_launched -\n30 0.500 probe_background -\n"
              "330 5.500 probe_foreground -\n360 6.000 probe_second -\n");
    // A second background command fails the script instead of calling the delegate again.
    EXPECT_EQ(run("background\nbackground\n"), EXIT_SCRIPT_FAILED);
    EXPECT_EQ(stderrText, "script:2: background: the app is in the background already\n");
}

TEST_F(HarnessRun, TheRunEndsWithTheGameOrAtQuit) {
    // The game ends itself after 100 s, which is 6000 frames, and the script's remaining waits do
    // not turn that into a failure.
    ASSERT_EQ(run("wait 200\nwait 1\n", {"--timedemo"}), EXIT_NORMAL) << stderrText;
    EXPECT_EQ(stdoutText.substr(0, 12), "frames 6000 ");
    ASSERT_EQ(run("wait 1\nquit\nwait 1\n", {"--timedemo"}), EXIT_NORMAL) << stderrText;
    EXPECT_EQ(stdoutText.substr(0, 10), "frames 60 ");
}

// The x coordinates where each touch of the log began and ended.
std::vector<std::pair<int, int>> touchesOf(const std::string& log) {
    std::istringstream in(log);
    std::string frame, seconds, name, kind;
    int x = 0;
    std::vector<std::pair<int, int>> touches;
    // Reads three fields, then the value only for began and ended events. Other lines are skipped
    // to their end, since their remaining text could hold spaces and would shift the fields. A
    // touch that has not ended keeps -1 as its second number.
    while (in >> frame >> seconds >> name) {
        if (name == "probe_began" && in >> kind >> x) touches.push_back({x, -1});
        else if (name == "probe_ended" && in >> kind >> x && !touches.empty()) touches.back().second = x;
        else in.ignore(1 << 20, '\n');
    }
    return touches;
}

TEST_F(HarnessRun, AutoplaySwipesTheBoardsMovesWhenItAcceptsTouchesUntilTheLevelEnds) {
    auto board = [](int movesToWin, bool ready) {
        // The values are captured by copy because the parameters are gone by the time run calls
        // the factory.
        return [=] { return std::make_unique<ProbeBoardDelegate>(movesToWin, ready); };
    };
    const std::string dump = "dump board " + path("board.json").string() + "\n";
    ASSERT_EQ(run("wait 0.1\nautoplay 2\n" + dump, {}, board(10, true)), EXIT_NORMAL)
        << stderrText;
    // Each swipe starts at the centre of the move's first square and goes
    // 30 points toward the second: from (1, 1) right, or from (4, 5) down.
    auto touches = touchesOf(events());
    ASSERT_EQ(touches.size(), 2u) << events();
    // Either offered move may be played. Column 1 has its centre at 84 and column 4 at 240, so
    // squares are (240 - 84) / 3 = 52 wide. The swipe to the right ends at 84 + 30 = 114; the one
    // going down keeps x at 240.
    for (auto touch : touches)
        EXPECT_TRUE(touch == std::make_pair(84, 114) || touch == std::make_pair(240, 240)) << events();
    EXPECT_EQ(readFile(path("board.json")), "{\n  \"swipes\": 2\n}\n");

    // The level is over after 3 swipes, so autoplay stops well short of its 50 moves, and that
    // counts as success.
    ASSERT_EQ(run("wait 0.1\nautoplay 50\n" + dump, {}, board(3, true)), EXIT_NORMAL)
        << stderrText;
    EXPECT_EQ(touchesOf(events()).size(), 3u);
    EXPECT_EQ(readFile(path("board.json")), "{\n  \"swipes\": 3\n}\n");

    // The second number is the time limit in seconds for a board that accepts no touches: 6 frames
    // of waiting plus 60 make 66.
    EXPECT_EQ(run("wait 0.1\nautoplay 2 1\n", {"--timedemo"}, board(10, false)), EXIT_SCRIPT_FAILED);
    EXPECT_EQ(stderrText, "script:2: autoplay: the board has not accepted touches for 1 s (0 of 2 moves played)\n");
    EXPECT_EQ(stdoutText.substr(0, 10), "frames 66 ");

    // The plain probe sets no hooks. This also depends on the board delegates of the runs above
    // having cleared theirs when destroyed.
    EXPECT_EQ(run("autoplay 1\n"), EXIT_SCRIPT_FAILED);
    EXPECT_EQ(stderrText, "script:1: autoplay: no board is running\n");
}

TEST_F(HarnessRun, ARecordingReplaysTheSessionFrameForFrame) {
    // The session mixes a quick tap, a touch held across a wait, a key, time in the background and
    // a press by name, so the recording has to keep the timing of each kind of input.
    const std::string session =
        "wait 0.3\ntap 10 10\nswipe 100 100 100 160\ndown 5 5\nwait 0.2\nmove 30 5\nmove 60 5\n"
        "up 60 5\nkey back\nbackground\nwait 2\nforeground\npress target\nwait 1.5\n";
    ASSERT_EQ(run(session, {"--record", path("first.txt").string()}), EXIT_NORMAL) << stderrText;
    // Both files are read now because the replay writes its own events.log over this one.
    std::string played = events();
    std::string recording = readFile(path("first.txt"));

    // The recording is itself a script. Replaying it must give the same event log, and recording
    // the replay must give the same text again, so nothing drifts by a frame from one generation
    // to the next.
    ASSERT_EQ(run(recording, {"--record", path("second.txt").string()}), EXIT_NORMAL) << stderrText;
    EXPECT_EQ(events(), played);
    EXPECT_EQ(readFile(path("second.txt")), recording);
}

}  // namespace
