/*
 * Runs the game from the command line: parses the options, prepares the engine, plays a script or
 * opens a window, and turns the outcome into an exit status. `Harness::run` parses into the shared
 * `HarnessState` and gives those options to one `ProgramRun`, which prepares, sets up the engine,
 * attaches observers, launches, plays and finishes in that order. The observers link the running
 * game to the event log, the recording and the script runner. The setters at the end keep the
 * game's hooks in the same shared state, and they are cleared once the run has returned.
 */
#include "engine/harness/harness.h"

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

#include "engine/app/application.h"
#include "engine/core/clock.h"
#include "engine/core/dispatcher.h"
#include "engine/core/event.h"
#include "engine/core/files.h"
#include "engine/app/message_box.h"
#include "engine/core/random.h"
#include "engine/harness/recorder.h"
#include "engine/harness/script_runner.h"
#include "engine/store/store.h"

namespace engine {

namespace {

constexpr const char* PROGRAM = "tidepool";
constexpr const char* PROFILE_FOLDER = "tidepool";
constexpr const char* PROFILE_FILE = "profile.db";
constexpr const char* STANDARD_INPUT = "-";
// The event log's name for a message box shown; `until` waits for it too.
constexpr const char* MESSAGE_BOX_EVENT = "messagebox";

struct HarnessState {
    HarnessOptions options;
    ObjectDescriber describer;
    BoardDumper boardDumper;
    AutoplayHooks autoplay;
};

// Made on the first call, so a hook can be registered before `Harness::run`, whatever the order in
// which static objects are built.
HarnessState& state() {
    static HarnessState s;
    return s;
}

// --- crashes ------------------------------------------------------------------

// A crash still ends with one line that says so; the default action then
// runs (core dump, the signal's exit status). Only async-signal-safe calls.
struct FatalSignal {
    int number;
    const char* line;
};
constexpr FatalSignal FATAL_SIGNALS[] = {
    {SIGSEGV, "tidepool: fatal error: the game crashed (invalid memory access)\n"},
    {SIGBUS, "tidepool: fatal error: the game crashed (bus error)\n"},
    {SIGFPE, "tidepool: fatal error: the game crashed (arithmetic error)\n"},
    {SIGILL, "tidepool: fatal error: the game crashed (illegal instruction)\n"},
    {SIGABRT, "tidepool: fatal error: the game aborted\n"},
};

// Writes the line that belongs to the signal, then raises the signal again with the default action
// in place. Without the reset the raise would lead back into this handler instead of ending the
// process.
extern "C" void reportFatalSignal(int number) {
    for (const auto& s : FATAL_SIGNALS) {
        if (s.number != number) continue;
        size_t length = 0;
        while (s.line[length]) ++length;
        ssize_t written = write(STDERR_FILENO, s.line, length);
        (void)written;
    }
    std::signal(number, SIG_DFL);
    std::raise(number);
}

void installCrashReport() {
#ifndef __SANITIZE_ADDRESS__
    // The address sanitizer's own report says more; it keeps its handlers.
    for (const auto& s : FATAL_SIGNALS) std::signal(s.number, reportFatalSignal);
#endif
}

// --- the command line -------------------------------------------------------

std::optional<long long> parseWholeNumber(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    // strtoll leaves `errno` alone when it succeeds, so an old ERANGE would otherwise reject a
    // good number.
    errno = 0;
    long long value = std::strtoll(text.c_str(), &end, 10);
    // The whole text has to be used up: "12x" stops at the x and is refused, as is a number too
    // large for long long. Negative numbers pass; `--level` checks its range itself.
    if (*end != '\0' || errno == ERANGE) return std::nullopt;
    return value;
}

std::optional<double> parseSeconds(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // strtod also accepts "inf" and "nan" and gives infinity for "1e999"; the finite test refuses
    // all three. Zero is allowed.
    if (*end != '\0' || !std::isfinite(value) || value < 0) return std::nullopt;
    return value;
}

// Reads one option's value into the options; the message when it is wrong.
using ValueReader = std::optional<std::string> (*)(HarnessOptions&, const std::string&);

// Maps an option that takes a value to its reader. The readers capture nothing, which lets them be
// plain function pointers. A repeated option overwrites the earlier value, except `--data`, which
// adds a folder each time.
const std::map<std::string, ValueReader>& valueOptions() {
    static const std::map<std::string, ValueReader> readers = {
        {"--seed", [](HarnessOptions& o, const std::string& v) -> std::optional<std::string> {
             o.seed = parseWholeNumber(v);
             if (!o.seed) return "--seed: '" + v + "' is not a whole number";
             return std::nullopt;
         }},
        {"--clock", [](HarnessOptions& o, const std::string& v) -> std::optional<std::string> {
             o.clockStart = parseSeconds(v);
             if (!o.clockStart) return "--clock: '" + v + "' is not a number of seconds since the epoch";
             return std::nullopt;
         }},
        {"--level", [](HarnessOptions& o, const std::string& v) -> std::optional<std::string> {
             auto level = parseWholeNumber(v);
             if (!level || *level < 1 || *level > INT32_MAX) return "--level: '" + v + "' is not a level number";
             o.level = int(*level);
             return std::nullopt;
         }},
        {"--data", [](HarnessOptions& o, const std::string& v) -> std::optional<std::string> {
             o.dataFolders.push_back(v);
             return std::nullopt;
         }},
        {"--profile", [](HarnessOptions& o, const std::string& v) -> std::optional<std::string> {
             o.profilePath = v;
             return std::nullopt;
         }},
        {"--script", [](HarnessOptions& o, const std::string& v) -> std::optional<std::string> {
             o.scriptPath = v;
             return std::nullopt;
         }},
        {"--events", [](HarnessOptions& o, const std::string& v) -> std::optional<std::string> {
             o.eventsPath = v;
             return std::nullopt;
         }},
        {"--record", [](HarnessOptions& o, const std::string& v) -> std::optional<std::string> {
             o.recordPath = v;
             return std::nullopt;
         }},
        {"--lang", [](HarnessOptions& o, const std::string& v) -> std::optional<std::string> {
             for (const char* code : LANGUAGE_CODES)
                 if (v == code) {
                     o.language = v;
                     return std::nullopt;
                 }
             return "--lang: '" + v + "' is not a language (en, zh)";
         }},
    };
    return readers;
}

// Options that switch a member on, with the member each one sets. `--no-render` is not among them
// because it turns something off; the parser handles it by name.
const std::map<std::string, bool HarnessOptions::*>& flagOptions() {
    static const std::map<std::string, bool HarnessOptions::*> flags = {
        {"--headless", &HarnessOptions::headless},
        {"--map", &HarnessOptions::map},
        {"--timedemo", &HarnessOptions::timedemo},
        {"--help", &HarnessOptions::help},
    };
    return flags;
}

// --- one run of the program ---------------------------------------------------

int fail(int status, const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", PROGRAM, message.c_str());
    return status;
}

// Takes a copy because `nth_element` reorders it. For {4, 1, 3, 2} the middle index is 2: the
// upper value is 3, the largest value before it is 2, and the result is 2.5. With an odd count the
// middle value is the answer; an empty list gives 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + long(middle), values.end());
    double upper = values[middle];
    if (values.size() % 2) return upper;
    double lower = *std::max_element(values.begin(), values.begin() + long(middle));
    return (lower + upper) / 2;
}

std::optional<std::string> readScriptText(const std::string& path, std::string* error) {
    if (path != STANDARD_INPUT) return readWholeFile(path, error);
    std::string text(std::istreambuf_iterator<char>(std::cin), {});
    if (std::cin.bad()) {
        *error = "a read failed";
        return std::nullopt;
    }
    return text;
}

// One run, from opening the files to closing them. The destructor calls `finish`, so an early
// return or an exception still shuts the game down, and `finish` has to cope with a run that
// stopped at any step. `_options` is a reference, so the options must outlive this object.
class ProgramRun {
public:
    explicit ProgramRun(const HarnessOptions& options) : _options(options) {}
    ~ProgramRun() { finish(); }

