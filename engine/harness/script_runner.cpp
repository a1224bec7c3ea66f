#include "engine/harness/script_runner.h"

#include <algorithm>
#include <cstdio>

#include "engine/app/application.h"
#include "engine/core/director.h"
#include "engine/harness/dumps.h"
#include "engine/harness/harness.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/store/store.h"
#include "engine/app/window.h"

namespace engine {

namespace {
// The command's first word (the line may be indented).
std::string verbOf(const ScriptCommand& command) {
    size_t start = command.text.find_first_not_of(" \t\r");
    if (start == std::string::npos) return "";
    return command.text.substr(start, command.text.find_first_of(" \t\r", start) - start);
}

// %g drops trailing zeros: the frames of 30 seconds print as "30".
std::string secondsText(long long frames) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(frames) / Director::FRAMES_PER_SECOND);
    return text;
}

// A unit step along the axis on which the move goes.
Vec2 directionOf(const SquareMove& move) {
    int dx = move.toX - move.fromX, dy = move.toY - move.fromY;
    // A move from (3, 4) to (2, 4) has dx = -1 and dy = 0 and gives (-1, 0). A tie between the
    // axes goes to the horizontal one.
    if (std::abs(dx) >= std::abs(dy)) return {dx < 0 ? -1.0f : 1.0f, 0};
    return {0, dy < 0 ? -1.0f : 1.0f};
}

// autoplay calls all three without further checks, so one missing hook counts as no board.
bool hasAutoplayHooks(const AutoplayHooks& hooks) {
    return hooks.isAcceptingTouches && hooks.getPossibleMoves && hooks.isLevelOver;
}
}  // namespace

uint64_t getAutoplaySeed(uint64_t runSeed) {
    // splitmix64's finaliser: neighbouring run seeds give unrelated streams.
    uint64_t z = runSeed + 0x9E3779B97F4A7C15ULL;
    // The products are meant to wrap modulo 2^64, which unsigned arithmetic guarantees.
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The generator keeps 32 bits of a seed: fold the high half in.
    return (z ^ (z >> 32)) & 0xFFFFFFFFULL;
}

// With values 50, 45 and 39 the best is 50 and the bar is 40, so the draw is between the first
// two. The result refers into `moves`, which must outlive its use.
const SquareMove& pickAutoplayMove(const std::vector<SquareMove>& moves, Random& random) {
    int best = moves.front().value;
    for (const SquareMove& m : moves) best = std::max(best, m.value);
    std::vector<size_t> at;
    for (size_t i = 0; i < moves.size(); ++i)
        if (moves[i].value >= best - AUTOPLAY_MARGIN) at.push_back(i);
    return moves[random.pick(at)];
}

const SquareMove& pickCasualMove(const std::vector<SquareMove>& moves, Random& random) {
    if (random.random01() < CASUAL_MISS_SHARE) return random.pick(moves);
    return pickAutoplayMove(moves, random);
}

void ScriptRunner::seedAutoplay(uint64_t seed) { _autoplayRandom.seed(getAutoplaySeed(seed)); }

std::optional<ScriptError> ScriptRunner::run(const Script& script) {
    for (const auto& command : script.commands) {
        if (isStopped()) break;
        std::string error;
        if (!execute(command, &error)) return ScriptError{command.line, error};
    }
    return std::nullopt;
}

void ScriptRunner::noteEvent(const std::string& name) {
    if (std::find(_awaitedEvents.begin(), _awaitedEvents.end(), name) != _awaitedEvents.end()) _awaitedSeen = true;
}

bool ScriptRunner::isStopped() const { return _quit || _app.isEnded(); }

void ScriptRunner::runFrame() { _app.runFrame(); }

void ScriptRunner::runFrames(long long count) {
    for (long long i = 0; i < count && !isStopped(); ++i) runFrame();
}

bool ScriptRunner::execute(const ScriptCommand& command, std::string* error) {
    using Kind = ScriptCommand::Kind;
    switch (command.kind) {
        case Kind::Wait: runFrames(command.frames); return true;
        case Kind::Until: return runUntil(command, error);
        case Kind::Input: return queueInputs(command.inputs, verbOf(command), error);
        case Kind::Press: return press(command, error);
        case Kind::Background:
            if (_app.enterBackground()) return true;
            *error = "background: the app is in the background already";
            return false;
        case Kind::Foreground:
            if (_app.enterForeground()) return true;
            *error = "foreground: the app is not in the background";
            return false;
        case Kind::Set: return setProfileKey(command, error);
        case Kind::Autoplay: return autoplay(command, error);
        case Kind::Screenshot: return screenshot(command, error);
        case Kind::DumpBoard:
        case Kind::DumpProfile:
        case Kind::DumpScene: return dump(command, error);
        case Kind::Quit: _quit = true; return true;
    }
    return true;
}

bool ScriptRunner::runUntil(const ScriptCommand& command, std::string* error) {
    _awaitedEvents = command.events;
    _awaitedSeen = false;
    long long frames = 0;
    while (!_awaitedSeen && frames < command.frames && !isStopped()) {
        runFrame();
        ++frames;
    }
    bool seen = _awaitedSeen;
    _awaitedEvents.clear();
    if (seen || _quit) return true;
    *error = verbOf(command) + " " + command.name + ": " +
             (_app.isEnded() ? std::string("the game ended first")
                             : (command.events.size() == 1 ? "not" : "none") + std::string(" dispatched within ") +
                                   secondsText(command.frames) + " s");
    return false;
}

