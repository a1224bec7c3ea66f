// The overlay's life: opening, the teaching popup of a prop tutorial, the
// touches it lets through, moving on from step to step and closing. What
// each step shows is in guide_steps.cpp.
#include "tutorial/game_guide_layer.h"

#include <cstdio>

#include "model/game_map.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/ease.h"
#include "engine/core/log.h"
#include "engine/ui/button.h"
#include "engine/ui/layout_loader.h"
#include "profile/level_map_data.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "shell/res_string.h"
#include "tutorial/game_guide_data.h"
#include "tutorial/guide_speech.h"
#include "ui/screen_helpers.h"

using namespace engine;

namespace {

constexpr float SCREEN_W = 480, SCREEN_H = 800;
constexpr int SPEECH_Z = 100;
constexpr uint8_t VEIL_OPACITY = 190;
constexpr float OPENING_ALPHA_THRESHOLD = 0.5f;
constexpr float OPENING_FADE = 1.0f;
constexpr float OPENING_SOUND_DELAY = 0.5f;
constexpr float RESHOW_FADE = 1.0f;
// How long the answer to a refused swap stays before the step's text returns.
constexpr float REFUSED_LINE_TIME = 3.0f;
// A fixed key lets a new refusal cancel the timer of the one before.
constexpr const char* REFUSED_KEY = "GameGuideLayer::refused";

// The finger.
constexpr const char* FINGER = "finger.png";
constexpr float FINGER_SCALE = 0.6f;
constexpr float FINGER_ROTATION = -45;
constexpr int FINGER_Z = 10;
// Left of and below the 480 by 800 layer, so a finger that no step has placed yet stays out of
// sight.
constexpr Vec2 FINGER_PARKED{-200, -800};

// The teaching popup of a prop tutorial.
constexpr uint8_t TEACHING_SHADE = 150;
constexpr float TEACHING_SLIDE = 0.5f;
constexpr float TEACHING_FROM_Y = 480;
constexpr float TEACHING_AWAY_Y = 600;
constexpr float TEACHING_LINGER = 0.5f;
constexpr Vec2 TEACHING_ANIMATION_AT{60, 100};
constexpr const char* TEACHING_CONFIRM = "Button_queding";
constexpr const char* TEACHING_FRAME = "Image_bg";

// The speech panel's widgets.
constexpr const char* SPEECH_PANEL = "Image_xiaobg";

// Sounds.
constexpr MEffect EFFECT_OPEN_MOVE = 39;
constexpr MEffect EFFECT_OPEN_SPECIAL = 41;
constexpr MEffect EFFECT_STEP = 40;
constexpr MEffect EFFECT_CLOCK_STARTS = 28;
// Tutorials that open with the special sound, and the one that opens silently.
constexpr int SPECIAL_SOUND_GUIDES[] = {7, 9, 10, 11, 13};
constexpr int SILENT_GUIDE = 17;

// Sub-modes that the touch rules tell apart.
constexpr const char* MODE_MOVE = "move";
constexpr const char* MODE_TARGET = "target";
constexpr const char* MODE_SHENGJI = "shengji";
constexpr const char* MODE_POP_SHOP = "popShop";
constexpr const char* MODE_HAIOU_TALK = "haiouTalk";
// In these sub-modes a touch inside the hole goes on to what lies below and the overlay leaves at
// the same time.
constexpr const char* PASSING_MODES[] = {"dailyfight", "dailyfight_start", "update_player"};

// The upgrade tutorial's touches inside its hole, by mode index.
constexpr int SHENGJI_NEXT = 0;
constexpr int SHENGJI_UPGRADE = 1;
constexpr int SHENGJI_NEXT_LEVEL = 2;

template <size_t N>
bool contains(const char* const (&names)[N], const std::string& name) {
    for (const char* n : names)
        if (name == n) return true;
    return false;
}

}  // namespace

GameGuideLayer* GameGuideLayer::create() { return create(0); }

GameGuideLayer* GameGuideLayer::create(int id) {
    auto* layer = new GameGuideLayer();
    return finishCreate(layer, layer->init(id, Point2{0, 0}));
}

