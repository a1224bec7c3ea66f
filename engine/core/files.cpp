/*
 * Turns a file name into a full path and reads the file whole into memory under a size bound.
 * getStringFromFile resolves the name with fullPathForFilename, which tries each search folder in
 * turn, and passes the path found to readWholeFile. The folder list and variant live in the one
 * shared FileUtils; lookups are not cached, so a changed list takes effect on the next one.
 */
#include "engine/core/files.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/limits.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

FileUtils& FileUtils::getInstance() {
    static FileUtils files;
    return files;
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) { _paths = std::move(paths); }

void FileUtils::addSearchPathFront(const std::string& path) { _paths.insert(_paths.begin(), path); }

namespace {
// Compares whole path parts, so "a..b" passes, while "a/../b" is caught although it would end up
// inside the folder.
bool climbsOut(const fs::path& path) {
    for (const auto& part : path)
        if (part == "..") return true;
    return false;
}
}  // namespace

// Looks at the text of the name alone; the file need not exist.
bool FileUtils::isDataName(const std::string& name) {
    fs::path path(name);
    return !name.empty() && !path.is_absolute() && !climbsOut(path);
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    std::error_code ec;
    if (climbsOut(fs::path(name))) {
        static std::set<std::string> reported;
        if (reported.insert(name).second) log("file %s not read: \"..\" would leave the data folders", name.c_str());
        return {};
    }
    // An absolute name skips both the search folders and the variant folder.
    if (name.front() == '/') return fs::is_regular_file(name, ec) ? name : std::string();
    for (const auto& folder : _paths) {
        // The variant is tried per folder, not across the list first. With folders A and B and
        // variant "zh" the order is A/zh, A, B/zh, B, so a plain file in A wins over a variant in
        // B.
        if (!_variant.empty()) {
            fs::path own = fs::path(folder) / _variant / name;
            if (fs::is_regular_file(own, ec)) return own.string();
        }
        fs::path p = fs::path(folder) / name;
        if (fs::is_regular_file(p, ec)) return p.string();
    }
    return {};
}

std::optional<std::string> FileUtils::getStringFromFile(const std::string& name) const {
    std::string path = fullPathForFilename(name);
    // A missing file returns silently here; the log below is for one that was found but failed to
    // read.
    if (path.empty()) return std::nullopt;
    std::string error;
    std::optional<std::string> text = readWholeFile(path, &error);
    if (!text) {
        static std::set<std::string> reported;
        if (reported.insert(path).second) log("file %s not read: %s", path.c_str(), error.c_str());
    }
    return text;
}

std::optional<std::string> readWholeFile(const std::string& path, std::string* error) {
    auto failed = [error](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    const std::string tooLarge = "more than the " + std::to_string(MAX_DATA_FILE_BYTES >> 20) + " MiB a data file may have";
    std::error_code ec;
    fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) return failed("no such file");
    if (fs::is_directory(status)) return failed("it is a folder");
    // The size is checked before anything is read; a pipe or device, whose
    // size is not known ahead, is cut off as it passes the bound.
    if (fs::is_regular_file(status)) {
        uintmax_t size = fs::file_size(path, ec);
        if (!ec && size > MAX_DATA_FILE_BYTES)
            return failed(std::to_string(size) + " bytes, " + tooLarge);
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return failed(std::strerror(errno));
    std::string text;
    char buffer[1 << 16];
    // The last read usually falls short and fails, yet gcount still holds its bytes. A file of
    // 70,000 bytes arrives as 65,536 and then 4,464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, size_t(in.gcount()));
        if (text.size() > MAX_DATA_FILE_BYTES) return failed(tooLarge);
    }
    // Reaching the end also sets the fail bit, so bad() is what tells a real read error from a
    // normal end.
    if (in.bad()) return failed("a read failed");
    return text;
}

std::string FileUtils::findShippedDataFolder() {
    // Installed layout first (share/tidepool beside bin/), then the build tree
    // (build/tidepool next to the repository's data/).
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> candidates;
    if (!ec) {
        // For /opt/x/bin/game the candidates are /opt/x/bin/data, /opt/x/share/tidepool/data,
        // /opt/x/data and /opt/data.
        fs::path dir = exe.parent_path();
        candidates.push_back(dir / "data");
        candidates.push_back(dir.parent_path() / "share" / "tidepool" / "data");
        candidates.push_back(dir.parent_path() / "data");
        candidates.push_back(dir.parent_path().parent_path() / "data");
    }
#ifdef TIDEPOOL_SOURCE_DATA_DIR
    candidates.push_back(TIDEPOOL_SOURCE_DATA_DIR);
#endif
    // A folder holding respath.json wins over an earlier candidate without it; the second loop
    // then settles for a plain folder.
    for (const auto& c : candidates)
        if (fs::is_directory(c, ec) && fs::exists(c / "respath.json", ec)) return c.string();
    for (const auto& c : candidates)
        if (fs::is_directory(c, ec)) return c.string();
    return "data";
}

}  // namespace engine
