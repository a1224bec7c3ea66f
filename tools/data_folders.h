#pragma once
// The search path of a check tool: the `--data` folders it was given, in
// order, then the shipped data.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files.h"

// False, said on standard error, when one of `folders` is not a folder.
inline bool useDataFolders(std::vector<std::string> folders) {
    for (const std::string& folder : folders)
        if (!std::filesystem::is_directory(folder)) {
            std::fprintf(stderr, "no such folder: %s\n", folder.c_str());
            return false;
        }
    folders.push_back(engine::FileUtils::findShippedDataFolder());
    engine::FileUtils::getInstance().setSearchPaths(folders);
    return true;
}

// For a tool whose only options are `--data DIR`...: reads them and sets the
// search path; false (after the usage or the bad folder is said) when the
// command line is wrong.
inline bool useDataFolderOptions(int argc, char** argv, const char* usage) {
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg != "--data" || i + 1 >= argc) {
            std::fprintf(stderr, "%s", usage);
            return false;
        }
        folders.push_back(argv[++i]);
    }
    return useDataFolders(folders);
}
