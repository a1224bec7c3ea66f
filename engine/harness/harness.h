#pragma once
// The program around the game: the command line, the headless run and its
// script, the event log, the dumps and the recording. The game reads its
// start options here and registers what only it knows (how to describe its
// pieces, dump its board, and play it automatically).
//
// engine/harness/ is the top layer of the engine: headless runs, scripts and
// their runner, the recorder, the event log and the dumps. It may use every
// other layer (core, render, media, ui, app).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/harness/event_log.h"
#include "engine/core/json.h"

namespace engine {

class ApplicationDelegate;

inline constexpr int EXIT_NORMAL = 0;
inline constexpr int EXIT_FATAL = 1;
inline constexpr int EXIT_BAD_OPTIONS = 2;
inline constexpr int EXIT_SCRIPT_FAILED = 3;

struct HarnessOptions {
    bool headless = false;
    bool render = true;
    std::optional<long long> seed;
    std::optional<double> clockStart;
    // In search order, in front of the shipped data.
    std::vector<std::string> dataFolders;
    std::string profilePath;
    // Where the game starts: level N, the world map, or (neither) the intro.
    std::optional<int> level;
    bool map = false;
    // Empty: none; "-": standard input.
    std::string scriptPath;
    std::string eventsPath;
    std::string recordPath;
    bool timedemo = false;
    // The language of the run's texts, one of LANGUAGE_CODES; empty: the
    // game's own choice (the profile's, else the locale's).
    std::string language;
    bool help = false;
};

// The languages `--lang` accepts: English and Simplified Chinese.
inline constexpr const char* LANGUAGE_CODES[] = {"en", "zh"};

// The options of `args` (argv without the program name), or the message
// saying what is wrong with them. Files are not looked at here.
std::variant<HarnessOptions, std::string> parseHarnessOptions(const std::vector<std::string>& args);
// $XDG_DATA_HOME/tidepool/profile.db, else ~/.local/share/tidepool/profile.db.
std::string getDefaultProfilePath();
const char* getUsage();

// A move the board could make: the piece on one square swapped with its
// neighbour on the other, and how much the board expects it to achieve (the
// larger the better; the autoplayer prefers the best).
struct SquareMove {
    int fromX = 0, fromY = 0, toX = 0, toY = 0;
    int value = 0;
    bool operator==(const SquareMove&) const = default;
};

// What `autoplay` asks the board. The board registers them while it runs
// and clears them when it goes.
struct AutoplayHooks {
    std::function<bool()> isAcceptingTouches;
    // The hint list: every move that would make a line now, with its value.
    std::function<std::vector<SquareMove>()> getPossibleMoves;
    // True once the level has ended, won or lost.
    std::function<bool()> isLevelOver;
};

// The board's dump, or nullopt while no board is running.
using BoardDumper = std::function<std::optional<Json>()>;

class Harness {
public:
    // The options of this run (defaults before `run` parses them).
    static const HarnessOptions& getOptions();

    static void setObjectDescriber(ObjectDescriber describer);
    static const ObjectDescriber& getObjectDescriber();
    static void setBoardDumper(BoardDumper dumper);
    static const BoardDumper& getBoardDumper();
    // Null hooks (a default-constructed set) mean that no board is running.
    static void setAutoplayHooks(AutoplayHooks hooks);
    static const AutoplayHooks& getAutoplayHooks();

    // The whole program: parses `argv`, prepares the engine, launches the
    // game's delegate and runs it windowed or headless. Returns the exit
    // status; never throws.
    static int run(int argc, const char* const* argv,
                   const std::function<std::unique_ptr<ApplicationDelegate>()>& createDelegate);
};

}  // namespace engine
