/*
 * Brings a popup in and takes it out again by animating the layout's root over a backdrop that is
 * the layer's own colour. init chooses between the layout's timeline and the enter table; for the
 * table it puts the root in a waiting state, and startPop, called at once or later, runs the
 * animation. close stops what is still coming in, then queues the exit animation, beforeRemove and
 * removePopLayer as one sequence. The two halves share the action tags, by which close finds the
 * running animations, and the _closing flag, which keeps the close button from starting a second
 * exit.
 */
#include "ui/pop_base_layer.h"

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/ease.h"
#include "engine/render/particles.h"
#include "profile/user_data.h"
#include "shell/audio.h"

using namespace engine;

namespace {

constexpr float BACKDROP_FADE_IN = 0.5f;
constexpr float BACKDROP_FADE_OUT = 0.4f;
// "tuichu" runs this long before the popup is removed.
constexpr float TIMELINE_EXIT_DURATION = 0.8333333f;
constexpr int PARTICLE_BATCH_CAPACITY = 500;
constexpr Vec2 ENTER_PARTICLES_POSITION{240, 0};

// Places of the enter and exit tables.
constexpr Vec2 ORIGIN{0, 0};
constexpr Vec2 ABOVE_SCREEN{0, 1000};
constexpr Vec2 FAR_CORNER{-360, -600};
constexpr Vec2 SCREEN_CENTRE{240, 400};
constexpr Vec2 LEFT_BUTTON{43, 497};
constexpr Vec2 RIGHT_BUTTON{439.72f, 487.64f};
constexpr Vec2 DROP_START{240, 490};
constexpr Vec2 CENTRED_ANCHOR{0.5f, 0.5f};
constexpr float CORNER_SCALE = 3;
constexpr float DROP_START_SCALE = 0.2f;
constexpr float OVERSHOOT_SCALE = 1.2f;
constexpr float UNDERSHOOT_SCALE = 0.8f;
constexpr float EASE_RATE_CORNER = 3;
constexpr float EASE_RATE_SHRINK = 2;

constexpr float DROP_DURATION = 0.3f;
constexpr float DROP_FADE_DELAY = 0.2f;
constexpr float DROP_FADE_DURATION = 0.1f;
constexpr float CORNER_DURATION = 0.3f;
constexpr float GROW_DURATION = 0.1f;
constexpr float BUTTON_GROW_DURATION = 0.2f;
constexpr float SETTLE_STEP = 0.1f;
constexpr float DROP_AND_POP_DURATION = 0.4f;
constexpr float RISE_DURATION = 0.5f;
constexpr float RISE_FADE_DURATION = 0.4f;
constexpr float SHRINK_DURATION = 0.1f;
constexpr float SHRINK_TO_BUTTON_DURATION = 0.2f;

// The close button's pulse when pressed.
constexpr float PULSE_SCALE = 1.2f;
constexpr float PULSE_UP = 0.2f;
constexpr float PULSE_DOWN = 0.1f;

// Grows past its size, shrinks below it, settles: enter types 7 and 8.
Sequence* settle(FiniteTimeAction* first) {
    // After the first action come four steps of 0.1 s: hold, shrink to 0.8, hold, return to 1.
    // PopInPlace thus takes 0.5 s in all and DropAndPop, whose first action lasts 0.4 s, takes 0.8
    // s.
    return Sequence::create({first, DelayTime::create(SETTLE_STEP), ScaleTo::create(SETTLE_STEP, UNDERSHOOT_SCALE),
                             DelayTime::create(SETTLE_STEP), ScaleTo::create(SETTLE_STEP, 1)});
}

Spawn* moveAndScale(float duration, Vec2 to, float scale) {
    return Spawn::create({MoveTo::create(duration, to), ScaleTo::create(duration, scale)});
}

}  // namespace

