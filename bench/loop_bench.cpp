// The whole move loop at simulation speed: one level of 30 moves played by
// the autoplayer, headless and without drawing, as the soak test and CI run
// it. Counters: the moves played and the game seconds simulated per second
// of wall time. The first benchmark times the play alone (a whole run less
// a run of the same level that quits at once: start-up, the loading of the
// sprite sheets and shutdown cost the same in both); the second times the
// whole run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/scratch.h"
#include "engine/harness/harness.h"
#include "engine/core/log.h"
#include "engine/core/scheduler.h"
#include "app/app_delegate.h"

namespace {

constexpr int kMoves = 30;
// The shipped level with 30 moves.
constexpr int kLevel = 10;

// The runs' scripts: play the level, or leave at once; and a data folder
// whose tutorial script has no tutorials, so that the level plays freely.
Scratch runFolder() {
    return Scratch("loop_bench", {{"play.txt", "wait 1\ntap 240 60\nautoplay " + std::to_string(kMoves) + "\n"},
                                  {"quit.txt", "quit\n"},
                                  {"data/game/game_guide.txt", "{}\n"}});
}

// What one run did.
struct Run {
    double wallSeconds = 0;
    double gameSeconds = 0;
    int moves = 0;
    bool ok = false;
};

// The swaps that landed, from the run's event log (a level that ends early
// plays fewer than kMoves).
int countMoves(const std::string& eventLog) {
    std::ifstream log(eventLog);
    int moves = 0;
    for (std::string line; std::getline(log, line);) moves += line.find(" event_cell_move_done ") != std::string::npos;
    return moves;
}

// One headless run of level kLevel with the script.
Run runLevel(const Scratch& scratch, const char* script) {
    const std::string level = std::to_string(kLevel), profile = scratch.path("profile.db"),
                      scriptPath = scratch.path(script), eventLog = scratch.path("events.log"),
                      data = scratch.path("data");
    const std::vector<const char*> argv{"tidepool", "--headless", "--no-render", "--seed", "1",
                                        "--clock", "1700000000", "--profile", profile.c_str(),
                                        "--level", level.c_str(), "--script", scriptPath.c_str(),
                                        "--events", eventLog.c_str(), "--data", data.c_str()};
    Run run;
    double before = engine::Scheduler::getInstance().getTotalTime();
    auto start = std::chrono::steady_clock::now();
    run.ok = engine::Harness::run(int(argv.size()), argv.data(), &createApplicationDelegate) == engine::EXIT_NORMAL;
    auto end = std::chrono::steady_clock::now();
    run.wallSeconds = std::chrono::duration<double>(end - start).count();
    run.gameSeconds = engine::Scheduler::getInstance().getTotalTime() - before;
    run.moves = countMoves(eventLog);
    return run;
}

void report(benchmark::State& state, int moves, double gameSeconds) {
    state.counters["moves_per_s"] = benchmark::Counter(moves, benchmark::Counter::kIsRate);
    state.counters["x_real_time"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

void BM_AutoplayedLevelPlay(benchmark::State& state) {
    Scratch scratch = runFolder();
    engine::setLogEnabled(false);
    double gameSeconds = 0;
    int moves = 0;
    for (auto _ : state) {
        Run whole = runLevel(scratch, "play.txt");
        Run bare = runLevel(scratch, "quit.txt");
        if (!whole.ok || !bare.ok) {
            state.SkipWithError("a run of the level failed");
            break;
        }
        state.SetIterationTime(whole.wallSeconds > bare.wallSeconds ? whole.wallSeconds - bare.wallSeconds : 0);
        gameSeconds += whole.gameSeconds - bare.gameSeconds;
        moves += whole.moves;
    }
    engine::setLogEnabled(true);
    report(state, moves, gameSeconds);
}
BENCHMARK(BM_AutoplayedLevelPlay)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_AutoplayedLevelWholeRun(benchmark::State& state) {
    Scratch scratch = runFolder();
    engine::setLogEnabled(false);
    double gameSeconds = 0;
    int moves = 0;
    for (auto _ : state) {
        Run run = runLevel(scratch, "play.txt");
        if (!run.ok) {
            state.SkipWithError("the run of the level failed");
            break;
        }
        gameSeconds += run.gameSeconds;
        moves += run.moves;
    }
    engine::setLogEnabled(true);
    report(state, moves, gameSeconds);
}
BENCHMARK(BM_AutoplayedLevelWholeRun)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
