#pragma once
// JSON through nlohmann::json. A number written with a fraction or an
// exponent is a double (`is_number_float`), any other an int
// (`is_number_integer`); readers that care look at which it is.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;

// Parses text; on failure returns nullopt and puts the reason in `error`.
std::optional<Json> parseJson(const std::string& text, std::string* error = nullptr);
// Reads and parses a file through the search path.
std::optional<Json> readJsonFile(const std::string& name, std::string* error = nullptr);

// Typed reads of an object member with a default for missing or mistyped values.
int jsonInt(const Json& object, const char* key, int fallback);
double jsonDouble(const Json& object, const char* key, double fallback);
bool jsonBool(const Json& object, const char* key, bool fallback);
std::string jsonString(const Json& object, const char* key, const std::string& fallback);

}  // namespace engine
