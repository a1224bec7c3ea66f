#pragma once
// The harness's scripts: one command a line, read whole before the run so
// that a mistake anywhere is reported before the game starts.
//
// `#` at the start of a line or after a blank starts a comment; trailing
// blanks are dropped, so a string value of `set` cannot end in one.
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/app/application.h"
#include "engine/core/geometry.h"

namespace engine {

// Who `autoplay` plays as: the judge, who takes one of the best moves, or a
// casual player, who often takes another (pickCasualMove).
enum class AutoplayPlayer { Judge, Casual };

struct ScriptCommand {
    enum class Kind {
        Wait, Until, Input, Press, Background, Foreground, Set, Autoplay,
        Screenshot, DumpBoard, DumpProfile, DumpScene, Quit
    };
    Kind kind = Kind::Quit;
    int line = 0;
    // The command as written, for messages.
    std::string text;
    // Wait: the frames to run. Until, Autoplay: the frames to give up after.
    long long frames = 0;
    // Autoplay: the moves to play, and as whom.
    int moves = 0;
    AutoplayPlayer player = AutoplayPlayer::Judge;
    // Until: the events as written. Press: the node. Set: the key.
    // Screenshot, dumps: the file.
    std::string name;
    // Until: the events awaited, any one of which ends the wait.
    std::vector<std::string> events;
    // Input: delivered at the starts of successive frames.
    std::vector<InputEvent> inputs;
    // Set: the typed value.
    std::variant<bool, int, float, std::string> value;
};

struct ScriptError {
    int line = 0;
    std::string message;
    // "script:LINE: message"
    std::string format() const;
};

struct Script {
    std::vector<ScriptCommand> commands;
};

// The whole script, or the first line that is wrong.
std::variant<Script, ScriptError> parseScript(const std::string& text);

// Seconds of game time as whole frames, to the nearest frame.
long long secondsToFrames(double seconds);
// The shortest text that reads back as exactly this float.
std::string formatFloat(float value);

// The centre of board square (x, y) in design points.
Vec2 getSquareCentre(int x, int y);
// Down at `from`, moves of at most SWIPE_STEP points to `to`, up at `to`.
std::vector<InputEvent> makeSwipe(Vec2 from, Vec2 to);
std::vector<InputEvent> makeTap(Vec2 at);
// The swipe of `swipecell`: from the square's centre SWIPECELL_LENGTH points
// toward `direction` (a unit vector on one axis).
std::vector<InputEvent> makeSquareSwipe(int x, int y, Vec2 direction);

inline constexpr float SWIPE_STEP = 10;
inline constexpr float SWIPECELL_LENGTH = 30;
inline constexpr double DEFAULT_UNTIL_SECONDS = 30;
inline constexpr double DEFAULT_AUTOPLAY_SECONDS = 60;
// The longest one command may run the game: a day of game time, some five
// million frames. A longer wait is surely a typo, and would keep a headless
// run going for hours; a recording splits a longer pause into several waits.
inline constexpr double MAX_WAIT_SECONDS = 24 * 60 * 60;

}  // namespace engine
