#include "engine/core/files.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {

namespace fs = std::filesystem;

FileUtils& FileUtils::getInstance() {
    static FileUtils files;
    return files;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) { _paths = std::move(paths); }

void FileUtils::addSearchPathFront(const std::string& path) { _paths.insert(_paths.begin(), path); }

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    std::error_code ec;
    if (name.front() == '/') return fs::is_regular_file(name, ec) ? name : std::string();
    for (const auto& folder : _paths) {
        fs::path p = fs::path(folder) / name;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    if (path.empty()) return std::nullopt;
    return readWholeFile(path);
}

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}

std::string FileUtils::findShippedDataFolder() {
    // Installed layout first (share/tidepool beside bin/), then the build tree
    // (build/tidepool next to the repository's data/).
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> candidates;
    if (!ec) {
        fs::path dir = exe.parent_path();
        candidates.push_back(dir / "data");
        candidates.push_back(dir.parent_path() / "share" / "tidepool" / "data");
        candidates.push_back(dir.parent_path() / "data");
        candidates.push_back(dir.parent_path().parent_path() / "data");
    }
#ifdef TIDEPOOL_SOURCE_DATA_DIR
    candidates.push_back(TIDEPOOL_SOURCE_DATA_DIR);
#endif
    for (const auto& c : candidates)
        if (fs::is_directory(c, ec) && fs::exists(c / "respath.json", ec)) return c.string();
    for (const auto& c : candidates)
        if (fs::is_directory(c, ec)) return c.string();
    return "data";
}

}  // namespace engine
