#pragma once
// The event log of `--events`: one line per custom event dispatched,
// "FRAME SECONDS NAME PAYLOAD", and one per message box shown.
#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace engine {

class EventCustom;
class Ref;

// The game's own description of an object it sends (a piece, a point
// marker), or nullopt for the class name.
using ObjectDescriber = std::function<std::optional<std::string>(Ref*)>;

// "cell ...", "int N", "value N", "-", or the object's class name.
std::string describeEventPayload(const EventCustom& event, const ObjectDescriber& describer);
// "TITLE|TEXT", with line breaks written as \n so that the entry stays one line.
std::string describeMessageBox(const std::string& title, const std::string& text);
// FRAME counts frames begun, SECONDS is game time with three decimals.
std::string formatEventLine(unsigned long long frame, double seconds, const std::string& name,
                            const std::string& payload);

// A text file written a line at a time (the event log, the recording).
class LineFile {
public:
    LineFile() = default;
    ~LineFile();
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;

    bool open(const std::string& path);
    bool isOpen() const { return _file != nullptr; }
    void writeLine(const std::string& line);
    // Once a frame, so that a run that dies keeps the lines before it.
    void flush();
    // False when a write or the close failed (a full disk); the reason is in
    // `getError`.
    bool close();
    bool hasFailed() const { return !_error.empty(); }
    const std::string& getError() const { return _error; }

private:
    void noteFailure();

    std::FILE* _file = nullptr;
    bool _dirty = false;
    std::string _error;
};

}  // namespace engine
