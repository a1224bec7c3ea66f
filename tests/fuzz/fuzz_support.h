#pragma once
// What every fuzz target shares: a data folder of its own in front of the
// shipped data, into which each input is written under the name the game
// reads, so that the input goes through the same loader as in the game.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace fuzz {

// The folder, made once for the process and searched before the shipped data.
inline const std::filesystem::path& dataFolder() {
    static const std::filesystem::path folder = [] {
        std::filesystem::path f =
            std::filesystem::temp_directory_path() / ("tidepool-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        engine::FileUtils::getInstance().setSearchPaths({f.string(), engine::FileUtils::findShippedDataFolder()});
        // A reader's complaints are what it should say; a fuzz run would
        // print millions of them.
        engine::setLogEnabled(false);
        return f;
    }();
    return folder;
}

// Writes the input as `name` in the data folder; the path written.
inline std::string writeInput(const std::string& name, const uint8_t* data, size_t size) {
    std::filesystem::path path = dataFolder() / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
    return path.string();
}

inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace fuzz
