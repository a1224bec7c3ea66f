// Checks the shipped strings table "strings.json" (docs/formats/strings.md)
// with the game's own reader:
//
//   tidepool_strings_check [--data DIR]...
//
// Every key has a text of its own, not empty, in every language the game
// speaks. One line per problem; exit status 0 when all is clean, 1 when
// not, 2 for bad options.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/files.h"
#include "tools/data_folders.h"
#include "engine/core/log.h"
#include "shell/language.h"
#include "shell/res_string.h"

namespace {

// The keys of the table that some language lacks, one line each.
int checkEveryKeyHasEveryLanguage(const ResString& strings) {
    int problems = 0;
    if (strings.getKeys().empty()) {
        std::printf("%s: no texts\n", ResString::FILE_NAME);
        ++problems;
    }
    for (Language language : LANGUAGES)
        for (const std::string& key : strings.getKeysMissing(language)) {
            std::printf("%s: \"%s\" has no \"%s\" text\n", ResString::FILE_NAME, key.c_str(),
                        getLanguageCode(language));
            ++problems;
        }
    return problems;
}

}  // namespace

int main(int argc, char** argv) {
    if (!useDataFolderOptions(argc, argv, "usage: tidepool_strings_check [--data DIR]...\n")) return 2;
    engine::setLogSink([](const std::string& line) { std::printf("%s\n", line.c_str()); });

    const ResString* strings = ResString::getInstance();
    int problems = strings ? checkEveryKeyHasEveryLanguage(*strings) : 1;
    ResString::purge();
    return problems == 0 ? 0 : 1;
}