bool PopBaseLayer::init(const std::string& name, PopLayerEnterActionType enter, PopLayerExitActionType exit,
                        bool popNow, const Color4B& color) {
    if (!BaseLayer::init(name, color)) return false;
    // The layer's opacity is set to 0 further down, so the final value for the backdrop is kept
    // here for fadeBackdropIn.
    _backdropOpacity = color.a;
    _closing = false;

    auto* keys = EventListenerKeyboard::create();
    keys->onKeyReleased = [this](KeyCode key, Event* event) { onKeyReleased(key, event); };
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(keys, this);
    registerTouchEvent();
    registerButton(CLOSE_BUTTON, [this](Ref* sender, Widget::TouchEventType type) { menuCallbackClose(sender, type); });

    _enterType = enter;
    _exitType = exit;
    setOpacity(0);

    // From here the flag tells whether the enter animation comes from the timeline, not merely
    // whether a timeline was loaded. A layout may have only one of the two animations, so close
    // works the flag out again for the exit.
    _timelineFlag = _timeline && _timeline->hasAnimation(ENTER_ANIMATION);
    if (_timelineFlag) {
        fadeBackdropIn();
        auto* particles = ParticleSystem::create(ENTER_PARTICLES);
        particles->setPosition(ENTER_PARTICLES_POSITION);
        particles->setAutoRemoveOnFinish(true);
        // A batch draws its children with a single texture, so it is made from the particles' own.
        // The finished particle system removes itself; the batch stays as a child of the popup.
        auto* batch = ParticleBatchNode::createWithTexture(particles->getTexture(), PARTICLE_BATCH_CAPACITY);
        batch->addChild(particles);
        addChild(batch);
        _timeline->play(ENTER_ANIMATION, false);
        return true;
    }
    // The root takes its waiting state even when the animation starts at once, because startPop
    // does not set everything again: the centred anchor of the two button types comes from here.
    setWaitingState();
    if (popNow) startPop();
    return true;
}

Node* PopBaseLayer::getAnimatedNode() { return _root ? static_cast<Node*>(_root.get()) : this; }

void PopBaseLayer::fadeBackdropIn() {
    // The fade starts from the present opacity, which is 0 after init: with a backdrop alpha of
    // 150 it is at about 75 after 0.25 s.
    Action* fade = FadeTo::create(BACKDROP_FADE_IN, _backdropOpacity);
    fade->setTag(BACKDROP_FADE_TAG);
    runAction(fade);
}

void PopBaseLayer::setWaitingState() {
    // Without a layout there is nothing to place, and the popup still works with its backdrop
    // alone.
    if (!_root) return;
    Widget* root = _root.get();
    auto centre = [root](Vec2 position, float scale) {
        root->setAnchorPoint(CENTRED_ANCHOR);
        root->setPosition(position);
        root->setScale(scale);
    };
    switch (_enterType) {
        case PopLayerEnterActionType::None: break;
        case PopLayerEnterActionType::DropIn: root->setPosition(ABOVE_SCREEN); break;
        case PopLayerEnterActionType::DropInFading:
            root->setOpacity(0);
            root->setPosition(ABOVE_SCREEN);
            break;
        case PopLayerEnterActionType::ZoomFromCorner:
            root->setPosition(FAR_CORNER);
            root->setScale(CORNER_SCALE);
            break;
        case PopLayerEnterActionType::GrowToScreen: root->setScale(0); break;
        // The anchor of the two button types is set only in this method; setStartState sets just
        // their scale and position and relies on it.
        case PopLayerEnterActionType::GrowFromLeftButton: centre(LEFT_BUTTON, 0); break;
        case PopLayerEnterActionType::GrowFromRightButton: centre(RIGHT_BUTTON, 0); break;
        case PopLayerEnterActionType::PopInPlace: centre(SCREEN_CENTRE, 0); break;
        case PopLayerEnterActionType::DropAndPop: centre(DROP_START, DROP_START_SCALE); break;
    }
}

// The root must not be null; startPop checks this before the call. Starting values are set again
// here, so the animation does not depend on where the root was moved while it waited.
void PopBaseLayer::setStartState() {
    Widget* root = _root.get();
    switch (_enterType) {
        case PopLayerEnterActionType::None: break;
        case PopLayerEnterActionType::DropIn: root->setPosition(ABOVE_SCREEN); break;
        case PopLayerEnterActionType::DropInFading:
            root->setOpacity(0);
            root->setPosition(ABOVE_SCREEN);
            break;
        case PopLayerEnterActionType::ZoomFromCorner:
            root->setPosition(FAR_CORNER);
            root->setScale(CORNER_SCALE);
            break;
        // The anchor is left as the layout has it, since the root travels from the screen's centre
        // to the origin while it grows.
        case PopLayerEnterActionType::GrowToScreen:
            root->setScale(0);
            root->setPosition(SCREEN_CENTRE);
            break;
        case PopLayerEnterActionType::GrowFromLeftButton:
            root->setScale(0);
            root->setPosition(LEFT_BUTTON);
            break;
        case PopLayerEnterActionType::GrowFromRightButton:
            root->setScale(0);
            root->setPosition(RIGHT_BUTTON);
            break;
        case PopLayerEnterActionType::PopInPlace:
            root->setScale(0);
            root->setPosition(SCREEN_CENTRE);
            root->setAnchorPoint(CENTRED_ANCHOR);
            break;
        case PopLayerEnterActionType::DropAndPop:
            root->setScale(0);
            root->setPosition(DROP_START);
            root->setAnchorPoint(CENTRED_ANCHOR);
            break;
    }
}

