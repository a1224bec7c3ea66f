#pragma once
// The recording of `--record`: the player's touches and keys as script
// lines, with the waits between them, so that the script replays the session
// frame for frame (same seed, clock and data).
//
// It mirrors how a script delivers input: a touch or key command is
// delivered at the start of the next frame, and a second one queued while
// one is pending first runs that frame.
#include <functional>
#include <string>

#include "engine/app/application.h"

namespace engine {

class ScriptRecorder {
public:
    using LineWriter = std::function<void(const std::string&)>;
    explicit ScriptRecorder(LineWriter writeLine) : _writeLine(std::move(writeLine)) {}

    // An input delivered at the start of frame `frame` (1 is the first frame).
    void recordInput(unsigned long long frame, const InputEvent& input);
    // A command that ran between frames, after `framesDone` of them.
    void recordCommand(unsigned long long framesDone, const std::string& command);
    // The run ended after `framesDone` frames.
    void finish(unsigned long long framesDone);

private:
    // Brings the replay to `framesDone` frames run and nothing pending.
    void waitUntil(unsigned long long framesDone);

    LineWriter _writeLine;
    unsigned long long _framesDone = 0;
    bool _pending = false;
};

// "down X Y", "move X Y", "up X Y" or "key back".
std::string formatInputCommand(const InputEvent& input);
// "wait S" that runs exactly `frames` frames.
std::string formatWaitCommand(unsigned long long frames);

}  // namespace engine
