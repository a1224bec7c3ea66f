/*
 * Checks how the game picks its language: the locale variables yield a system language, which
 * gives way to a stored choice, which gives way to the command line. Most tests pass plain values
 * to functions and compare the answers. The last one works on the stored profile and the current
 * language, so its steps build on each other.
 */
#include <string>

#include "shell/language.h"
#include "shell_fixture.h"

namespace {

// The first variable that is neither null nor empty decides even when it is not Chinese: POSIX in
// front of zh_CN gives English. The code zh must stand alone or be followed by a separator, so zhx
// does not match.
TEST(Language, TheFirstLocaleVariableSetDecidesAndOnlyChineseIsChinese) {
    struct Case { const char* lcAll; const char* lcMessages; const char* lang; Language language; };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, Language::English},
        {nullptr, nullptr, "zh_CN.UTF-8", Language::Chinese},
        {nullptr, nullptr, "zh", Language::Chinese},
        {nullptr, nullptr, "zh_TW.Big5", Language::Chinese},
        {nullptr, nullptr, "zh@pinyin", Language::Chinese},
        {nullptr, nullptr, "en_GB.UTF-8", Language::English},
        {nullptr, nullptr, "fr_FR", Language::English},
        {nullptr, nullptr, "C", Language::English},
        {nullptr, nullptr, "zhx", Language::English},
        {nullptr, nullptr, "", Language::English},
        {"", "", "zh_CN.UTF-8", Language::Chinese},            // empty ones do not count
        {"en_US.UTF-8", nullptr, "zh_CN.UTF-8", Language::English},
        {nullptr, "zh_SG.UTF-8", "en_US", Language::Chinese},
        {"zh_CN.UTF-8", "en_US", "en_US", Language::Chinese},
        {"POSIX", "zh_CN", "zh_CN", Language::English},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " " + (c.lcMessages ? c.lcMessages : "-") + " " +
                     (c.lang ? c.lang : "-"));
        EXPECT_EQ(getLocaleLanguage(c.lcAll, c.lcMessages, c.lang), c.language);
    }
}

// The arguments are the command line, the stored choice and the locale. The first two may be
// empty; the locale is a plain value, so there is an answer in every case.
TEST(Language, TheCommandLineWinsOverTheStoredChoiceWhichWinsOverTheLocale) {
    const Language en = Language::English, zh = Language::Chinese;
    EXPECT_EQ(chooseLanguage(en, zh, zh), en);
    EXPECT_EQ(chooseLanguage(zh, en, en), zh);
    EXPECT_EQ(chooseLanguage(std::nullopt, zh, en), zh);
    EXPECT_EQ(chooseLanguage(std::nullopt, en, zh), en);
    EXPECT_EQ(chooseLanguage(std::nullopt, std::nullopt, zh), zh);
    EXPECT_EQ(chooseLanguage(std::nullopt, std::nullopt, en), en);
}

TEST(Language, CodesReadBackAndNothingElseIsALanguage) {
    for (Language language : LANGUAGES) EXPECT_EQ(parseLanguageCode(getLanguageCode(language)), language);
    for (const char* code : {"", "EN", "zh_CN", "fr", "chinese"}) EXPECT_EQ(parseLanguageCode(code), std::nullopt) << code;
}

using LanguageChoice = ShellTest;

TEST_F(LanguageChoice, ThePlayersChoiceIsStoredAndHoldsAtTheNextLaunch) {
    setPlayerLanguage(Language::Chinese);
    EXPECT_EQ(profile().getLanguageChoice(), "zh");
    // Moves the current language away from the stored one, so the Chinese found after the launch
    // must come from the profile.
    setLanguage(Language::English);
    chooseLanguageAtLaunch("");
    EXPECT_EQ(getLanguage(), Language::Chinese);
    // The command line holds for its run and changes nothing stored.
    chooseLanguageAtLaunch("en");
    EXPECT_EQ(getLanguage(), Language::English);
    EXPECT_EQ(profile().getLanguageChoice(), "zh");
    // A stored value that is no language leaves the choice to the locale.
    profile().setLanguageChoice("klingon");
    chooseLanguageAtLaunch("");
    // Compared with the system's answer and not a fixed language, so the test holds under any
    // locale.
    EXPECT_EQ(getLanguage(), getSystemLanguage());
}

}  // namespace
