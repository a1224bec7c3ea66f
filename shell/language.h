#pragma once
// The language of every text the player reads, in the strings table and in
// pictures: English or Simplified Chinese. Chinese pictures are found first
// in the data folders' "zh/" (drawn there by tools/art). It is chosen at
// launch, in this order: the command line's
// `--lang` for the run, the player's choice stored in the profile, the
// system's locale (Chinese for a "zh" locale, English for any other). The
// player changes it in the pause popup and on the map's settings; that
// choice is stored and holds from then on.
#include <optional>
#include <string>

enum class Language { English, Chinese };

inline constexpr Language LANGUAGES[] = {Language::English, Language::Chinese};

// "en" or "zh": the code of the strings table, the profile and `--lang`.
const char* getLanguageCode(Language language);
std::optional<Language> parseLanguageCode(const std::string& code);

// The language of a locale given as the values of LC_ALL, LC_MESSAGES and
// LANG (each may be null): the first that is set and not empty decides, as
// the C library does; "zh", "zh_CN.UTF-8", "zh_TW" are Chinese.
Language getLocaleLanguage(const char* lcAll, const char* lcMessages, const char* lang);
// The same for this process's environment.
Language getSystemLanguage();

// Which language a run starts in (see the top of this file).
Language chooseLanguage(std::optional<Language> commandLine, std::optional<Language> stored, Language system);

// The language shown now; until launch sets it, the system's.
Language getLanguage();
// Shows `language` from now on, for this run only: texts, and pictures
// loaded from now on (a scene takes the set of the language it is built in).
void setLanguage(Language language);
// The launch's choice: `commandLine` is the `--lang` code (empty: none).
void chooseLanguageAtLaunch(const std::string& commandLine);
// The player's choice: stored in the profile and shown from now on.
void setPlayerLanguage(Language language);
// The other language (what a language button switches to).
Language getOtherLanguage(Language language);
// What a language button says: the name of the language it switches to, in
// that language.
std::string getLanguageSwitchText();
