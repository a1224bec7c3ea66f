#pragma once
// The texts the player reads, looked up by key in "strings.json": a JSON
// object of key to texts, one for each language by its code
// ({"nots_gold": {"en": "Not enough coins!", "zh": "金币不足！"}}; see
// docs/formats/strings.md). A lookup answers the text of the language shown
// now unless it names another.
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/ref.h"
#include "shell/language.h"

// What the resource tables answer for anything they do not have: a key that
// is missing or not a text, a path index out of range, a file that is
// missing or malformed.
inline constexpr const char* RES_MISSING = "temp";

class ResString : public engine::Ref {
public:
    static constexpr const char* FILE_NAME = "strings.json";

    static ResString* getInstance();
    static void purge();

    // The key's text in the language shown now, or RES_MISSING.
    std::string get(const std::string& key) const;
    // The key's text in `language`: its member of that language's code; the
    // English one when that is missing; a plain text serves every language;
    // RES_MISSING for anything else.
    std::string get(const std::string& key, Language language) const;
    // The table has texts (or a plain text) under `key`.
    bool has(const std::string& key) const;
    // The text of `key` with every "{name}" in it replaced by `value`.
    std::string getFilled(const std::string& key, const std::string& name, const std::string& value) const;

    // Every key of the table, in the file's order of keys (sorted).
    std::vector<std::string> getKeys() const;
    // The keys that lack a text of their own, not empty, in `language`.
    std::vector<std::string> getKeysMissing(Language language) const;

private:
    ResString() = default;
    bool init();

    engine::Json _texts = engine::Json::object();
};
