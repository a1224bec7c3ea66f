#pragma once
// What the benchmarks that run the game as a process share: the build of
// the game they run, and a folder of their own for each run's scripts and
// profile, removed with it.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>

// The game built beside the benchmark, or TIDEPOOL_BENCH_GAME=PATH for
// another build.
inline const char* gameBinary() {
    const char* game = std::getenv("TIDEPOOL_BENCH_GAME");
    return game && *game ? game : TIDEPOOL_BINARY;
}

// Level 12's tutorial (its notice of the water taps) as seen: a profile
// prepared with it opens the level on its board, waiting for a move.
inline constexpr const char* LEVEL_12_TUTORIAL_SEEN = "set guide_12 b true\nquit\n";

// Runs the game headless and undrawn on `profile` with the script file
// `script`, to prepare the profile a measured run starts from; false when
// it failed.
inline bool prepareProfile(const std::string& profile, const std::string& script) {
    std::string command = std::string(gameBinary()) + " --headless --no-render --profile " + profile + " --script " +
                          script + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

class Scratch {
public:
    // A new folder /tmp/tidepool_STEM_XXXXXX holding each (name, text)
    // file; a name may lead through folders of its own.
    Scratch(const char* stem, std::initializer_list<std::pair<const char*, std::string>> files) {
        std::string pattern = std::string("/tmp/tidepool_") + stem + "_XXXXXX";
        _dir = mkdtemp(pattern.data()) ? pattern : "/tmp";
        for (const auto& [name, text] : files) {
            std::error_code ignored;
            std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path(), ignored);
            std::ofstream(path(name)) << text;
        }
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    std::string path(const char* name) const { return _dir + "/" + name; }

private:
    std::string _dir;
};
