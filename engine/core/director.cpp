#include "engine/core/director.h"

#include "engine/core/clock.h"
#include "engine/core/dispatcher.h"
#include "engine/core/drawing_changes.h"
#include "engine/core/renderer.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/core/transition.h"

namespace engine {

Director& Director::getInstance() {
    static Director director;
    return director;
}

void Director::runWithScene(Scene* scene) {
    // Before the next change is carried out, a later request overwrites an earlier one.
    if (_runningScene) replaceScene(scene);
    else _nextScene = scene;
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    _nextScene = scene;
}

void Director::replaceSceneWithFade(Scene* scene, float duration) {
    if (!scene) return;
    // A fade asked for during a fade goes on from the scene the running one
    // brings in.
    Scene* outgoing = _runningScene.get();
    if (auto* running = dynamic_cast<TransitionFade*>(outgoing)) outgoing = running->getIncoming();
    _nextScene = TransitionFade::create(duration, outgoing, scene);
}

std::vector<Scene*> Director::getScenesForInput() const {
    std::vector<Scene*> scenes;
    // During a fade the running scene is left out, so only the overlay, if there is one, takes
    // input.
    if (_runningScene && !_transition) scenes.push_back(_runningScene.get());
    if (_overlay) scenes.push_back(_overlay.get());
    return scenes;
}

Scene* Director::getOverlay() {
    if (!_overlay) {
        _overlay = Scene::create();
        DrawingChanges::mark();
        _overlay->onEnter();
        _overlay->onEnterTransitionDidFinish();
    }
    return _overlay.get();
}

void Director::setNextScene() {
    RefPtr<Scene> next = std::move(_nextScene);
    _nextScene.reset();
    bool toTransition = dynamic_cast<TransitionFade*>(next.get()) != nullptr;
    if (_runningScene) {
        // A transition takes the outgoing scene over and ends it half-way.
        auto* runningTransition = dynamic_cast<TransitionFade*>(_runningScene.get());
        if (runningTransition) {
            auto* nextTransition = dynamic_cast<TransitionFade*>(next.get());
            runningTransition->cancel(nextTransition ? nextTransition->getOutgoing() : nullptr);
        }
        if (!toTransition || runningTransition) {
            _runningScene->onExitTransitionDidStart();
            _runningScene->onExit();
            _runningScene->cleanup();
        }
    }
    _runningScene = next;
    _transition = toTransition;
    DrawingChanges::mark();
    _runningScene->onEnter();
    if (!toTransition) _runningScene->onEnterTransitionDidFinish();
    EventDispatcher::getInstance().markSceneGraphOrderDirty();
}

void Director::finishTransition(Scene* incoming) {
    RefPtr<Scene> keep(incoming);
    RefPtr<Scene> transition = _runningScene;
    _runningScene = incoming;
    _transition = false;
    DrawingChanges::mark();
    transition->onExit();
    transition->cleanup();
    incoming->onEnterTransitionDidFinish();
    EventDispatcher::getInstance().markSceneGraphOrderDirty();
}

void Director::mainLoop(double dt) {
    // A higher scale set during the frame counts from the next one; a lower
    // one ends the frame's steps once that many have run.
    const int steps = _timeScale;
    for (int step = 0; step < steps && step < _timeScale; ++step) {
        // The caller has advanced the clock for the frame's first step; a
        // faster step moves the game's wall clock as a frame of its own.
        if (step > 0) {
            Clock::getInstance().advanceFrame();
            ++_extraSteps;
        }
        ++_frameCount;
        _totalTime += dt;
        if (_animating) {
            if (_nextScene) setNextScene();
            Scheduler::getInstance().update(dt);
            if (_nextScene) setNextScene();
        }
        AutoreleasePool::getInstance().drain();
    }
    if (_animating && _drawInMainLoop) drawScene();
    AutoreleasePool::getInstance().drain();
}

void Director::drawScene() {
    if (!_renderer) return;
    // Counted before recording: a change made while drawing (a label laying
    // out its text) has the next frame recorded too.
    uint64_t changes = DrawingChanges::getCount();
    if (_frameDrawn && changes == _drawnChanges && _renderer->canRepeatFrame()) {
        _renderer->repeatFrame();
        return;
    }
    // Offered once: the frame recorded again is drawn whatever it meets.
    recordFrame(true);
    if (_renderer->needsFrameAgain()) recordFrame(false);
    _frameDrawn = true;
    _drawnChanges = changes;
}

void Director::setRenderer(Renderer* renderer) {
    _renderer = renderer;
    _frameDrawn = false;
}

void Director::setDesignResolutionSize(Size size) {
    _designSize = size;
    DrawingChanges::mark();
}

void Director::recordFrame(bool offerAgain) {
    _renderer->beginFrame();
    if (offerAgain) _renderer->offerFrameAgain();
    // Each scene's global-z pass ends with it: the overlay stays on top.
    if (_runningScene) _runningScene->visit(*_renderer, AffineTransform::IDENTITY);
    _renderer->drawDeferredNodes();
    if (_overlay) _overlay->visit(*_renderer, AffineTransform::IDENTITY);
    _renderer->drawDeferredNodes();
    _renderer->endFrame();
}

void Director::reset() {
    if (auto* transition = dynamic_cast<TransitionFade*>(_runningScene.get())) transition->cancel(nullptr);
    if (_runningScene) {
        _runningScene->onExitTransitionDidStart();
        _runningScene->onExit();
        _runningScene->cleanup();
    }
    _runningScene.reset();
    _nextScene.reset();
    if (_overlay) {
        _overlay->onExit();
        _overlay->cleanup();
        _overlay.reset();
    }
    _transition = false;
    _frameDrawn = false;
    _ended = false;
    _animating = true;
    _frameCount = 0;
    _timeScale = 1;
    _extraSteps = 0;
    _totalTime = 0;
    AutoreleasePool::getInstance().drain();
}

}  // namespace engine
