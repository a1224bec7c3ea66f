// Checks UI layout files (docs/formats/layout.md) as the game reads them,
// against the sprite sheets the game loads.
//
//   tidepool_layout_check [--data DIR]... [--sheet PLIST]... [FILE]...
//
// FILEs are names on the search path ("csb/Game3UI_WIN.csb"); without any,
// every layout under "csb/" and "ui/" of each data folder is checked. The
// sheets of "respath.json" are loaded first, then each --sheet. One line per
// problem; exit status 0 when all is clean, 1 when not, 2 for bad options.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "tools/data_folders.h"
#include "engine/core/json.h"
#include "engine/core/ref.h"
#include "engine/render/sprite_frame.h"
#include "engine/ui/layout_loader.h"

namespace {

constexpr const char* RESOURCE_LIST = "respath.json";
constexpr const char* SHEET_EXTENSION = ".plist";

bool hasExtension(const std::string& name, const std::string& extension) {
    if (name.size() < extension.size()) return false;
    return std::equal(extension.rbegin(), extension.rend(), name.rbegin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b)); });
}

// Every layout of every search folder, the first folder's copy of a name only.
std::vector<std::string> findLayouts() {
    struct Place {
        const char* folder;
        const char* extension;
    };
    const Place places[] = {{"csb", ".csb"}, {"ui", ".ExportJson"}};
    std::set<std::string> names;
    for (const std::string& root : engine::FileUtils::getInstance().getSearchPaths())
        for (const Place& place : places) {
            std::error_code error;
            std::filesystem::path folder = std::filesystem::path(root) / place.folder;
            for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
                std::string file = entry.path().filename().string();
                if (entry.is_regular_file() && hasExtension(file, place.extension))
                    names.insert(std::string(place.folder) + "/" + file);
            }
        }
    return {names.begin(), names.end()};
}

int loadSheets(const std::vector<std::string>& extra) {
    int failures = 0;
    std::vector<std::string> sheets;
    std::string error;
    std::optional<engine::Json> list = engine::readJsonFile(RESOURCE_LIST, &error);
    if (!list) {
        std::printf("%s: %s; no sheets of the game are loaded\n", RESOURCE_LIST, error.c_str());
        ++failures;
    } else if (list->contains("path") && (*list)["path"].is_array()) {
        for (const auto& path : (*list)["path"])
            if (path.is_string()) sheets.push_back(path.get<std::string>() + SHEET_EXTENSION);
    }
    sheets.insert(sheets.end(), extra.begin(), extra.end());
    for (const std::string& sheet : sheets)
        if (!engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet)) {
            std::printf("%s: the sheet cannot be loaded\n", sheet.c_str());
            ++failures;
        }
    return failures;
}

int usage() {
    std::fprintf(stderr, "usage: tidepool_layout_check [--data DIR]... [--sheet PLIST]... [FILE]...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> folders, sheets, files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if ((arg == "--data" || arg == "--sheet") && i + 1 < argc) {
            (arg == "--data" ? folders : sheets).push_back(argv[++i]);
        } else if (arg.rfind("--", 0) == 0) {
            return usage();
        } else {
            files.push_back(arg);
        }
    }
    if (!useDataFolders(folders)) return 2;

    int problems = loadSheets(sheets);
    if (files.empty()) files = findLayouts();
    for (const std::string& file : files) {
        engine::LayoutReport report = engine::LayoutLoader::check(file, true);
        for (const std::string& problem : report.problems) std::printf("%s: %s\n", file.c_str(), problem.c_str());
        problems += int(report.problems.size());
        engine::AutoreleasePool::getInstance().drain();
    }
    std::printf("%zu layouts checked, %d problems\n", files.size(), problems);
    return problems == 0 ? 0 : 1;
}
