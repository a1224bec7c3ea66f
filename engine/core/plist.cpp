/*
 * Turns property-list XML into a tree of PlistValue nodes, and brace strings into points and
 * rectangles. tinyxml2 first parses the whole text into a document, then parseValue walks its
 * elements recursively, filling one node for each. The first failure stops the walk: fail records
 * the line and message, and the false result passes up through every level, so the caller gets no
 * partial tree. The brace parsers work separately on text the caller already holds.
 */
#include "engine/core/plist.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace engine {

namespace {
using tinyxml2::XMLElement;

// Deep nesting is not something sheets do; the cap keeps a hostile file from
// exhausting the stack.
constexpr int MAX_DEPTH = 64;

bool fail(std::string* error, const XMLElement* at, const std::string& what) {
    if (error) *error = "line " + std::to_string(at ? at->GetLineNum() : 0) + ": " + what;
    return false;
}

bool parseNumber(const char* text, double& out) {
    if (!text) return false;
    char* end = nullptr;
    out = std::strtod(text, &end);
    while (end && (*end == ' ' || *end == '\n' || *end == '\t' || *end == '\r')) ++end;
    // The whole text must be one finite number: "12 " passes once trailing whitespace is skipped,
    // while "12px" stops at 'p' and fails. `out` is written even on failure.
    return end && end != text && *end == '\0' && std::isfinite(out);
}

// Expects a freshly constructed `v`, since members and items are added to whatever it holds. The
// top value has depth 0, so depth 64 is still accepted and 65 is refused.
bool parseValue(const XMLElement* e, PlistValue& v, int depth, std::string* error) {
    if (depth > MAX_DEPTH) return fail(error, e, "nested too deeply");
    const char* name = e->Name();
    const char* text = e->GetText();
    if (!std::strcmp(name, "dict")) {
        v.type = PlistValue::Type::DICT;
        for (const XMLElement* k = e->FirstChildElement(); k; k = k->NextSiblingElement()) {
            if (std::strcmp(k->Name(), "key") != 0) return fail(error, k, "expected <key> in <dict>");
            // Keys and values are siblings in XML, so the element after a key is its value,
            // whatever its name.
            const XMLElement* value = k->NextSiblingElement();
            if (!value) return fail(error, k, "<key> without a value");
            PlistValue member;
            if (!parseValue(value, member, depth + 1, error)) return false;
            // A repeated key overwrites the earlier value, and an empty <key/> is stored under the
            // empty string.
            v.dict[k->GetText() ? k->GetText() : ""] = std::move(member);
            // Steps onto the value so that the loop's own advance lands on the next key.
            k = value;
        }
    } else if (!std::strcmp(name, "array")) {
        v.type = PlistValue::Type::ARRAY;
        for (const XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            PlistValue item;
            if (!parseValue(c, item, depth + 1, error)) return false;
            v.array.push_back(std::move(item));
        }
    } else if (!std::strcmp(name, "string") || !std::strcmp(name, "data") || !std::strcmp(name, "date")) {
        v.type = !std::strcmp(name, "string") ? PlistValue::Type::STRING
                 : !std::strcmp(name, "data")   ? PlistValue::Type::DATA
                                                : PlistValue::Type::DATE;
        // An empty element has null text, which is valid here and becomes an empty string; an
        // empty number fails in parseNumber.
        v.text = text ? text : "";
    } else if (!std::strcmp(name, "integer") || !std::strcmp(name, "real")) {
        v.type = name[0] == 'i' ? PlistValue::Type::INTEGER : PlistValue::Type::REAL;
        if (!parseNumber(text, v.number)) return fail(error, e, std::string("bad number in <") + name + ">");
    } else if (!std::strcmp(name, "true") || !std::strcmp(name, "false")) {
        v.type = PlistValue::Type::BOOLEAN;
        v.boolean = name[0] == 't';
    } else {
        return fail(error, e, std::string("unknown element <") + name + ">");
    }
    return true;
}

// Reads the numbers of a brace expression in order, ignoring the braces,
// and checks that the braces balance and there are exactly `count`.
bool parseBraced(const std::string& text, float* out, int count) {
    int found = 0, depth = 0;
    const char* p = text.c_str();
    while (*p) {
        char c = *p;
        if (c == '{') { ++depth; ++p; continue; }
        if (c == '}') { if (--depth < 0) return false; ++p; continue; }
        if (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') { ++p; continue; }
        // A number must stand inside at least one brace, so "1,2" is refused.
        if (depth == 0) return false;
        char* end = nullptr;
        double value = std::strtod(p, &end);
        // The count is checked before the store, so a surplus number cannot write past `out`. For
        // "{3,4}" with count 2, found reaches 2 and depth returns to 0, which passes.
        if (end == p || found >= count || !std::isfinite(value)) return false;
        out[found++] = float(value);
        p = end;
    }
    return depth == 0 && found == count;
}
}  // namespace

const PlistValue* PlistValue::find(const std::string& key) const {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}

std::optional<PlistValue> parsePlist(const std::string& xml, std::string* error) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        if (error) *error = "line " + std::to_string(doc.ErrorLineNum()) + ": " + doc.ErrorStr();
        return std::nullopt;
    }
    const XMLElement* root = doc.RootElement();
    if (!root || std::strcmp(root->Name(), "plist") != 0) {
        fail(error, root, "root element is not <plist>");
        return std::nullopt;
    }
    // Only the first element under the root is read; later siblings are ignored.
    const XMLElement* top = root->FirstChildElement();
    if (!top) {
        fail(error, root, "empty <plist>");
        return std::nullopt;
    }
    PlistValue value;
    if (!parseValue(top, value, 0, error)) return std::nullopt;
    return value;
}

bool parsePlistPoint(const std::string& text, Vec2& point) {
    float v[2];
    // Parsing into a local array leaves `point` untouched on failure.
    if (!parseBraced(text, v, 2)) return false;
    point = {v[0], v[1]};
    return true;
}

bool parsePlistRect(const std::string& text, Rect& rect) {
    float v[4];
    if (!parseBraced(text, v, 4)) return false;
    rect = {v[0], v[1], v[2], v[3]};
    return true;
}

}  // namespace engine
