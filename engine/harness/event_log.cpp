/*
 * Formats event log entries and writes text files line by line. Payload and message box
 * descriptions become single-line text, which formatEventLine joins with frame, time and name.
 * LineFile knows nothing of that format: it buffers lines through stdio, remembers the first error
 * and leaves the caller to ask for it.
 */
#include "engine/harness/event_log.h"

#include <cerrno>
#include <cstring>

#include "engine/core/event.h"

namespace engine {

namespace {
constexpr const char* NO_PAYLOAD = "-";

// Drops carriage returns, so a CR LF pair also comes out as one escaped line break.
std::string oneLine(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c != '\r') out += c;
    }
    return out;
}
}  // namespace

std::string describeEventPayload(const EventCustom& event, const ObjectDescriber& describer) {
    switch (event.getPayload()) {
        case EventCustom::Payload::None: return NO_PAYLOAD;
        case EventCustom::Payload::IntValue: return "value " + std::to_string(event.getIntValue());
        case EventCustom::Payload::IntPointer:
            if (!event.getIntPointer()) return NO_PAYLOAD;
            return "int " + std::to_string(*event.getIntPointer());
        case EventCustom::Payload::Object: {
            Ref* object = event.getUserObject();
            if (!object) return NO_PAYLOAD;
            if (describer) {
                if (auto described = describer(object)) return oneLine(*described);
            }
            return object->getClassName();
        }
    }
    return NO_PAYLOAD;
}

std::string describeMessageBox(const std::string& title, const std::string& text) {
    return oneLine(title) + "|" + oneLine(text);
}

// Frame 12 at 0.2 seconds begins the line with "12 0.200 ".
std::string formatEventLine(unsigned long long frame, double seconds, const std::string& name,
                            const std::string& payload) {
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%llu %.3f ", frame, seconds);
    return prefix + name + " " + payload;
}

LineFile::~LineFile() { close(); }

bool LineFile::open(const std::string& path) {
    close();
    _error.clear();
    _file = std::fopen(path.c_str(), "w");
    if (!_file) _error = std::strerror(errno);
    return _file != nullptr;
}

// The first error is kept, and EIO stands in when errno is 0, because an empty text would mean
// success.
void LineFile::noteFailure() {
    if (_error.empty()) _error = std::strerror(errno ? errno : EIO);
}

void LineFile::writeLine(const std::string& line) {
    if (!_file) return;
    // stdio may hold the line back, so a write error can surface as late as the flush or the
    // close.
    if (std::fputs(line.c_str(), _file) < 0 || std::fputc('\n', _file) == EOF) noteFailure();
    _dirty = true;
}

void LineFile::flush() {
    if (_file && _dirty && std::fflush(_file) != 0) noteFailure();
    _dirty = false;
}

bool LineFile::close() {
    // fclose releases the stream even when it fails, so the pointer is cleared either way.
    if (_file && std::fclose(_file) != 0) noteFailure();
    _file = nullptr;
    _dirty = false;
    return !hasFailed();
}

}  // namespace engine