bool GameGuideLayer::init(int id, Point2 offset) {
    if (!initWithColor({0, 0, 0, 0}, SCREEN_W, SCREEN_H)) return false;
    // The overlay itself is clear; what it holds shows at its own opacity.
    setCascadeOpacityEnabled(false);
    engine::log("GameGuideLayer::init %d", id);
    LoadedLayout speech = LayoutLoader::getInstance()->load(guide::SPEECH_LAYOUT, false);
    if (speech.root) {
        // The raw pointer stays usable because the panel becomes a child of this layer.
        _speech = speech.root.get();
        addChild(_speech, SPEECH_Z);
        _speech->setPosition({0, 0});
        _speech->setVisible(false);
        if (Widget* panel = guide::findWidget(_speech, SPEECH_PANEL)) panel->setVisible(false);
    }
    _offset = offset;
    registerTouchEvent();

    GameGuideData* data = GameGuideData::getInstance();
    _guideId = GameMap::getInstance()->getLevel();
    _bossLevel = LevelMapData::getInstance()->isBossLv(_guideId);
    // Only ids above this bound load their own entry. For any other id the record must already
    // hold the tutorial, since the step count and the mode flags are read from it below.
    if (id > SELF_LOADED_ABOVE) {
        _guideId = id;
        data->readGuide(id);
    }
    _boardOrigin = BOARD_ORIGIN;
    // Taken after readGuide, which resets it. For a sequence this is 0, and onEventNextGuide takes
    // the current sub-mode's number instead.
    _stepCount = data->stepCount;

    _clipping = ClippingNode::create();
    // Inverted, the content is drawn everywhere except where the stencil is, so the dark veil gets
    // holes.
    _clipping->setInverted(true);
    _stencil = Node::create();
    _clipping->setStencil(_stencil);
    _clipping->setAlphaThreshold(OPENING_ALPHA_THRESHOLD);
    addChild(_clipping);
    // Kept inside the stencil, the sprites that cut the veil are the same ones touchIn tests, so
    // what is seen open and what can be touched agree.
    _touchHoles = Node::create();
    _stencil->addChild(_touchHoles);
    _content = Node::create();
    _clipping->addChild(_content);

    _finger = Sprite::createWithSpriteFrameName(FINGER);
    _finger->setAnchorPoint({0.5f, 0});
    _finger->setScale(FINGER_SCALE);
    _finger->setRotation(FINGER_ROTATION);
    _finger->setPosition(FINGER_PARKED);
    addChild(_finger, FINGER_Z);

    _content->addChild(LayerColor::create({0, 0, 0, VEIL_OPACITY}, SCREEN_W, SCREEN_H));
    _content->setCascadeOpacityEnabled(true);

    if (hasNothingToShow()) {
        // A listed tutorial without a usable entry: the level must not wait
        // for a step that never comes.
        engine::log("GameGuideLayer %d: the tutorial has no steps", _guideId);
        _content->setOpacity(0);
        // During init the layer has no parent to be removed from yet, so closing waits for a
        // scheduled call.
        scheduleOnce([this](float) { close(); }, 0, "GameGuideLayer::close");
        return true;
    }
    if (!data->propMode) {
        _ready = true;
        // The fade-out of zero length makes the content clear at once, so that the fade-in starts
        // from nothing. The sound comes 1.5 seconds after opening: 1.0 for the fade and 0.5 of
        // delay.
        _content->runAction(Sequence::create(FadeOut::create(0), FadeIn::create(OPENING_FADE),
                                             DelayTime::create(OPENING_SOUND_DELAY),
                                             CallFunc::create([this] { playSound(); })));
        showGuide();
    } else {
        _finger->setVisible(false);
        // The first step waits here: _ready stays false until the popup has gone, or is set at
        // once if its layout does not load.
        propGuide();
        _content->runAction(Sequence::create(FadeOut::create(0), DelayTime::create(OPENING_SOUND_DELAY),
                                             CallFunc::create([this] { playSound(); })));
    }
    return true;
}

// Without a loaded entry all mode flags are false and the last line answers true. So does a
// "target" entry on its own, as that mode has steps only inside a sequence. A time tutorial counts
// as showable even without a text.
bool GameGuideLayer::hasNothingToShow() const {
    const GameGuideData* data = GameGuideData::getInstance();
    if (data->moveMode || data->propMode) return data->stepCount < 1;
    if (data->timeMode) return false;
    return !data->multiMode || data->modeCount < 1;
}

