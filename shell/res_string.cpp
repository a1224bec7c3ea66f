/*
 * Loads one JSON table of texts on first request and answers lookups from it, falling back step by
 * step instead of failing. getInstance builds the shared table through init and keeps it until
 * purge, after which the next request reads the file again. A missing or malformed file leaves the
 * table an empty object, so lookups then answer RES_MISSING. getFilled builds on the lookup in the
 * language shown now, while the key lists walk the table directly.
 */
#include "shell/res_string.h"

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace {
ResString* s_instance = nullptr;
}

ResString* ResString::getInstance() {
    if (!s_instance) {
        auto* strings = new ResString();
        if (!strings->init()) {
            delete strings;
            return nullptr;
        }
        s_instance = strings;
    }
    return s_instance;
}

void ResString::purge() {
    if (!s_instance) return;
    s_instance->release();
    s_instance = nullptr;
}

bool ResString::init() {
    const auto& files = engine::FileUtils::getInstance();
    std::string path = files.fullPathForFilename(FILE_NAME);
    if (path.empty()) {
        engine::reportMissingResource(FILE_NAME);
        // True although nothing was loaded: on false getInstance would keep no instance, answer
        // null and try the file again at each call.
        return true;
    }
    std::string error;
    auto parsed = engine::parseJson(engine::readWholeFile(path).value_or(""), &error);
    if (!parsed || !parsed->is_object()) {
        engine::log("ResString: %s is not a JSON object of texts (%s); every text reads \"%s\"", FILE_NAME,
                    parsed ? "another JSON value" : error.c_str(), RES_MISSING);
        return true;
    }
    _texts = std::move(*parsed);
    return true;
}

std::string ResString::get(const std::string& key) const { return get(key, getLanguage()); }

std::string ResString::get(const std::string& key, Language language) const {
    auto member = _texts.find(key);
    if (member == _texts.end()) return RES_MISSING;
    if (member->is_string()) return member->get<std::string>();
    if (!member->is_object()) return RES_MISSING;
    // The English text is read first to serve as the default of the second read. A key with only
    // "en" therefore answers it for any language, and an object without either code answers
    // RES_MISSING.
    std::string english = engine::jsonString(*member, getLanguageCode(Language::English), RES_MISSING);
    return engine::jsonString(*member, getLanguageCode(language), english);
}

bool ResString::has(const std::string& key) const {
    auto it = _texts.find(key);
    return it != _texts.end() && (it->is_string() || it->is_object());
}

std::string ResString::getFilled(const std::string& key, const std::string& name, const std::string& value) const {
    std::string text = get(key);
    std::string token = "{" + name + "}";
    // The search goes on behind the inserted value, so a value that itself contains the token
    // cannot loop forever. With "{n}/{n}" and "10" the first hit is at 0, the next search starts
    // at 2 and finds 3.
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
    return text;
}

std::vector<std::string> ResString::getKeys() const {
    std::vector<std::string> keys;
    for (const auto& [key, texts] : _texts.items()) keys.push_back(key);
    return keys;
}

std::vector<std::string> ResString::getKeysMissing(Language language) const {
    std::vector<std::string> missing;
    for (const auto& [key, texts] : _texts.items()) {
        const char* code = getLanguageCode(language);
        // Stricter than get: a plain text counts as missing in every language, and so does a key
        // that get would answer in English.
        if (!texts.is_object() || engine::jsonString(texts, code, "").empty()) missing.push_back(key);
    }
    return missing;
}
