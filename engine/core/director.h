#pragma once
// The director runs one scene at a time and steps the game a frame at a time.
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/geometry.h"
#include "engine/core/ref.h"

namespace engine {

class Node;
class Renderer;
class Scene;

class Director {
public:
    static constexpr int FRAMES_PER_SECOND = 60;
    static constexpr double FRAME_INTERVAL = 1.0 / FRAMES_PER_SECOND;
    static Director& getInstance();

    void runWithScene(Scene* scene);
    // Replaces the running scene at the start of the next frame.
    void replaceScene(Scene* scene);
    // Replaces it through black: the old scene fades out in the first half of
    // `duration`, the new one in during the second. Input waits until it ends.
    void replaceSceneWithFade(Scene* scene, float duration);
    Scene* getRunningScene() const { return _runningScene.get(); }
    // The scenes that receive input, bottom first: the running scene (or the
    // transition that shows it) and the overlay.
    std::vector<Scene*> getScenesForInput() const;
    bool isInTransition() const { return _transition; }

    // Always running above the scene: the system message box and other
    // engine-drawn panels.
    Scene* getOverlay();

    // One frame: a pending scene change, input already dispatched, then the
    // scheduler and actions, then drawing, then the autorelease pool. At a
    // time scale above 1 the frame runs that many such steps of `dt` and
    // draws after the last: the game goes faster through exactly the steps
    // it would run at normal speed, so it ends where they would. A scale
    // lowered during the frame ends its steps there.
    void mainLoop(double dt);
    // Records the frame and has the renderer draw it; when nothing drawn has
    // changed since the frame drawn last (see DrawingChanges) and the
    // renderer still holds that frame, it is repeated, neither recorded nor
    // drawn.
    void drawScene();
    // The application's fixed-step loop may update several times per display
    // frame; it turns mainLoop's drawing off and calls drawScene once.
    void setDrawInMainLoop(bool on) { _drawInMainLoop = on; }

    // While stopped, frames draw nothing and update nothing.
    void stopAnimation() { _animating = false; }
    void startAnimation() { _animating = true; }
    bool isAnimating() const { return _animating; }
    void end() { _ended = true; }

    // Steps run per frame; 1 is normal speed. Values below 1 count as 1.
    void setTimeScale(int stepsPerFrame) { _timeScale = stepsPerFrame < 1 ? 1 : stepsPerFrame; }
    int getTimeScale() const { return _timeScale; }
    // Steps run beyond the first of each frame so far.
    unsigned long long getExtraSteps() const { return _extraSteps; }
    bool isEnded() const { return _ended; }

    void setRenderer(Renderer* renderer);
    Renderer* getRenderer() const { return _renderer; }

    Size getWinSize() const { return _designSize; }
    Size getVisibleSize() const { return _designSize; }
    Vec2 getVisibleOrigin() const { return {}; }
    void setDesignResolutionSize(Size size);
    void setAnimationInterval(double interval) { _animationInterval = interval; }
    double getAnimationInterval() const { return _animationInterval; }

    // Frames run so far and the game time they add up to.
    unsigned long long getFrameCount() const { return _frameCount; }
    double getTotalTime() const { return _totalTime; }

    // Ends the running scene and forgets every scene (shutdown and tests).
    void reset();

private:
    // The scene and the overlay, from beginFrame to endFrame (see
    // Renderer::offerFrameAgain).
    void recordFrame(bool offerAgain);
    friend class TransitionFade;
    void setNextScene();
    void finishTransition(Scene* incoming);

    RefPtr<Scene> _runningScene;
    RefPtr<Scene> _nextScene;
    RefPtr<Scene> _overlay;
    Renderer* _renderer = nullptr;
    Size _designSize{480, 800};
    double _animationInterval = FRAME_INTERVAL;
    bool _animating = true, _ended = false, _transition = false;
    bool _drawInMainLoop = true;
    // A frame was drawn through the renderer, at this count of changes.
    bool _frameDrawn = false;
    uint64_t _drawnChanges = 0;
    int _timeScale = 1;
    unsigned long long _extraSteps = 0;
    // Steps run so far (each a frame of normal speed).
    unsigned long long _frameCount = 0;
    double _totalTime = 0;
};

}  // namespace engine
