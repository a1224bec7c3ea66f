/*
 * Formats log lines and passes them to a sink or standard error, and keeps the set of missing
 * resource names. The switch and the sink are read on each line, so changes take effect at once.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <set>
#include <vector>

namespace engine {

namespace {
// A local static is built on first use, so logging works during static initialisation too.
std::function<void(const std::string&)>& sink() {
    static std::function<void(const std::string&)> s;
    return s;
}
bool& enabled() {
    static bool on = true;
    return on;
}
std::set<std::string>& missing() {
    static std::set<std::string> names;
    return names;
}
}  // namespace

void logLine(const std::string& line) {
    if (!enabled()) return;
    if (sink()) sink()(line);
    else std::fprintf(stderr, "%s\n", line.c_str());
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // Measuring the length uses up an argument list, so the real formatting needs a second one.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    // One more for the terminator; a formatting error leaves an empty line.
    std::vector<char> buffer(size_t(n > 0 ? n : 0) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    logLine(buffer.data());
}

void setLogSink(std::function<void(const std::string&)> s) { sink() = std::move(s); }
void setLogEnabled(bool on) { enabled() = on; }

void reportMissingResource(const std::string& name) {
    // Written directly, so neither the sink nor the log switch affects it.
    if (missing().insert(name).second) std::fprintf(stderr, "missing resource: %s\n", name.c_str());
}

size_t getMissingResourceCount() { return missing().size(); }
void resetMissingResources() { missing().clear(); }

}  // namespace engine