bool ScriptRunner::queueInputs(const std::vector<InputEvent>& inputs, const std::string& verb,
                               std::string* error) {
    for (const auto& input : inputs) {
        bool began = input.kind == InputEvent::Kind::TouchBegan;
        bool touch = input.kind != InputEvent::Kind::KeyBack;
        // A down needs the finger up, while a move or an up needs it down; in both faulty cases
        // the two flags are equal. The back key has no such condition.
        if (touch && began == _fingerDown) {
            *error = verb + (began ? ": a touch is down already" : ": no touch is down");
            return false;
        }
        // Each input gets a frame of its own.
        if (_app.hasPendingInput()) runFrame();
        // The frame just run may have ended the game. The remaining inputs are then dropped
        // without an error.
        if (isStopped()) return true;
        _app.queueInput(input);
        // Follows what is queued, not what is delivered: the last input still waits for the next
        // frame when this function returns.
        if (touch) _fingerDown = input.kind != InputEvent::Kind::TouchEnded;
    }
    return true;
}

bool ScriptRunner::press(const ScriptCommand& command, std::string* error) {
    // The overlay (the message box) lies above the running scene.
    auto scenes = Director::getInstance().getScenesForInput();
    Node* target = nullptr;
    for (auto it = scenes.rbegin(); it != scenes.rend() && !target; ++it)
        target = findTopmostVisibleNode(*it, command.name);
    if (!target) {
        *error = "press " + command.name + ": no visible node has that name";
        return false;
    }
    // The node is not called directly. A tap at the centre of its box goes through the same queue
    // as any other touch, and fails likewise if a touch is already down.
    Rect box = target->getWorldBoundingBox();
    return queueInputs(makeTap({box.getMidX(), box.getMidY()}), "press", error);
}

bool ScriptRunner::setProfileKey(const ScriptCommand& command, std::string* error) {
    KeyValueStore& store = KeyValueStore::getInstance();
    if (!store.isOpen()) {
        *error = "set: the profile is not open";
        return false;
    }
    // The visitor for the variant: the alternative that the parser stored selects the setter, so
    // the key is written with the type named in the script.
    struct Writer {
        KeyValueStore& store;
        const std::string& key;
        void operator()(bool v) const { store.setBool(key, v); }
        void operator()(int v) const { store.setInt(key, v); }
        void operator()(float v) const { store.setFloat(key, v); }
        void operator()(const std::string& v) const { store.setString(key, v); }
    };
    std::visit(Writer{store, command.name}, command.value);
    return true;
}

bool ScriptRunner::autoplay(const ScriptCommand& command, std::string* error) {
    if (!hasAutoplayHooks(Harness::getAutoplayHooks())) {
        *error = "autoplay: no board is running";
        return false;
    }
    int played = 0;
    long long idleFrames = 0;
    while (played < command.moves && !isStopped()) {
        // The board clears its hooks when it goes: its level is over then.
        const AutoplayHooks& hooks = Harness::getAutoplayHooks();
        if (!hasAutoplayHooks(hooks) || hooks.isLevelOver()) return true;
        if (!_app.hasPendingInput() && hooks.isAcceptingTouches()) {
            std::vector<SquareMove> moves = hooks.getPossibleMoves();
            if (!moves.empty()) {
                const SquareMove move = command.player == AutoplayPlayer::Casual
                                            ? pickCasualMove(moves, _autoplayRandom)
                                            : pickAutoplayMove(moves, _autoplayRandom);
                if (!queueInputs(makeSquareSwipe(move.fromX, move.fromY, directionOf(move)), "autoplay", error))
                    return false;
                // Delivers the touch's end: the board has taken the move
                // before it is asked again.
                runFrame();
                ++played;
                idleFrames = 0;
                continue;
            }
        }
        if (idleFrames >= command.frames) {
            *error = "autoplay: the board has not accepted touches for " + secondsText(command.frames) +
                     " s (" + std::to_string(played) + " of " + std::to_string(command.moves) +
                     " moves played)";
            return false;
        }
        runFrame();
        ++idleFrames;
    }
    return true;
}

bool ScriptRunner::screenshot(const ScriptCommand& command, std::string* error) {
    Window* window = _app.getWindow();
    if (!window) {
        *error = "screenshot: nothing is drawn in a --no-render run";
        return false;
    }
    // Draws before saving, so that the picture shows the state the last frame left.
    _app.drawLatestFrame();
    std::string reason;
    if (window->saveScreenshot(command.name, &reason)) return true;
    *error = "screenshot " + command.name + ": " + reason;
    return false;
}

bool ScriptRunner::dump(const ScriptCommand& command, std::string* error) {
    using Kind = ScriptCommand::Kind;
    std::optional<std::string> text;
    std::string what;
    if (command.kind == Kind::DumpBoard) {
        what = "board";
        const BoardDumper& dumper = Harness::getBoardDumper();
        // The dumper may be unset or may itself return nothing. In both cases `text` stays empty,
        // and the message set below is what the caller gets.
        if (auto board = dumper ? dumper() : std::nullopt) text = formatDump(*board);
        else *error = "dump board: no board is running";
    } else if (command.kind == Kind::DumpProfile) {
        what = "profile";
        text = formatDump(dumpProfile(KeyValueStore::getInstance()));
    } else {
        what = "scene";
        if (Scene* scene = Director::getInstance().getRunningScene()) text = formatDump(dumpSceneTree(scene));
        else *error = "dump scene: no scene is running";
    }
    if (!text) return false;
    std::string reason;
    if (writeTextFile(command.name, *text, &reason)) return true;
    *error = "dump " + what + ": " + reason;
    return false;
}

}  // namespace engine