    int run(const std::function<std::unique_ptr<ApplicationDelegate>()>& createDelegate);

private:
    int prepare();
    void setUpEngine();
    void attachObservers();
    void detachObservers();
    void logEvent(const std::string& name, const std::string& payload);
    int play();
    // Shuts the game down and closes what the run opened; safe to repeat.
    void finish();
    void printTimedemo() const;
    // EXIT_BAD_OPTIONS, said once, when the event log or the recording could
    // not be written.
    int reportOutputFailure() const;

    const HarnessOptions& _options;
    Script _script;
    // Declared before `_runner`, which is built from it, and so destroyed after it.
    Application _app;
    ScriptRunner _runner{_app};
    LineFile _events, _record;
    std::unique_ptr<ScriptRecorder> _recorder;
};

// Checks the folders, the script and the output files before the engine is touched, so that a
// mistake there ends the run without a window. A script that can be read but not parsed gives
// EXIT_SCRIPT_FAILED, the other failures EXIT_BAD_OPTIONS.
int ProgramRun::prepare() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& folder : _options.dataFolders)
        if (!fs::is_directory(folder, ec)) return fail(EXIT_BAD_OPTIONS, "--data: " + folder + " is not a folder");
    if (!_options.scriptPath.empty()) {
        std::string error;
        auto text = readScriptText(_options.scriptPath, &error);
        if (!text) return fail(EXIT_BAD_OPTIONS, "--script: cannot read " + _options.scriptPath + ": " + error);
        auto parsed = parseScript(*text);
        if (auto* error = std::get_if<ScriptError>(&parsed)) {
            std::fprintf(stderr, "%s\n", error->format().c_str());
            return EXIT_SCRIPT_FAILED;
        }
        _script = std::get<Script>(std::move(parsed));
    }
    if (!_options.eventsPath.empty() && !_events.open(_options.eventsPath))
        return fail(EXIT_BAD_OPTIONS, "--events: cannot write " + _options.eventsPath + ": " + _events.getError());
    if (!_options.recordPath.empty()) {
        if (!_record.open(_options.recordPath))
            return fail(EXIT_BAD_OPTIONS, "--record: cannot write " + _options.recordPath + ": " + _record.getError());
        // Each recorded line is flushed at once, unlike the event log, which is flushed once a
        // frame.
        _recorder = std::make_unique<ScriptRecorder>([this](const std::string& line) {
            _record.writeLine(line);
            _record.flush();
        });
    }
    return EXIT_NORMAL;
}