// The list of special guides is checked first, so guide 7 gets the special sound even when it
// teaches a move. Modes other than move are silent unless listed.
void GameGuideLayer::playSound() {
    const GameGuideData* data = GameGuideData::getInstance();
    for (int id : SPECIAL_SOUND_GUIDES)
        if (_guideId == id) {
            Audio::getInstance()->playEffect(EFFECT_OPEN_SPECIAL);
            return;
        }
    if (_guideId == SILENT_GUIDE) return;
    if (data->moveMode || (data->multiMode && data->getCurMultiModes() == MODE_MOVE))
        Audio::getInstance()->playEffect(EFFECT_OPEN_MOVE);
}

// --- the teaching popup of a prop tutorial -----------------------------------

void GameGuideLayer::propGuide() {
    auto* shade = LayerColor::create({0, 0, 0, TEACHING_SHADE}, SCREEN_W, SCREEN_H);
    addChild(shade);
    shade->setOpacity(0);
    shade->runAction(FadeTo::create(TEACHING_SLIDE, TEACHING_SHADE));

    LoadedLayout teaching = LayoutLoader::getInstance()->load(TEACHING_LAYOUT, false);
    if (!teaching.root) {
        // Without its popup the tutorial goes straight to its first step.
        _ready = true;
        shade->removeFromParent();
        showGuide();
        return;
    }
    // A non-null _layout means the popup is up; menuCallbackYes relies on this and clears it when
    // the popup is done.
    _layout = teaching.root.get();
    shade->addChild(_layout);
    // Starts 480 above its place and moves down by the same 480, ending at y 0; the two must stay
    // equal.
    _layout->setPosition({0, TEACHING_FROM_Y});
    _layout->runAction(EaseBackOut::create(MoveBy::create(TEACHING_SLIDE, {0, -TEACHING_FROM_Y})));
    if (auto* confirm = dynamic_cast<Button*>(guide::findWidget(_layout, TEACHING_CONFIRM))) {
        confirm->setTouchEnabled(true);
        confirm->setPressedActionEnabled(true);
        confirm->addTouchEventListener(
            [this](Ref* sender, Widget::TouchEventType type) { menuCallbackYes(sender, type); });
    }
    Widget* frame = guide::findWidget(_layout, TEACHING_FRAME);
    const std::string& desc = GameGuideData::getInstance()->desc;
    // Only the animation is skipped here. The button is already wired, so the player can still
    // confirm.
    if (!frame || desc.empty()) return;
    char file[256];
    // For a prop tutorial desc is not shown as text but forms part of the animation's file name.
    std::snprintf(file, sizeof file, TEACHING_ANIMATION_FORMAT, desc.c_str());
    LoadedLayout animation = LayoutLoader::getInstance()->load(file, true);
    if (!animation.root) return;
    frame->addChild(animation.root.get());
    animation.root->setPosition(TEACHING_ANIMATION_AT);
    if (animation.timeline) {
        // The timeline is itself an action: it has to run on the root to be advanced, and play
        // then picks the animation and loops it.
        animation.root->runAction(animation.timeline.get());
        animation.timeline->play(TEACHING_ANIMATION, true);
    }
}

void GameGuideLayer::menuCallbackYes(Ref*, Widget::TouchEventType type) {
    // The popup leaves once: a second press while it slides away is ignored.
    if (!isTouchEnded(type) || _ready || !_layout || _confirmed) return;
    _confirmed = true;
    playButtonSound();
    Widget* layout = _layout;
    // The shade's fade is started by a callback so that it runs alongside the slide instead of
    // before it. The first step follows after 1 second: 0.5 for the slide and 0.5 of lingering.
    layout->runAction(Sequence::create(
        CallFunc::create([layout] {
            if (Node* shade = layout->getParent()) shade->runAction(FadeOut::create(TEACHING_SLIDE));
        }),
        EaseBackIn::create(MoveBy::create(TEACHING_SLIDE, {0, TEACHING_AWAY_Y})),
        DelayTime::create(TEACHING_LINGER), CallFunc::create([this] {
            _ready = true;
            // The parent is fetched before _layout is cleared, and _layout is cleared before the
            // shade goes, because removing the shade takes the popup with it.
            Node* shade = _layout->getParent();
            _layout = nullptr;
            if (shade) shade->removeFromParent();
            showGuide();
        })));
}

// --- touches -----------------------------------------------------------------

