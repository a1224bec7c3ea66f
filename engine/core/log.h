#pragma once
// The engine's log: one line a call on standard error.
#include <cstdarg>
#include <functional>
#include <string>

namespace engine {

void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logLine(const std::string& line);
// Redirects log lines (tests); null restores standard error.
void setLogSink(std::function<void(const std::string&)> sink);
// Silences the log (benchmarks and quiet runs).
void setLogEnabled(bool on);

// "missing resource: NAME" on standard error, once per name for the run.
void reportMissingResource(const std::string& name);
size_t getMissingResourceCount();
void resetMissingResources();

}  // namespace engine