void ProgramRun::setUpEngine() {
    Clock& clock = Clock::getInstance();
    if (_options.clockStart) clock.start(*_options.clockStart, _options.headless);
    else clock.useRealTime();

    Random& random = Random::getInstance();
    // Without `--seed` the seed is the wall clock in whole seconds, which is why the clock is set
    // up first. A seed of -1 wraps to 18446744073709551615 in the conversion.
    uint64_t seed = _options.seed ? uint64_t(*_options.seed) : uint64_t(std::floor(clock.getWallClockSeconds()));
    random.seed(seed);
    random.setSeededExplicitly(_options.seed.has_value());
    _runner.seedAutoplay(seed);

    std::vector<std::string> searchPath = _options.dataFolders;
    // The shipped folder goes last, behind the folders of `--data` in the order they were given.
    searchPath.push_back(FileUtils::findShippedDataFolder());
    FileUtils::getInstance().setSearchPaths(std::move(searchPath));

    // A profile that cannot be used leaves the store in memory (it says so
    // in the log): the run goes on, it only saves nothing.
    KeyValueStore::getInstance().open(_options.profilePath);
}

void ProgramRun::logEvent(const std::string& name, const std::string& payload) {
    if (_events.isOpen()) _events.writeLine(formatEventLine(_app.getFrame(), _app.getGameTime(), name, payload));
}

