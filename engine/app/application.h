#pragma once
// The application: the game's delegate, the window, and the frame loop that
// turns the player's input and the passing of time into Director frames.
//
// Every frame is one fixed step of Director::FRAME_INTERVAL, so the game's
// rules never depend on the display: windowed, an accumulator of real time
// decides how many steps a display frame runs (drawn once); headless, the
// script runs frames one by one in virtual time.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"

union SDL_Event;

namespace engine {

class Touch;
class Window;

// What the game implements. The engine calls these as a phone's OS would;
// shutdown is the delegate's destructor, run before the engine ends.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate();
    // False when the game cannot start (the run then ends as a fatal error).
    virtual bool applicationDidFinishLaunching() = 0;
    // Stopping and restarting the Director's animation is the delegate's job.
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
};

// One input of the player, in design points (origin bottom left).
struct InputEvent {
    enum class Kind { TouchBegan, TouchMoved, TouchEnded, KeyBack };
    Kind kind = Kind::KeyBack;
    Vec2 point;
    bool operator==(const InputEvent&) const = default;
};

class Application {
public:
    struct Config {
        bool headless = false;
        // False: no window and no GL context at all; frames only update.
        bool render = true;
        // Keep each frame's update and draw times (the timedemo).
        bool timeFrames = false;
    };

    // The application of this run, or null outside one.
    static Application* getInstance();

    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Opens the window (or the offscreen frame) and gives the Director its
    // renderer. False with the reason in `error`.
    bool init(const Config& config, std::string* error);
    // Hands the delegate over and tells it that the app has launched.
    bool launch(std::unique_ptr<ApplicationDelegate> delegate);
    // Destroys the delegate, then ends the Director's scenes, then closes
    // the window: the game's own shutdown still has its GL context.
    void shutdown();

    // Windowed: runs until the window is closed or the game ends.
    void runWindowed();
    // One frame: the next queued input, one fixed step, then drawing and
    // presenting. Windowed it also keeps the window alive and waits for the
    // frame's time to come, so a script plays at the game's speed.
    void runFrame();

    // Input waits in a queue and is delivered at the start of a frame, one
    // item per frame, so that a recording replays frame for frame; moves
    // that pile up between two frames collapse into the last one.
    void queueInput(const InputEvent& input);
    bool hasPendingInput() const { return !_input.empty(); }

    // What the OS does when the app is hidden and shown again. False when
    // the app is in that state already.
    bool enterBackground();
    bool enterForeground();
    bool isInBackground() const { return _background; }

    // Ends the run after the current frame (the window closed, `quit`, or
    // the game called Director::end()).
    void end() { _ended = true; }
    bool isEnded() const;

    // Frames begun so far: 0 while the app launches, 1 during the first frame.
    unsigned long long getFrame() const { return _frame; }
    // The game time of the current step: the director's steps of FRAME_INTERVAL
    // (one a frame at normal speed).
    double getGameTime() const;

    // Null when nothing is drawn.
    Window* getWindow() const { return _window.get(); }
    // Headless frames are drawn only when looked at (a screenshot): draws the
    // scene as it now is when it moved on since last drawn.
    void drawLatestFrame();
    bool isRendering() const { return _window != nullptr; }

    // Told of every input as it is delivered (the recorder).
    void setInputObserver(std::function<void(const InputEvent&)> observer) {
        _inputObserver = std::move(observer);
    }
    // Told at the end of every frame (the event log flushes).
    void setFrameObserver(std::function<void()> observer) { _frameObserver = std::move(observer); }
    // Told of every move to the background (true) or the foreground (false).
    void setLifecycleObserver(std::function<void(bool background)> observer) {
        _lifecycleObserver = std::move(observer);
    }

    // Milliseconds each frame spent updating, and drawing plus presenting,
    // when the config asked for them.
    const std::vector<double>& getUpdateMilliseconds() const { return _updateMs; }
    const std::vector<double>& getRenderMilliseconds() const { return _renderMs; }

private:
    void deliverInput(const InputEvent& input);
    void updateStep();
    void drawFrame();
    void drawScene();
    void handleWindowEvent(const SDL_Event& event, bool playerInput);
    void pollWindowEvents(bool playerInput);
    Vec2 windowToDesign(int x, int y) const;

    Config _config;
    std::unique_ptr<Window> _window;
    std::unique_ptr<ApplicationDelegate> _delegate;
    std::deque<InputEvent> _input;
    RefPtr<Touch> _touch;
    bool _mouseDown = false;
    bool _background = false;
    bool _ended = false;
    bool _undrawn = false;  // a headless frame moved the scene and was not drawn
    unsigned long long _frame = 0;
    double _nextFrameDue = 0;  // monotonic seconds, windowed scripted frames
    std::function<void(const InputEvent&)> _inputObserver;
    std::function<void(bool)> _lifecycleObserver;
    std::function<void()> _frameObserver;
    std::vector<double> _updateMs, _renderMs;
};

}  // namespace engine