// The cases give only where a motion ends. MoveTo and ScaleTo begin from the values the root has
// when the action starts, so a new enter type needs matching cases in setWaitingState and
// setStartState as well.
FiniteTimeAction* PopBaseLayer::makeEnterAnimation() const {
    switch (_enterType) {
        case PopLayerEnterActionType::None: return nullptr;
        case PopLayerEnterActionType::DropIn: return EaseBackOut::create(MoveTo::create(DROP_DURATION, ORIGIN));
        case PopLayerEnterActionType::DropInFading:
            // The fade waits 0.2 s and lasts 0.1 s, so it ends together with the 0.3 s fall, and
            // the root cannot be seen for the first two thirds of it.
            return Spawn::create({EaseBackOut::create(MoveTo::create(DROP_DURATION, ORIGIN)),
                                  Sequence::create({DelayTime::create(DROP_FADE_DELAY),
                                                    FadeIn::create(DROP_FADE_DURATION)})});
        case PopLayerEnterActionType::ZoomFromCorner:
            return Spawn::create({EaseIn::create(MoveTo::create(CORNER_DURATION, ORIGIN), EASE_RATE_CORNER),
                                  EaseIn::create(ScaleTo::create(CORNER_DURATION, 1), EASE_RATE_CORNER)});
        // Position and scale change in step: after 0.05 s of the 0.1 s the root is at (120, 200)
        // with scale 0.5.
        case PopLayerEnterActionType::GrowToScreen: return moveAndScale(GROW_DURATION, ORIGIN, 1);
        case PopLayerEnterActionType::GrowFromLeftButton:
        case PopLayerEnterActionType::GrowFromRightButton:
            return moveAndScale(BUTTON_GROW_DURATION, SCREEN_CENTRE, 1);
        case PopLayerEnterActionType::PopInPlace: return settle(ScaleTo::create(SETTLE_STEP, OVERSHOOT_SCALE));
        case PopLayerEnterActionType::DropAndPop:
            return settle(moveAndScale(DROP_AND_POP_DURATION, SCREEN_CENTRE, OVERSHOOT_SCALE));
    }
    return nullptr;
}

FiniteTimeAction* PopBaseLayer::makeExitAnimation() const {
    // The back-in ease first pulls the root slightly the other way before it rises.
    auto rise = [] { return EaseBackIn::create(MoveTo::create(RISE_DURATION, ABOVE_SCREEN)); };
    auto shrinkTo = [](Vec2 place) {
        return Spawn::create({EaseIn::create(MoveTo::create(SHRINK_TO_BUTTON_DURATION, place), EASE_RATE_SHRINK),
                              EaseIn::create(ScaleTo::create(SHRINK_TO_BUTTON_DURATION, 0), EASE_RATE_SHRINK)});
    };
    switch (_exitType) {
        case PopLayerExitActionType::None: return nullptr;
        case PopLayerExitActionType::RiseOut: return rise();
        // The fade ends 0.1 s before the rise, so the last part of the way is not seen.
        case PopLayerExitActionType::RiseOutFading: return Spawn::create({rise(), FadeOut::create(RISE_FADE_DURATION)});
        case PopLayerExitActionType::ZoomToCorner:
            // The way of ZoomFromCorner in reverse, with ease-out in place of ease-in: the root
            // leaves fast and slows down towards the corner.
            return Spawn::create({EaseOut::create(MoveTo::create(CORNER_DURATION, FAR_CORNER), EASE_RATE_CORNER),
                                  EaseOut::create(ScaleTo::create(CORNER_DURATION, CORNER_SCALE), EASE_RATE_CORNER)});
        case PopLayerExitActionType::ShrinkToCentre: return moveAndScale(SHRINK_DURATION, SCREEN_CENTRE, 0);
        case PopLayerExitActionType::ShrinkToLeftButton:
        case PopLayerExitActionType::ShrinkToRightButton:
        case PopLayerExitActionType::ShrinkInPlace:
            // These three go back the way the popup came in.
            if (_enterType == PopLayerEnterActionType::GrowFromLeftButton) return shrinkTo(LEFT_BUTTON);
            // The enter type decides, not the exit type's name: ShrinkToLeftButton after
            // GrowFromRightButton ends at (439.72, 487.64).
            if (_enterType == PopLayerEnterActionType::GrowFromRightButton) return shrinkTo(RIGHT_BUTTON);
            return ScaleTo::create(SHRINK_DURATION, 0);
    }
    return nullptr;
}