// Routes what the game does to the script runner, the event log and the recording. The callbacks
// hold `this`, so `detachObservers` has to run before this object is gone; `finish` sees to that.
void ProgramRun::attachObservers() {
    EventDispatcher::getInstance().setCustomEventObserver([this](const EventCustom& event) {
        // The runner hears of an event whether or not a log is open, because a script can wait for
        // it; only the payload's description is skipped without a log.
        _runner.noteEvent(event.getEventName());
        if (_events.isOpen()) logEvent(event.getEventName(), describeEventPayload(event, state().describer));
    });
    setMessageBoxObserver([this](const std::string& title, const std::string& text) {
        _runner.noteEvent(MESSAGE_BOX_EVENT);
        logEvent(MESSAGE_BOX_EVENT, describeMessageBox(title, text));
    });
    // A log or recording that cannot be written (a full disk) ends the run:
    // going on would give a run whose record is silently short.
    _app.setFrameObserver([this] {
        // Flushing comes first, so a failure noted there ends the run in this same frame.
        _events.flush();
        if (_events.hasFailed() || _record.hasFailed()) _app.end();
    });
    if (_recorder) {
        _app.setInputObserver([this](const InputEvent& input) { _recorder->recordInput(_app.getFrame(), input); });
        _app.setLifecycleObserver([this](bool background) {
            _recorder->recordCommand(_app.getFrame(), background ? "background" : "foreground");
        });
    }
}

void ProgramRun::detachObservers() {
    EventDispatcher::getInstance().setCustomEventObserver(nullptr);
    setMessageBoxObserver(nullptr);
    _app.setFrameObserver(nullptr);
    _app.setInputObserver(nullptr);
    _app.setLifecycleObserver(nullptr);
}

// Runs the script, if there is one, to its end before the window loop starts. A script error
// returns at once, so no window loop follows a failed script.
int ProgramRun::play() {
    if (!_options.scriptPath.empty()) {
        if (auto error = _runner.run(_script)) {
            std::fprintf(stderr, "%s\n", error->format().c_str());
            return EXIT_SCRIPT_FAILED;
        }
    }
    // A script hands a window over to the player when it is done; headless,
    // the run ends with the script (at once without one).
    if (!_options.headless && !_app.isEnded() && !_runner.hasQuit()) _app.runWindowed();
    return EXIT_NORMAL;
}

void ProgramRun::printTimedemo() const {
    std::printf("frames %llu update_ms %.3f render_ms %.3f\n", _app.getFrame(),
                median(_app.getUpdateMilliseconds()), median(_app.getRenderMilliseconds()));
    std::fflush(stdout);
}

// Observers are attached before `init` and `launch`, so that events sent while the game starts are
// logged too. The early returns leave the clean-up to the destructor.
int ProgramRun::run(const std::function<std::unique_ptr<ApplicationDelegate>()>& createDelegate) {
    if (int status = prepare(); status != EXIT_NORMAL) return status;
    setUpEngine();
    attachObservers();

    Application::Config config;
    config.headless = _options.headless;
    config.render = _options.render;
    config.timeFrames = _options.timedemo;
    std::string error;
    if (!_app.init(config, &error)) return fail(EXIT_FATAL, "cannot open the game's window: " + error);
    if (!_app.launch(createDelegate())) return fail(EXIT_FATAL, "the game failed to start");
    int status = play();
    // Called here and not left to the destructor, because closing the files can be what reveals a
    // failed write, and `reportOutputFailure` needs to know. A failed output then outranks the
    // script's own status.
    finish();
    if (_options.timedemo) printTimedemo();
    if (int failed = reportOutputFailure(); failed != EXIT_NORMAL) return failed;
    return status;
}

int ProgramRun::reportOutputFailure() const {
    if (_events.hasFailed())
        return fail(EXIT_BAD_OPTIONS, "--events: cannot write " + _options.eventsPath + ": " + _events.getError());
    if (_record.hasFailed())
        return fail(EXIT_BAD_OPTIONS, "--record: cannot write " + _options.recordPath + ": " + _record.getError());
    return EXIT_NORMAL;
}

// The order matters: the recorder ends while `_record` is still open, the game shuts down while
// the event log and the store can still be written, and only then are those closed. Both `run` and
// the destructor come here; the reset pointer makes the second call skip the recorder.
void ProgramRun::finish() {
    if (_recorder) _recorder->finish(_app.getFrame());
    _recorder.reset();
    // The game's own shutdown may still send events and write the profile.
    _app.shutdown();
    detachObservers();
    _events.close();
    _record.close();
    KeyValueStore::getInstance().close();
}

}  // namespace

// --- options ------------------------------------------------------------------

std::string getDefaultProfilePath() {
    namespace fs = std::filesystem;
    // The first variable that is set and not empty wins. Without XDG_DATA_HOME, a HOME of /home/me
    // gives /home/me/.local/share/tidepool/profile.db; with neither, the profile lies under the
    // current folder.
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home) base = fs::path(home) / ".local" / "share";
    else base = ".";
    return (base / PROFILE_FOLDER / PROFILE_FILE).string();
}

