#pragma once
// Plays a script against the running application: each command runs the
// frames it needs and checks what it should, in virtual time.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/harness/script.h"

namespace engine {

class Application;
struct SquareMove;

// Moves within this value of the best are equally good to the autoplayer.
inline constexpr int AUTOPLAY_MARGIN = 10;

// The seed of the autoplayer's stream for a run seeded with `runSeed`. Not
// the run's seed itself: the generator would then repeat the game's own
// draws, and the k-th move chosen would follow from the k-th number the
// board drew for its pieces.
uint64_t getAutoplaySeed(uint64_t runSeed);
// The move the autoplayer makes: one drawn evenly from those within
// AUTOPLAY_MARGIN of the best value. `moves` is not empty.
const SquareMove& pickAutoplayMove(const std::vector<SquareMove>& moves, Random& random);

// The share of moves in which the casual player misses the best: it sees
// every move that makes a line, but in four turns of five it takes the first
// that catches its eye (any of them, evenly) and looks no further. So set,
// it loses the early levels that a first playtest found walls (7, 9, 10)
// about as often as that person did, where the judge wins them.
inline constexpr float CASUAL_MISS_SHARE = 0.8f;
// The casual player's move: one of all `moves` evenly, in CASUAL_MISS_SHARE
// of the draws, else the judge's (pickAutoplayMove). Not empty.
const SquareMove& pickCasualMove(const std::vector<SquareMove>& moves, Random& random);

class ScriptRunner {
public:
    explicit ScriptRunner(Application& app) : _app(app) {}

    // Runs the commands in order. Stops early, without error, at `quit` or
    // when the game ends. Input still pending at the end is not delivered.
    std::optional<ScriptError> run(const Script& script);

    bool hasQuit() const { return _quit; }

    // The autoplayer chooses its moves from a stream of its own, not the
    // game's: a recording of an autoplayed game replays without the
    // autoplayer, and the game must draw the same numbers then. Seeded from
    // the run's seed (getAutoplaySeed).
    void seedAutoplay(uint64_t seed);

    // Every custom event dispatched (the harness's event observer).
    void noteEvent(const std::string& name);

private:
    // Each returns false with the reason in `error`.
    bool execute(const ScriptCommand& command, std::string* error);
    bool runUntil(const ScriptCommand& command, std::string* error);
    bool press(const ScriptCommand& command, std::string* error);
    bool setProfileKey(const ScriptCommand& command, std::string* error);
    bool autoplay(const ScriptCommand& command, std::string* error);
    bool screenshot(const ScriptCommand& command, std::string* error);
    bool dump(const ScriptCommand& command, std::string* error);
    bool queueInputs(const std::vector<InputEvent>& inputs, const std::string& verb, std::string* error);

    void runFrame();
    void runFrames(long long count);
    bool isStopped() const;

    Application& _app;
    bool _fingerDown = false;
    bool _quit = false;
    std::vector<std::string> _awaitedEvents;
    bool _awaitedSeen = false;
    Random _autoplayRandom;
};

}  // namespace engine
