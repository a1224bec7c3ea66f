/*
 * Fades between scenes through black: the outgoing scene is drawn during the first half under a
 * darkening layer, the incoming one during the second half as the layer clears. `onEnter` starts a
 * timer of interval 0 whose ticks drive the change; `tick` ends the outgoing scene at half time
 * and gives the incoming one to the director at the end. `cancel` is the other way out and stops
 * the same timer.
 */
#include "engine/core/transition.h"

#include <algorithm>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"

namespace engine {

TransitionFade* TransitionFade::create(float duration, Scene* outgoing, Scene* incoming) {
    auto* t = new TransitionFade();
    return finishCreate(t, t->initWithScenes(duration, outgoing, incoming));
}

bool TransitionFade::initWithScenes(float duration, Scene* outgoing, Scene* incoming) {
    if (!Scene::init() || !incoming) return false;
    _duration = duration;
    _out = outgoing;
    _in = incoming;
    _black = LayerColor::create({0, 0, 0, 255});
    _black->setOpacity(0);
    return true;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    // Both scenes run during the fade; only one of them is drawn at a time.
    if (_out) _out->onExitTransitionDidStart();
    _in->onEnter();
    _black->onEnter();
    schedule([this](float dt) { tick(dt); }, 0, "transition");
}

void TransitionFade::onExit() {
    _black->onExit();
    Scene::onExit();
}

void TransitionFade::cancel(Scene* handedOn) {
    unschedule("transition");
    // The member is emptied before `onExit` runs, so the fade no longer holds the scene by then,
    // while `s` keeps it through `cleanup`.
    for (RefPtr<Scene>* scene : {&_out, &_in}) {
        RefPtr<Scene> s = std::move(*scene);
        scene->reset();
        if (s && s.get() != handedOn && s->isRunning()) {
            s->onExit();
            s->cleanup();
        }
    }
}

void TransitionFade::tick(float dt) {
    // Which scene shows and how black it is may change in any tick.
    DrawingChanges::mark();
    _elapsed += dt;
    double half = _duration / 2;
    if (!_half && _elapsed + TIME_EPSILON >= half) {
        _half = true;
        if (_out) {
            _out->onExit();
            _out->cleanup();
            _out.reset();
        }
    }
    double t = _duration > 0 ? std::min(1.0, _elapsed / _duration) : 1.0;
    // Rises from 0 to 1 and falls back: 0.5 s into a 2 s fade t is 0.25, black is 0.5 and the
    // opacity 128.
    double black = t < 0.5 ? t * 2 : (1 - t) * 2;
    _black->setOpacity(uint8_t(std::clamp(black, 0.0, 1.0) * 255 + 0.5));
    if (_elapsed + TIME_EPSILON >= _duration) {
        unschedule("transition");
        Director::getInstance().finishTransition(_in.get());
    }
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentTransform) {
    if (!_half && _out) _out->visit(renderer, parentTransform);
    if (_half && _in) _in->visit(renderer, parentTransform);
    _black->visit(renderer, parentTransform);
}

}  // namespace engine
