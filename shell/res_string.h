#pragma once
// The user-visible texts, looked up by key in "strings.json" (a JSON object
// of key to UTF-8 text).
#include <string>

#include "engine/core/json.h"
#include "engine/core/ref.h"

// What the resource tables answer for anything they do not have: a key that
// is missing or not a text, a path index out of range, a file that is
// missing or malformed.
inline constexpr const char* RES_MISSING = "temp";

class ResString : public engine::Ref {
public:
    static constexpr const char* FILE_NAME = "strings.json";

    static ResString* getInstance();
    static void purge();

    // The key's text, or RES_MISSING.
    std::string get(const std::string& key) const;
    // The text of `key` with every "{name}" in it replaced by `value`.
    std::string getFilled(const std::string& key, const std::string& name, const std::string& value) const;

private:
    ResString() = default;
    bool init();

    engine::Json _texts = engine::Json::object();
};