const char* getUsage() {
    return "usage: tidepool [--headless [--no-render]] [--seed N] [--clock S] [--data DIR]...\n"
           "                [--profile FILE] [--level N | --map] [--script FILE|-]\n"
           "                [--events FILE] [--record FILE] [--timedemo]\n"
           "                [--lang en|zh]\n";
}

// Gives the options, or a message about the first thing found wrong. Each argument is tried as
// `--no-render`, then as a flag, then as an option whose value follows the `=` or is the next
// argument.
std::variant<HarnessOptions, std::string> parseHarnessOptions(const std::vector<std::string>& args) {
    HarnessOptions options;
    bool noRender = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        // Splits at the first `=` only: "--data=a=b" gives the name "--data" and the value "a=b".
        if (auto equals = name.find('='); name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name = name.substr(0, equals);
        }
        if (name == "--no-render" && !value) {
            noRender = true;
            continue;
        }
        // A flag with a value, such as "--headless=1", is passed over here and ends as an unknown
        // option below.
        if (auto flag = flagOptions().find(name); flag != flagOptions().end() && !value) {
            options.*(flag->second) = true;
            continue;
        }
        auto reader = valueOptions().find(name);
        if (reader == valueOptions().end()) return "unknown option '" + args[i] + "' (see --help)";
        if (!value) {
            if (i + 1 >= args.size()) return name + " needs a value";
            // The next argument is taken whatever it looks like, so a value may begin with a dash,
            // as "-" for standard input does.
            value = args[++i];
        }
        if (auto error = reader->second(options, *value)) return *error;
    }
    // Combinations are checked after the loop, since the options may come in any order.
    if (noRender && !options.headless) return "--no-render needs --headless";
    if (options.level && options.map) return "--level and --map cannot be used together";
    options.render = !noRender;
    // An explicit "--profile=" ends up here too: its empty value means the default path.
    if (options.profilePath.empty()) options.profilePath = getDefaultProfilePath();
    return options;
}

// --- the registry -------------------------------------------------------------

const HarnessOptions& Harness::getOptions() { return state().options; }
void Harness::setObjectDescriber(ObjectDescriber describer) { state().describer = std::move(describer); }
const ObjectDescriber& Harness::getObjectDescriber() { return state().describer; }
void Harness::setBoardDumper(BoardDumper dumper) { state().boardDumper = std::move(dumper); }
const BoardDumper& Harness::getBoardDumper() { return state().boardDumper; }
void Harness::setAutoplayHooks(AutoplayHooks hooks) { state().autoplay = std::move(hooks); }
const AutoplayHooks& Harness::getAutoplayHooks() { return state().autoplay; }

// Exceptions stop here and become EXIT_FATAL; by then unwinding has already run the `ProgramRun`
// destructor.
int Harness::run(int argc, const char* const* argv,
                 const std::function<std::unique_ptr<ApplicationDelegate>()>& createDelegate) {
    installCrashReport();
    try {
        // Skips the program name; with an argc of 0 there is none, and the range stays empty
        // instead of running backwards.
        auto parsed = parseHarnessOptions(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
        if (auto* error = std::get_if<std::string>(&parsed)) return fail(EXIT_BAD_OPTIONS, *error);
        state().options = std::get<HarnessOptions>(std::move(parsed));
        if (state().options.help) {
            std::fputs(getUsage(), stdout);
            return EXIT_NORMAL;
        }
        // The temporary lives until the end of this statement, so its destructor is done before
        // the hooks below are cleared.
        int status = ProgramRun(state().options).run(createDelegate);
        // The game is gone: nothing it registered may be called any more.
        Clock::getInstance().useRealTime();
        state().describer = nullptr;
        state().boardDumper = nullptr;
        state().autoplay = {};
        return status;
    } catch (const std::exception& e) {
        return fail(EXIT_FATAL, std::string("fatal error: ") + e.what());
    } catch (...) {
        return fail(EXIT_FATAL, "fatal error: an unknown exception");
    }
}

}  // namespace engine