void PopBaseLayer::startPop() {
    if (_enterType == PopLayerEnterActionType::None) return;
    // Without a root only the backdrop comes in.
    if (_root) {
        setStartState();
        if (FiniteTimeAction* enter = makeEnterAnimation()) {
            // close finds the animation by this tag; an untagged one would go on moving the root
            // during the exit.
            enter->setTag(ENTER_ANIMATION_TAG);
            _root->runAction(enter);
        }
    }
    fadeBackdropIn();
}

void PopBaseLayer::close() {
    // The backdrop goes at once, and stays gone: a fade still coming in or
    // an enter animation still moving the root would fight the exit.
    _closing = true;
    stopActionByTag(BACKDROP_FADE_TAG);
    if (_root) _root->stopActionByTag(ENTER_ANIMATION_TAG);
    setOpacity(0);
    _timelineFlag = _timeline && _timeline->hasAnimation(EXIT_ANIMATION);
    // Both callbacks are steps of the sequence, so they run after the exit animation, and
    // beforeRemove runs while the popup has not yet been removed by removePopLayer.
    auto* before = CallFunc::create([this] { beforeRemove(); });
    auto* remove = CallFunc::create([this] { removePopLayer(); });
    if (_timelineFlag) {
        _timeline->play(EXIT_ANIMATION, false);
        // The sequence does not ask the timeline when it ends. The popup goes after the fixed
        // delay of about 0.83 s, so a longer "tuichu" would be cut off.
        getAnimatedNode()->runAction(Sequence::create({DelayTime::create(TIMELINE_EXIT_DURATION), before, remove}));
        return;
    }
    // The sequence runs on the node that the exit animation moves, so removal waits for exactly
    // that animation: 0.5 s for RiseOut, 0.1 s for ShrinkToCentre.
    getAnimatedNode()->runAction(Sequence::create({makeExitAnimation(), before, remove}));
    if (_exitType != PopLayerExitActionType::None) runAction(FadeOut::create(BACKDROP_FADE_OUT));
}

void PopBaseLayer::setCloseEnable(bool enable) {
    // This governs presses of the button only; close() called from code does not look at it.
    if (auto* close = findWidgetAs<Button>(_root.get(), CLOSE_BUTTON)) close->setEnabled(enable);
}

void PopBaseLayer::onEnter() { BaseLayer::onEnter(); }

void PopBaseLayer::onExit() {
    // The timeline is paused and loses both animations when the popup leaves the screen. A close()
    // after that no longer finds "tuichu" and takes the animation of the exit type.
    if (_timeline) {
        _timeline->pause();
        _timeline->removeAnimation(ENTER_ANIMATION);
        _timeline->removeAnimation(EXIT_ANIMATION);
    }
    BaseLayer::onExit();
}

void PopBaseLayer::onKeyReleased(KeyCode, Event*) {}

void PopBaseLayer::menuCallbackClose(Ref* sender, Widget::TouchEventType type) {
    if (type != Widget::TouchEventType::Ended) return;
    // The sound comes before the check of _closing, so a repeated press is still heard although it
    // does nothing else.
    Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON);
    if (_closing) return;
    _closing = true;
    // The pulse takes 0.3 s and runs beside the exit, which does not wait for it; with an exit of
    // 0.1 s the popup is gone before the pulse ends.
    if (auto* button = dynamic_cast<Node*>(sender))
        button->runAction(Sequence::create({ScaleTo::create(PULSE_UP, PULSE_SCALE), ScaleTo::create(PULSE_DOWN, 1)}));
    close();
}

void PopBaseLayer::beforeRemove() {}

void PopBaseLayer::removePopLayer() {
    // The parent may hold the last reference, so this one keeps the popup alive until the method
    // has returned from removeFromParent.
    RefPtr<PopBaseLayer> keep(this);
    // The profile is saved while the popup is still in place, so changes made in beforeRemove come
    // before the save.
    UserData::getInstance()->updateUserData();
    removeFromParent();
}
