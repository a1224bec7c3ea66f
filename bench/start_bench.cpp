// The game's start-up, memory and a window at rest against the platform's
// floor, the minimal SDL and GL ES program (bench/minimal_window/), in one run.
//
// BM_Start runs the minimal program and the game side by side in PAIRS pairs:
// the game headless and drawn, level 12 started directly, its first frame
// drawn and the run ended; the minimal program's first frame, and its end.
// Each run is timed from its start to its end and its peak resident memory
// taken from the kernel. Counters: `start_ratio`, the median of the pairs'
// ratios of wall time; `peak_above_mib`, the median of the game's peak less
// the minimal program's; both programs' medians beside them.
//
// BM_WindowAtRest needs a display (DISPLAY, for instance under Xvfb): a shown
// window of the game left alone on a screen (a level with its task popup
// gone, its tutorial seen before, so that its board waits for a move; the
// map) and the minimal program's, each measured for WINDOW_SECONDS
// after WINDOW_SETTLE_SECONDS. Counters: `cpu_s_per_s` (user and system CPU
// of every thread of the game's process over wall time), `peak_mib` and
// `peak_above_mib` against the minimal window's.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/scratch.h"

namespace {

constexpr int PAIRS = 5;
constexpr double WINDOW_SETTLE_SECONDS = 4, WINDOW_SECONDS = 10;
constexpr double MIB = 1024.0 * 1024.0;

// A run's script: up to the first drawn frame, then leave.
Scratch runFolder() {
    return Scratch("start_bench", {{"first_frame.txt", "wait 0.02\nquit\n"}, {"seen.txt", LEVEL_12_TUTORIAL_SEEN}});
}

struct Measured {
    double seconds = 0;     // wall time, start to end
    double peakBytes = 0;   // the most resident memory
    double cpuPerSecond = 0;
    bool ok = false;
};

pid_t spawn(const std::vector<std::string>& args) {
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

// Runs the program to its end.
Measured runToEnd(const std::vector<std::string>& args) {
    Measured m;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = spawn(args);
    if (pid < 0) return m;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return m;
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.peakBytes = double(usage.ru_maxrss) * 1024;
    m.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return m;
}

// User and system CPU seconds of the process so far (every thread).
double cpuSeconds(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t end = text.rfind(')');
    if (end == std::string::npos) return -1;
    // After the name: state is field 3; utime and stime are fields 14 and 15.
    std::vector<std::string> fields;
    size_t at = end + 2;
    while (at < text.size()) {
        size_t next = text.find(' ', at);
        fields.push_back(text.substr(at, next - at));
        if (next == std::string::npos) break;
        at = next + 1;
    }
    if (fields.size() < 13) return -1;
    return (std::stod(fields[11]) + std::stod(fields[12])) / double(sysconf(_SC_CLK_TCK));
}

// Runs the program in a window, measures its CPU while left alone, then ends it.
Measured runWindowAtRest(const std::vector<std::string>& args) {
    Measured m;
    pid_t pid = spawn(args);
    if (pid < 0) return m;
    std::this_thread::sleep_for(std::chrono::duration<double>(WINDOW_SETTLE_SECONDS));
    double before = cpuSeconds(pid);
    std::this_thread::sleep_for(std::chrono::duration<double>(WINDOW_SECONDS));
    double after = cpuSeconds(pid);
    int status = 0;
    bool running = waitpid(pid, &status, WNOHANG) == 0;
    kill(pid, SIGKILL);
    rusage usage{};
    bool ended = !running || wait4(pid, &status, 0, &usage) == pid;
    m.peakBytes = double(usage.ru_maxrss) * 1024;
    m.cpuPerSecond = (after - before) / WINDOW_SECONDS;
    // Still running when measured: it neither failed nor ended early.
    m.ok = running && ended && before >= 0 && after >= before;
    return m;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::vector<std::string> gameArgs(const Scratch& scratch, bool headless, const char* start) {
    std::vector<std::string> args{gameBinary(), "--seed", "1", "--clock", "1700000000", "--profile",
                                  scratch.path("profile.db")};
    if (headless) args.insert(args.end(), {"--headless", "--script", scratch.path("first_frame.txt"), "--timedemo"});
    args.insert(args.end(), start);
    if (std::string(start) == "--level") args.push_back("12");
    return args;
}

void BM_Start(benchmark::State& state) {
    std::vector<double> minimal, game, ratios, minimalPeaks, gamePeaks, above;
    for (auto _ : state)
        for (int pair = 0; pair < PAIRS; ++pair) {
            Scratch scratch = runFolder();
            Measured floor = runToEnd({TIDEPOOL_MINIMAL_BINARY});
            Measured level = runToEnd(gameArgs(scratch, true, "--level"));
            if (!floor.ok || !level.ok) {
                state.SkipWithError("the minimal program or the game failed");
                return;
            }
            minimal.push_back(floor.seconds);
            game.push_back(level.seconds);
            ratios.push_back(level.seconds / floor.seconds);
            minimalPeaks.push_back(floor.peakBytes / MIB);
            gamePeaks.push_back(level.peakBytes / MIB);
            above.push_back((level.peakBytes - floor.peakBytes) / MIB);
        }
    state.counters["minimal_s"] = median(minimal);
    state.counters["game_s"] = median(game);
    state.counters["start_ratio"] = median(ratios);
    state.counters["minimal_peak_mib"] = median(minimalPeaks);
    state.counters["game_peak_mib"] = median(gamePeaks);
    state.counters["peak_above_mib"] = median(above);
}
BENCHMARK(BM_Start)->Iterations(1)->Unit(benchmark::kMillisecond);

// 0: a level, 1: the map.
void BM_WindowAtRest(benchmark::State& state) {
    const char* start = state.range(0) == 0 ? "--level" : "--map";
    state.SetLabel(state.range(0) == 0 ? "level_at_rest" : "map_at_rest");
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no display (run under Xvfb)");
        return;
    }
    Measured floor, window;
    for (auto _ : state) {
        Scratch scratch = runFolder();
        floor = runWindowAtRest({TIDEPOOL_MINIMAL_BINARY, "--window", "--stay", "60"});
        bool prepared = state.range(0) != 0 || prepareProfile(scratch.path("profile.db"), scratch.path("seen.txt"));
        if (prepared) window = runWindowAtRest(gameArgs(scratch, false, start));
    }
    if (!floor.ok || !window.ok) {
        state.SkipWithError("the minimal window or the game's failed");
        return;
    }
    state.counters["cpu_s_per_s"] = window.cpuPerSecond;
    state.counters["minimal_cpu_s_per_s"] = floor.cpuPerSecond;
    state.counters["peak_mib"] = window.peakBytes / MIB;
    state.counters["minimal_peak_mib"] = floor.peakBytes / MIB;
    state.counters["peak_above_mib"] = (window.peakBytes - floor.peakBytes) / MIB;
}
BENCHMARK(BM_WindowAtRest)->DenseRange(0, 1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
