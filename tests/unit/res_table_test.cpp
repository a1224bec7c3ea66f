/*
 * Checks two lookup tables that are filled from JSON files, a list of paths and a map of texts. A
 * test writes its file into the fixture's data folder, then fetches the table's singleton and asks
 * it for entries. Both tables answer "temp" for whatever they cannot give, and the tests pin that
 * answer for bad indexes, values that are not strings and unreadable files.
 */
#include <string>

#include "shell_fixture.h"

namespace {

using ResTableTest = ShellTest;

TEST_F(ResTableTest, PathsSkipNonStringsButCountEveryElement) {
    writeData("respath.json", R"({"path": ["sheets/a", 5, "sheets/b"]})");
    ResPath* paths = ResPath::getInstance();
    ASSERT_NE(paths, nullptr);
    // The number 5 is counted but gives no path, so "sheets/b" moves up to index 1, and index 2
    // answers "temp" although it is below the count.
    EXPECT_EQ(paths->getPathCount(), 3);
    struct Case { int index; const char* path; };
    for (Case c : {Case{0, "sheets/a"}, Case{1, "sheets/b"}, Case{2, "temp"}, Case{3, "temp"}, Case{-1, "temp"}})
        EXPECT_EQ(paths->getPathByIdx(c.index), c.path) << c.index;
}

TEST_F(ResTableTest, BrokenOrMissingFilesLeaveEmptyTables) {
    struct Case { const char* what; const char* content; };
    const Case cases[] = {
        {"missing", nullptr},
        {"not JSON", "{\"path\": [\"a\""},
        {"not an object", "[\"a\"]"},
        {"path is not an array", R"({"path": "a", "nots_gold": 7})"},
    };
    for (const Case& c : cases) {
        // Without the purge, the tables built in the round before would answer for this case.
        purgeSingletons();
        std::filesystem::remove(_folder / "data" / "respath.json");
        std::filesystem::remove(_folder / "data" / "strings.json");
        if (c.content) {
            writeData("respath.json", c.content);
            writeData("strings.json", c.content);
        }
        ASSERT_NE(ResPath::getInstance(), nullptr) << c.what;
        EXPECT_EQ(ResPath::getInstance()->getPathCount(), 0) << c.what;
        EXPECT_EQ(ResPath::getInstance()->getPathByIdx(0), "temp") << c.what;
        ASSERT_NE(ResString::getInstance(), nullptr) << c.what;
        EXPECT_EQ(ResString::getInstance()->get("nots_gold"), "temp") << c.what;
    }
}

TEST_F(ResTableTest, StringsAnswerTextsAndTempForEverythingElse) {
    writeData("strings.json", R"({"nots_gold": "Not enough coins", "nots_num": 3, "tip": "\u00e9t\u00e9"})");
    const ResString* strings = ResString::getInstance();
    struct Case { const char* key; const char* text; };
    for (Case c : {Case{"nots_gold", "Not enough coins"}, Case{"nots_num", "temp"}, Case{"tip", "\xc3\xa9t\xc3\xa9"},
                   Case{"missing", "temp"}})
        EXPECT_EQ(strings->get(c.key), c.text) << c.key;
}

}  // namespace