void GameGuideLayer::registerTouchEvent() {
    auto* touch = EventListenerTouchOneByOne::create();
    // With swallowing on, a true from onTouchBegan keeps the touch from everything below, and a
    // false lets it through. The whole blocking of the screen rests on that return value.
    touch->setSwallowTouches(true);
    touch->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    touch->onTouchMoved = [](Touch*, Event*) {};
    touch->onTouchEnded = [](Touch*, Event*) {};
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(touch, this);
    // A member function fits the handler type because std::function passes the layer, its first
    // argument, as the object.
    listen(EVENT_NEXT, &GameGuideLayer::onEventNextGuide);
    listen(EVENT_REFUSED, [](GameGuideLayer* self, EventCustom*) { self->answerRefusedSwap(); });
}

void GameGuideLayer::listen(const char* name, std::function<void(GameGuideLayer*, EventCustom*)> handler) {
    auto* listener = EventListenerCustom::create(
        name, [this, handler = std::move(handler)](EventCustom* event) { handler(this, event); });
    // Bound to this node, the listener goes when the layer does, so the captured pointer is not
    // called after the layer is freed.
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, this);
}

void GameGuideLayer::dispatch(const char* name) { EventDispatcher::getInstance().dispatchCustomEvent(name, this); }

// Relies on the holes being tagged 1 to n without gaps, as the loop runs up to the number of
// children. The point is converted first because bounding boxes are in the parent's space, and the
// test is by rectangle, not by the sprite's shape.
bool GameGuideLayer::touchIn(Point2 point) const {
    Vec2 local = _touchHoles->convertToNodeSpace(point);
    for (int tag = 1; tag <= int(_touchHoles->getChildrenCount()); ++tag) {
        auto* hole = dynamic_cast<Sprite*>(_touchHoles->getChildByTag(tag));
        if (hole && hole->getBoundingBox().containsPoint(local)) return true;
    }
    return false;
}

bool GameGuideLayer::onTouchBegan(Touch* touch, Event*) {
    // Swallows every touch while the popup is up, before the first step shows and after closing,
    // so nothing below can be pressed in between.
    if (!_ready || !_shown || _closed) return true;
    GameGuideData* data = GameGuideData::getInstance();
    const std::string mode = data->getCurMultiModes();
    Point2 at = touch->getLocation();
    EventDispatcher& events = EventDispatcher::getInstance();
    if (mode == MODE_SHENGJI) {
        // The touch is always kept here, even inside the hole; the overlay causes the button's
        // effect itself by sending events.
        if (!touchIn(at)) return true;
        switch (data->modeIndex) {
        case SHENGJI_NEXT:
            dispatch(EVENT_NEXT);
            break;
        case SHENGJI_UPGRADE:
            events.dispatchCustomEvent(EVENT_UPGRADE);
            dispatch(EVENT_NEXT);
            break;
        case SHENGJI_NEXT_LEVEL:
            events.dispatchCustomEventValue(EVENT_BLOCK, _guideId);
            dispatch(EVENT_NEXT_LEVEL);
            events.dispatchCustomEvent(EVENT_MENU_CLOSE);
            // Sent last because the overlay's own handler may close it; the events before it go
            // out while it is still open.
            dispatch(EVENT_NEXT);
            break;
        default:
            break;
        }
        return true;
    }
    if (mode == MODE_POP_SHOP) {
        dispatch(EVENT_NEXT);
        // Moves on wherever the touch lands and still hands it to what lies below.
        return false;
    }
    if (mode == MODE_HAIOU_TALK) {
        events.dispatchCustomEventValue(EVENT_BLOCK, _guideId);
        // Uses leave and not close, so EVENT_DONE is not sent.
        leave();
        return true;
    }
    if (contains(PASSING_MODES, mode) && touchIn(at)) {
        // Cleared before the event, so that a refused swap reported by a handler of EVENT_PASS is
        // no longer answered.
        _shown = false;
        dispatch(EVENT_PASS);
        leave();
        return false;
    }
    // Any touch, in or out of a hole, ends the whole overlay here and starts the countdown.
    if (data->timeMode || mode == MODE_TARGET) {
        dispatch(EVENT_START_COUNTDOWN);
        close();
        return true;
    }
    // Inside a hole the board gets the touch and the player makes the move; outside, the touch is
    // kept and, in a swipe step, answered with the refusal line.
    if (touchIn(at)) return false;
    if (teachesSwipe()) answerRefusedSwap();
    return true;
}

