/*
 * Feeds small JSON files to the path and string tables and checks what they answer. Each test
 * writes its data file before it first asks for the table, since the singleton is the object that
 * reads it. Lookups that find nothing usable are expected to give the text "temp" rather than
 * fail, so most cases compare against that word.
 */
#include <string>

#include "shell_fixture.h"

namespace {

using ResTableTest = ShellTest;

// The count and the stored paths differ on purpose: the 5 adds to the count of 3 but takes no
// index, so "sheets/b" moves up to index 1. Index 2 is therefore below the count and still answers
// "temp", as do 3 and -1.
TEST_F(ResTableTest, PathsSkipNonStringsButCountEveryElement) {
    writeData("respath.json", R"({"path": ["sheets/a", 5, "sheets/b"]})");
    ResPath* paths = ResPath::getInstance();
    ASSERT_NE(paths, nullptr);
    EXPECT_EQ(paths->getPathCount(), 3);
    struct Case { int index; const char* path; };
    for (Case c : {Case{0, "sheets/a"}, Case{1, "sheets/b"}, Case{2, "temp"}, Case{3, "temp"}, Case{-1, "temp"}})
        EXPECT_EQ(paths->getPathByIdx(c.index), c.path) << c.index;
}

TEST_F(ResTableTest, BrokenOrMissingFilesLeaveEmptyTables) {
    struct Case { const char* what; const char* content; };
    // The same content goes into both files, so the last case serves both tables: "path" is a
    // string instead of an array, and "nots_gold" is a number instead of a text.
    const Case cases[] = {
        {"missing", nullptr},
        {"not JSON", "{\"path\": [\"a\""},
        {"not an object", "[\"a\"]"},
        {"path is not an array", R"({"path": "a", "nots_gold": 7})"},
    };
    for (const Case& c : cases) {
        // Drop the tables and both files before each case, or a table loaded for the previous case
        // could answer for this one. The "missing" case depends on the removal, as it writes
        // nothing.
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

TEST_F(ResTableTest, StringsAnswerTheTextOfTheLanguageAskedOrShown) {
    writeData("strings.json", R"({
        "both": {"en": "Not enough coins", "zh": "\u91d1\u5e01\u4e0d\u8db3"},
        "english_only": {"en": "Play"},
        "chinese_only": {"zh": "\u5f00\u59cb"},
        "plain": "OK",
        "wrong_kinds": {"en": 5, "zh": ["a"]},
        "empty": {}
    })");
    const ResString* strings = ResString::getInstance();
    struct Case { const char* key; const char* english; const char* chinese; };
    // The fallback runs one way: Chinese falls back to the English text, but English never falls
    // back to Chinese and gives "temp". A plain string answers for both languages.
    const Case cases[] = {
        {"both", "Not enough coins", "\xe9\x87\x91\xe5\xb8\x81\xe4\xb8\x8d\xe8\xb6\xb3"},
        {"english_only", "Play", "Play"},
        {"chinese_only", "temp", "\xe5\xbc\x80\xe5\xa7\x8b"},
        {"plain", "OK", "OK"},
        {"wrong_kinds", "temp", "temp"},
        {"empty", "temp", "temp"},
        {"missing", "temp", "temp"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(strings->get(c.key, Language::English), c.english) << c.key;
        EXPECT_EQ(strings->get(c.key, Language::Chinese), c.chinese) << c.key;
    }
    setLanguage(Language::Chinese);
    EXPECT_EQ(strings->get("both"), strings->get("both", Language::Chinese));
    setLanguage(Language::English);
    EXPECT_EQ(strings->get("both"), "Not enough coins");
    // Only a texts object with a non-empty text of its own counts as having the language.
    EXPECT_EQ(strings->getKeysMissing(Language::Chinese),
              (std::vector<std::string>{"empty", "english_only", "plain", "wrong_kinds"}));
    // "plain" is listed for both languages although get() answers "OK" for it. The expected keys
    // are in alphabetical order, not file order.
    EXPECT_EQ(strings->getKeysMissing(Language::English),
              (std::vector<std::string>{"chinese_only", "empty", "plain", "wrong_kinds"}));
}

}  // namespace
