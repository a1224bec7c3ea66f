/*
 * Writes a run's input as a script that can be replayed. Inputs and commands arrive with a frame
 * count; the recorder turns the gap since the last one into wait commands and keeps in
 * `_framesDone` how many frames the script accounts for so far. `finish` adds the wait up to the
 * run's end.
 */
#include "engine/harness/recorder.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/director.h"
#include "engine/harness/script.h"

namespace engine {

std::string formatInputCommand(const InputEvent& input) {
    auto at = [&](const char* verb) {
        return std::string(verb) + " " + formatFloat(input.point.x) + " " + formatFloat(input.point.y);
    };
    switch (input.kind) {
        case InputEvent::Kind::TouchBegan: return at("down");
        case InputEvent::Kind::TouchMoved: return at("move");
        case InputEvent::Kind::TouchEnded: return at("up");
        case InputEvent::Kind::KeyBack: return "key back";
    }
    return {};
}

std::string formatWaitCommand(unsigned long long frames) {
    // Four decimals are within 0.003 frames of the count, so it rounds back.
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", double(frames) / Director::FRAMES_PER_SECOND);
    std::string seconds = text;
    while (seconds.back() == '0') seconds.pop_back();
    // Whole seconds lose the point too: 2.0000 becomes 2.
    if (seconds.back() == '.') seconds.pop_back();
    return "wait " + seconds;
}

void ScriptRecorder::waitUntil(unsigned long long framesDone) {
    // A gap above the longest wait is split into several.
    const auto longest = static_cast<unsigned long long>(secondsToFrames(MAX_WAIT_SECONDS));
    while (framesDone > _framesDone) {
        unsigned long long frames = std::min(framesDone - _framesDone, longest);
        _writeLine(formatWaitCommand(frames));
        _framesDone += frames;
    }
    _pending = false;
}

// With nothing done yet, an input in frame 10 writes a wait of 9 frames. A next one in frame 11
// follows without a wait, while one in frame 12 instead needs a wait of 2.
void ScriptRecorder::recordInput(unsigned long long frame, const InputEvent& input) {
    unsigned long long before = frame > 0 ? frame - 1 : 0;
    if (_pending && before == _framesDone + 1) {
        // The replay runs that frame by itself before queueing this input.
        _framesDone = before;
        _pending = false;
    }
    waitUntil(before);
    _writeLine(formatInputCommand(input));
    _pending = true;
}

void ScriptRecorder::recordCommand(unsigned long long framesDone, const std::string& command) {
    waitUntil(framesDone);
    _writeLine(command);
}

void ScriptRecorder::finish(unsigned long long framesDone) { waitUntil(framesDone); }

}  // namespace engine