// Prop tutorials do not count, although their squares are read by the same reader: moveMode stays
// false for them.
bool GameGuideLayer::teachesSwipe() const {
    const GameGuideData* data = GameGuideData::getInstance();
    return _shown && !_closed && (data->moveMode || (data->multiMode && data->getCurMultiModes() == MODE_MOVE));
}

void GameGuideLayer::answerRefusedSwap() {
    if (!teachesSwipe()) return;
    showSwipe();
    guide::Speech line;
    line.text = guide::textOf(REFUSED_TEXT);
    const GameGuideData* data = GameGuideData::getInstance();
    // Steps past the record's arrays have no stored position or box, so the line keeps its own
    // defaults.
    if (_step >= 0 && _step < GameGuideData::MAX_STEPS) {
        line.at = data->pos[size_t(_step)];
        line.box = data->dimen[size_t(_step)];
    }
    guide::say(_speech, line, _bossLevel);
    // Restarts the wait instead of adding a second one: refusals at 0 and 2 seconds bring the
    // step's text back at 5, not at 3.
    unschedule(REFUSED_KEY);
    // Asked again when the timer fires, since the player may have moved on to a sub-mode without a
    // swipe, whose text must not be replaced.
    scheduleOnce([this](float) { if (teachesSwipe()) showText(false, guide::SPEECH_FONT_SIZE); }, REFUSED_LINE_TIME,
                 REFUSED_KEY);
}

// --- moving on -----------------------------------------------------------------

void GameGuideLayer::onEventNextGuide(EventCustom*) {
    if (_closed) return;
    GameGuideData* data = GameGuideData::getInstance();
    Audio::getInstance()->playEffect(EFFECT_STEP);
    ++_step;
    // Read on each event because each sub-mode sets its own number. With number 2, the event at
    // step 0 shows step 1 and the next one leaves the sub-mode.
    if (data->multiMode) _stepCount = data->number;
    if (_step < _stepCount) {
        reshow();
        return;
    }
    // With three sub-modes, indexes 0 and 1 go on to the next and index 2 falls through to the
    // ending.
    if (data->multiMode && data->modeIndex < data->modeCount - 1) {
        ++data->modeIndex;
        _step = 0;
        // Sent after modeIndex and _step have changed, so handlers that read the record see the
        // new sub-mode.
        dispatch(EVENT_ZERO);
        reshow();
        return;
    }
    if (GameMap::getInstance()->isTimerMode()) {
        Audio::getInstance()->playEffect(EFFECT_CLOCK_STARTS);
        dispatch(EVENT_START_COUNTDOWN);
    }
    // Recorded only once the last step is passed, so a prop tutorial broken off earlier is not
    // marked here.
    if (data->propMode) UserData::getInstance()->setGuideDone(_guideId);
    close();
}

void GameGuideLayer::clearHoles() {
    // Removed tag by tag because _touchHoles is a child of the same stencil and has to survive for
    // the next step. The counter is one past the last tag used.
    for (int tag = 1; tag < _holeTagCounter; ++tag) _stencil->removeChildByTag(tag);
    _touchHoles->removeAllChildren();
    _finger->stopAllActions();
    _finger->setVisible(false);
}

void GameGuideLayer::reshow() {
    clearHoles();
    // Stops the previous fade first, or two sequences would work on the same opacity and showGuide
    // could run twice.
    _content->stopAllActions();
    _content->runAction(Sequence::create(FadeOut::create(RESHOW_FADE), FadeIn::create(RESHOW_FADE),
                                         CallFunc::create([this] { showGuide(); })));
}

// Leaves like leave(), but first tells listeners that the tutorial is done.
void GameGuideLayer::close() {
    if (_closed) return;
    dispatch(EVENT_DONE);
    leave();
}

void GameGuideLayer::leave() {
    if (_closed) return;
    // Set before the removal, so a handler that comes back into leave or close finds the overlay
    // closed and returns.
    _closed = true;
    _shown = false;
    // Leaving from its own touch or event handler must not free the overlay
    // under its feet: it lives on until the end of the frame.
    retain();
    autorelease();
    removeFromParent();
}

std::string& GameGuideLayer::replace_all(std::string& s, const std::string& from, const std::string& to) {
    // An empty pattern is found at every position, so the loop would not end.
    if (from.empty()) return s;
    // The search goes on behind the inserted text, so replacing "a" with "aa" ends and turns "aba"
    // into "aabaa".
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
    return s;
}
