#pragma once
// Apple XML property lists (sprite sheets, particle files): a small tree of
// dictionaries, arrays, strings, numbers and booleans.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

struct PlistValue {
    enum class Type { STRING, INTEGER, REAL, BOOLEAN, DICT, ARRAY, DATA, DATE };
    Type type = Type::STRING;
    std::string text;  // strings, data and dates as written
    double number = 0;
    bool boolean = false;
    std::map<std::string, PlistValue> dict;
    std::vector<PlistValue> array;

    bool isDict() const { return type == Type::DICT; }
    bool isNumber() const { return type == Type::INTEGER || type == Type::REAL; }
    // The member `key` of a dictionary, or null.
    const PlistValue* find(const std::string& key) const;
};

// The root object, or nullopt with `error` ("line 12: ...") when the text is
// not a well-formed property list.
std::optional<PlistValue> parsePlist(const std::string& xml, std::string* error);

// "{x,y}" and "{{x,y},{w,h}}" as sprite sheets write them; false when the
// text is not of that shape or holds a number that is not finite.
bool parsePlistPoint(const std::string& text, Vec2& point);
bool parsePlistRect(const std::string& text, Rect& rect);

}  // namespace engine
