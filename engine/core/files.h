#pragma once
// File access through the search path: the `--data` folders in the order
// given, then the shipped data folder. Names the game uses are relative
// ("map/episode1level5.txt"); absolute paths are taken as they are.
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& getInstance();

    void setSearchPaths(std::vector<std::string> paths);
    void addSearchPathFront(const std::string& path);
    const std::vector<std::string>& getSearchPaths() const { return _paths; }
    // A sub-folder of every search folder looked at before the folder itself
    // (a language's own pictures: "zh/ui/game_title.png" over
    // "ui/game_title.png"); empty: none.
    void setVariantFolder(const std::string& folder) { _variant = folder; }
    const std::string& getVariantFolder() const { return _variant; }

    // Whether a name that a data file gives stays inside the data folders:
    // relative, without a ".." part. Readers refuse the others (a respath
    // entry "../../etc/passwd" or "/etc/passwd").
    static bool isDataName(const std::string& name);
    // The full path of the first folder that has the file (in its variant
    // folder first), or empty. A name with a ".." part is never followed
    // (said once).
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    // The whole file, or nullopt when it is missing or unreadable. A file
    // that is there but cannot be read or is too large is logged, once per
    // file for the run.
    std::optional<std::string> getStringFromFile(const std::string& name) const;
    // The folder of the shipped data, found beside the binary or in the
    // source tree.
    static std::string findShippedDataFolder();

private:
    std::vector<std::string> _paths;
    std::string _variant;
};

// Reads a file outside the search path. Nullopt, with the reason in
// `error`, when it is missing, is a folder, cannot be read or is larger than
// MAX_DATA_FILE_BYTES (engine/core/limits.h).
std::optional<std::string> readWholeFile(const std::string& path, std::string* error = nullptr);

}  // namespace engine
