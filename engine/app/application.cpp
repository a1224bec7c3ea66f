#include "engine/app/application.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/action.h"
#include "engine/media/audio_engine.h"
#include "engine/core/clock.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/core/event.h"
#include "engine/render/font.h"
#include "engine/core/scheduler.h"
#include "engine/app/window.h"

namespace engine {

namespace {
Application* s_instance = nullptr;

// After a stall (a debugger, a slow disk) the game does not race to catch up
// on more than this much real time.
constexpr double MAX_CATCH_UP_SECONDS = 0.25;
// How long a hidden window waits for the next event before looking again.
constexpr int BACKGROUND_POLL_MS = 100;
// The one finger: the game's touch handlers expect touch id 0.
constexpr int FINGER_ID = 0;

double millisecondsSince(double start) { return (getMonotonicSeconds() - start) * 1000.0; }

// Sleeps until the next frame is due, to the system timer's precision: a
// loop that left the last milliseconds before a frame unslept would spin
// through them, polling the window each time round.
void sleepSeconds(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
}  // namespace

ApplicationDelegate::~ApplicationDelegate() = default;

Application* Application::getInstance() { return s_instance; }

Application::Application() { s_instance = this; }

Application::~Application() {
    shutdown();
    if (s_instance == this) s_instance = nullptr;
}

bool Application::init(const Config& config, std::string* error) {
    _config = config;
    Director& director = Director::getInstance();
    director.setDrawInMainLoop(false);
    // Headless runs are silent but keep the sound bookkeeping the game reads.
    AudioEngine::getInstance().open(config.headless);
    if (!config.render) return true;
    _window = Window::create(config.headless, error);
    if (!_window) return false;
    director.setRenderer(&_window->getRenderer());
    return true;
}

bool Application::launch(std::unique_ptr<ApplicationDelegate> delegate) {
    _delegate = std::move(delegate);
    return _delegate && _delegate->applicationDidFinishLaunching();
}

void Application::shutdown() {
    _input.clear();
    _touch.reset();
    _delegate.reset();
    Director& director = Director::getInstance();
    director.reset();
    // Whatever the game left listening, scheduled or running dies with the
    // engine; the scheduler frees dropped timers only in a frame, and none
    // follows.
    EventDispatcher::getInstance().removeAllEventListeners();
    ActionManager::getInstance().removeAllActions();
    Scheduler::getInstance().unscheduleAll();
    AutoreleasePool::getInstance().drain();
    closeFonts();
    director.setRenderer(nullptr);
    director.setDrawInMainLoop(true);
    _window.reset();
}

bool Application::isEnded() const { return _ended || Director::getInstance().isEnded(); }

// Counted in steps, so that a frame of a faster time scale reads the game
// time of each of its steps.
double Application::getGameTime() const {
    return double(_frame + Director::getInstance().getExtraSteps()) / Director::FRAMES_PER_SECOND;
}

// --- frames ---------------------------------------------------------------

void Application::updateStep() {
    ++_frame;
    Clock::getInstance().advanceFrame();
    if (!_input.empty()) {
        InputEvent input = _input.front();
        _input.pop_front();
        deliverInput(input);
    }
    double start = getMonotonicSeconds();
    Director::getInstance().mainLoop(Director::FRAME_INTERVAL);
    if (_config.timeFrames) _updateMs.push_back(millisecondsSince(start));
    if (_frameObserver) _frameObserver();
}

void Application::drawFrame() {
    Director& director = Director::getInstance();
    if (!_window || !director.isAnimating()) return;
    double start = getMonotonicSeconds();
    drawScene();
    if (_config.timeFrames) _renderMs.push_back(millisecondsSince(start));
}

void Application::drawLatestFrame() {
    // A stopped director updates nothing: its scene is still that of the
    // last frame it ran, the one an every-frame run would have drawn last.
    if (_window && _undrawn) drawScene();
}

void Application::drawScene() {
    Director::getInstance().drawScene();
    _window->present();
    _undrawn = false;
}

void Application::runFrame() {
    if (!_config.headless) {
        // A script drives the frames of its run: the player's own clicks
        // would land between its touches, so only the window's life counts.
        pollWindowEvents(false);
        double now = getMonotonicSeconds();
        sleepSeconds(_nextFrameDue - now);
        _nextFrameDue = std::max(now, _nextFrameDue) + Director::FRAME_INTERVAL;
    }
    updateStep();
    // Headless, nobody sees a frame that is not asked for: --timedemo draws
    // every frame, other runs when a screenshot is taken.
    if (_config.headless && !_config.timeFrames) {
        _undrawn = _undrawn || Director::getInstance().isAnimating();
        return;
    }
    drawFrame();
}

void Application::runWindowed() {
    double previous = getMonotonicSeconds();
    double accumulator = 0;
    while (!isEnded()) {
        pollWindowEvents(true);
        if (isEnded()) break;
        if (_background) {
            SDL_WaitEventTimeout(nullptr, BACKGROUND_POLL_MS);
            previous = getMonotonicSeconds();
            accumulator = 0;
            continue;
        }
        double now = getMonotonicSeconds();
        accumulator += std::min(now - previous, MAX_CATCH_UP_SECONDS);
        previous = now;
        while (accumulator >= Director::FRAME_INTERVAL && !isEnded()) {
            accumulator -= Director::FRAME_INTERVAL;
            updateStep();
        }
        if (isEnded()) break;
        drawFrame();
        sleepSeconds(Director::FRAME_INTERVAL - accumulator - (getMonotonicSeconds() - previous));
    }
}

// --- input ----------------------------------------------------------------

void Application::queueInput(const InputEvent& input) {
    if (input.kind == InputEvent::Kind::TouchMoved && !_input.empty() &&
        _input.back().kind == InputEvent::Kind::TouchMoved) {
        _input.back() = input;
        return;
    }
    _input.push_back(input);
}

void Application::deliverInput(const InputEvent& input) {
    EventDispatcher& dispatcher = EventDispatcher::getInstance();
    // A move or an end without a touch down cannot happen on a phone; a second
    // touch down cancels the first, so the game never sees two fingers.
    switch (input.kind) {
        case InputEvent::Kind::TouchBegan:
            if (_touch) dispatcher.dispatchTouch(EventTouch::Phase::Cancelled, _touch.get());
            if (_inputObserver) _inputObserver(input);
            _touch = Touch::create(FINGER_ID, input.point);
            dispatcher.dispatchTouch(EventTouch::Phase::Began, _touch.get());
            break;
        case InputEvent::Kind::TouchMoved:
        case InputEvent::Kind::TouchEnded: {
            if (!_touch) return;
            if (_inputObserver) _inputObserver(input);
            RefPtr<Touch> touch = _touch;
            touch->moveTo(input.point);
            bool ended = input.kind == InputEvent::Kind::TouchEnded;
            if (ended) _touch.reset();
            dispatcher.dispatchTouch(ended ? EventTouch::Phase::Ended : EventTouch::Phase::Moved,
                                     touch.get());
            break;
        }
        case InputEvent::Kind::KeyBack:
            if (_inputObserver) _inputObserver(input);
            dispatcher.dispatchKey(KeyCode::Back, true);
            dispatcher.dispatchKey(KeyCode::Back, false);
            break;
    }
}

Vec2 Application::windowToDesign(int x, int y) const {
    int width = 0, height = 0;
    SDL_GetWindowSize(_window->getSDLWindow(), &width, &height);
    Size design = Director::getInstance().getWinSize();
    if (width <= 0 || height <= 0) return {};
    return {float(x) * design.width / float(width), float(height - y) * design.height / float(height)};
}

void Application::pollWindowEvents(bool playerInput) {
    if (!_window) return;
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleWindowEvent(event, playerInput);
}

void Application::handleWindowEvent(const SDL_Event& event, bool playerInput) {
    switch (event.type) {
        case SDL_QUIT: end(); break;
        case SDL_APP_WILLENTERBACKGROUND: enterBackground(); break;
        case SDL_APP_DIDENTERFOREGROUND: enterForeground(); break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED) enterBackground();
            else if (event.window.event == SDL_WINDOWEVENT_RESTORED) enterForeground();
            if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_RESTORED)
                if (_window) _window->invalidatePresented();
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (!playerInput || event.button.button != SDL_BUTTON_LEFT) break;
            _mouseDown = true;
            queueInput({InputEvent::Kind::TouchBegan, windowToDesign(event.button.x, event.button.y)});
            break;
        case SDL_MOUSEMOTION:
            if (!playerInput || !_mouseDown) break;
            queueInput({InputEvent::Kind::TouchMoved, windowToDesign(event.motion.x, event.motion.y)});
            break;
        case SDL_MOUSEBUTTONUP:
            if (!playerInput || event.button.button != SDL_BUTTON_LEFT || !_mouseDown) break;
            _mouseDown = false;
            queueInput({InputEvent::Kind::TouchEnded, windowToDesign(event.button.x, event.button.y)});
            break;
        case SDL_KEYDOWN:
            if (!playerInput || event.key.repeat) break;
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK)
                queueInput({InputEvent::Kind::KeyBack, {}});
            break;
        default: break;
    }
}

// --- background -----------------------------------------------------------

bool Application::enterBackground() {
    if (_background) return false;
    _background = true;
    if (_lifecycleObserver) _lifecycleObserver(true);
    if (_delegate) _delegate->applicationDidEnterBackground();
    return true;
}

bool Application::enterForeground() {
    if (!_background) return false;
    _background = false;
    if (_lifecycleObserver) _lifecycleObserver(false);
    if (_delegate) _delegate->applicationWillEnterForeground();
    return true;
}

}  // namespace engine
