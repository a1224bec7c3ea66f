/*
 * Parses JSON text behind a nesting check and reads single members with a fallback. A file goes
 * through the search path to parseJson, which turns the library's exceptions into nullopt and a
 * reason. The typed readers share one lookup, so a missing key and a parent that is not an object
 * both end in the fallback.
 */
#include "engine/core/json.h"

#include "engine/core/files.h"
#include "engine/core/limits.h"

namespace engine {

namespace {
// The parser builds the document without recursing, but copying, comparing
// and printing it recurse once a level: the nesting is measured on the text
// before anything is built.
bool nestsTooDeep(const std::string& text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Steps over the escaped character, so that \" does not end the string and brackets
            // after it stay uncounted.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Depth 256 is still accepted; the 257th open bracket stops the scan.
            if (++depth > MAX_JSON_DEPTH) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}
}  // namespace

std::optional<Json> parseJson(const std::string& text, std::string* error) {
    if (nestsTooDeep(text)) {
        if (error) *error = "nested more than " + std::to_string(MAX_JSON_DEPTH) + " levels deep";
        return std::nullopt;
    }
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

std::optional<Json> readJsonFile(const std::string& name, std::string* error) {
    auto text = FileUtils::getInstance().getStringFromFile(name);
    if (!text) {
        if (error) *error = "file not found";
        return std::nullopt;
    }
    return parseJson(*text, error);
}

namespace {
// The pointer refers into the object and is valid while that object lives unchanged.
const Json* member(const Json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}
}  // namespace

int jsonInt(const Json& object, const char* key, int fallback) {
    const Json* v = member(object, key);
    if (!v) return fallback;
    if (v->is_number_integer()) return v->get<int>();
    // Cuts the fraction off toward zero: 2.9 gives 2 and -2.9 gives -2.
    if (v->is_number_float()) return int(v->get<double>());
    return fallback;
}

double jsonDouble(const Json& object, const char* key, double fallback) {
    const Json* v = member(object, key);
    // Integers are accepted too, so a member written as 3 reads as 3.0.
    return v && v->is_number() ? v->get<double>() : fallback;
}

bool jsonBool(const Json& object, const char* key, bool fallback) {
    const Json* v = member(object, key);
    // Numbers are not converted: a member written as 1 gives the fallback.
    return v && v->is_boolean() ? v->get<bool>() : fallback;
}

std::string jsonString(const Json& object, const char* key, const std::string& fallback) {
    const Json* v = member(object, key);
    return v && v->is_string() ? v->get<std::string>() : fallback;
}

}  // namespace engine
