#include "shell/language.h"

#include <cstdlib>

#include "engine/app/message_box.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture.h"
#include "profile/user_data.h"
#include "shell/res_string.h"

namespace {

constexpr const char* CHINESE_LOCALE = "zh";

std::optional<Language> s_language;

// The message box in the popups' look: their panel, a button of theirs,
// their font and ink, and the button's word in the language shown.
constexpr const char* BOX_PANEL = "ui_panel_small.png";
constexpr const char* BOX_BUTTON = "ui_btn_blue_normal.png";
constexpr const char* BOX_FONT = "Marker Felt";
constexpr const char* BOX_OK_STRING = "msg_ok";
// The language button's word, in the language shown: the other one's name.
constexpr const char* LANGUAGE_SWITCH_STRING = "language_switch";
constexpr engine::Color4B INK{27, 42, 74, 255};
constexpr engine::Color4B BUTTON_WORD{255, 255, 255, 255};

void showMessageBoxesInTheGamesLook() {
    engine::MessageBoxLook look;
    look.panelFrame = BOX_PANEL;
    look.buttonFrame = BOX_BUTTON;
    look.font = BOX_FONT;
    look.okText = ResString::getInstance()->get(BOX_OK_STRING);
    look.titleColor = look.textColor = INK;
    look.okColor = BUTTON_WORD;
    engine::setMessageBoxLook(look);
}

bool isSet(const char* value) { return value && *value; }

}  // namespace

const char* getLanguageCode(Language language) { return language == Language::Chinese ? "zh" : "en"; }

std::optional<Language> parseLanguageCode(const std::string& code) {
    for (Language language : LANGUAGES)
        if (code == getLanguageCode(language)) return language;
    return std::nullopt;
}

Language getLocaleLanguage(const char* lcAll, const char* lcMessages, const char* lang) {
    const char* locale = isSet(lcAll) ? lcAll : isSet(lcMessages) ? lcMessages : lang;
    if (!isSet(locale)) return Language::English;
    // The language part ends at the territory, the code set or the modifier.
    std::string name(locale);
    name = name.substr(0, name.find_first_of("_.@"));
    return name == CHINESE_LOCALE ? Language::Chinese : Language::English;
}

Language getSystemLanguage() {
    return getLocaleLanguage(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

Language chooseLanguage(std::optional<Language> commandLine, std::optional<Language> stored, Language system) {
    if (commandLine) return *commandLine;
    if (stored) return *stored;
    return system;
}

Language getLanguage() {
    if (!s_language) s_language = getSystemLanguage();
    return *s_language;
}

void setLanguage(Language language) {
    s_language = language;
    // English pictures are the data folders' own; another language's are
    // found first in its folder of the same name, and what is loaded already
    // is read again from there.
    engine::FileUtils::getInstance().setVariantFolder(language == Language::English ? "" : getLanguageCode(language));
    engine::TextureCache::getInstance().removeTexturesFoundElsewhere();
    engine::SpriteFrameCache::getInstance().reloadSheetsFoundElsewhere();
}

void chooseLanguageAtLaunch(const std::string& commandLine) {
    std::optional<Language> stored = parseLanguageCode(UserData::getInstance()->getLanguageChoice());
    setLanguage(chooseLanguage(parseLanguageCode(commandLine), stored, getSystemLanguage()));
    engine::log("language: %s", getLanguageCode(getLanguage()));
    showMessageBoxesInTheGamesLook();
}

void setPlayerLanguage(Language language) {
    UserData::getInstance()->setLanguageChoice(getLanguageCode(language));
    setLanguage(language);
    showMessageBoxesInTheGamesLook();
}

std::string getLanguageSwitchText() { return ResString::getInstance()->get(LANGUAGE_SWITCH_STRING); }

Language getOtherLanguage(Language language) {
    return language == Language::Chinese ? Language::English : Language::Chinese;
}
