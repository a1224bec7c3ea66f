// What each step of a tutorial shows: holes cut in the veil over board
// squares or a button, the finger showing the move, and the speech panel.
#include <array>
#include <cstddef>

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/ease.h"
#include "model/game_map.h"
#include "model/hud_rules.h"
#include "tutorial/game_guide_data.h"
#include "tutorial/game_guide_layer.h"
#include "tutorial/guide_places.h"
#include "tutorial/guide_speech.h"

using namespace engine;
using guide::placeOf;

namespace {

constexpr const char* SQUARE_HOLE = "cell_bg.png";
constexpr const char* BUTTON_HOLE = "guide_propmask.png";
constexpr const char* CLOCK_HOLE = "UI_GamePlay_beike.png";
constexpr float SQUARE_ALPHA_THRESHOLD = 1.0f;
constexpr float BUTTON_ALPHA_THRESHOLD = 0.5f;
constexpr float HIGHLIGHT_FADE = 0.5f;

// The finger: its tip rests this far from the centre of the square it starts on.
constexpr Vec2 FINGER_FROM_SQUARE{76.8f, -38.4f};
constexpr float SWIPE_ROTATION = -45;
constexpr float SWIPE_TILT = 20;
constexpr float SWIPE_APPEAR = 0.1f;
constexpr float SWIPE_TILT_EASE = 3;
constexpr float SWIPE_HOLD = 0.5f;
constexpr float SWIPE_TIME = 0.5f;
constexpr float SWIPE_EASE = 2;
constexpr float SWIPE_VANISH = 0.2f;
constexpr float SWIPE_RETURN = 0.2f;
constexpr float SWIPE_REST = 0.5f;
constexpr float BOB_TIME = 0.5f;
constexpr Vec2 TAP_BOB{30, -30};
constexpr float BUTTON_FINGER_ROTATION = -30;
// Right of and below the button. TAP_BOB then swings the finger from {50, -50} out to {80, -80}
// and back.
constexpr Vec2 FINGER_FROM_BUTTON{50, -50};

// A timed level's clock; the finger rests below and left of it, pointing up at it.
constexpr Vec2 CLOCK_AT{432, 724};
// The finger rests at {370, 600}; TIME_BOB carries it up and right toward the clock, then back.
constexpr Vec2 FINGER_BELOW_CLOCK{-62, -124};
constexpr float TIME_FINGER_ROTATION = 45;
constexpr Vec2 TIME_BOB{30, 30};

// "target" highlights by id.
constexpr int TARGET_CORNER_ID = 19;
constexpr Vec2 TARGET_CORNER_AT = CLOCK_AT;
constexpr float TARGET_CORNER_SCALE = 1.2f;
constexpr int TARGET_GATE_ID = 10007;
constexpr Vec2 TARGET_GATE_AT{250, 280};
// The goals' row: the highlight stretches over as many goals as the level has.
constexpr float TARGET_TASKS_Y = 732;
// Each goal's share of the stretched highlight: its slot and a margin for the soft edge.
constexpr float GOAL_WIDTH = 90;
// On a boss level the boss's panel stands where the tasks are: the highlight goes.
constexpr Vec2 TARGET_OFF_SCREEN{-200, 0};

constexpr float POP_FROM_SCALE = 20;
constexpr float POP_WAIT = 0.5f;
constexpr float POP_SHRINK = 0.4f;
constexpr float POP_SCALE = 1.6f;
constexpr float POP_SHOP_SCALE = 1.0f;
constexpr float DAILY_WAIT = 0.2f;
constexpr float DAILY_SHRINK = 0.2f;
constexpr float DAILY_FIRST_SCALE = 1.4f;
constexpr float DAILY_FADE = 0.4f;

// The two moves cancel out, so repeating the pair forever never makes the finger drift. One round
// takes a second.
FiniteTimeAction* bob(Vec2 by) {
    return Sequence::create(MoveBy::create(BOB_TIME, by), MoveBy::create(BOB_TIME, -by));
}

}  // namespace

// Picks the mode by the record's flags, and the first one set wins: with both moveMode and
// propMode set, the move is shown. With none set, only the finger appears.
void GameGuideLayer::showGuide() {
    if (_closed) return;
    const GameGuideData* data = GameGuideData::getInstance();
    _shown = true;
    // Comes before the mode's own method, because a target step may hide the finger again.
    _finger->setVisible(true);
    if (data->moveMode) showGuideMoveMode();
    else if (data->propMode) showGuidePropMode();
    else if (data->timeMode) showGuideTimeMode();
    else if (data->multiMode) showMultiMode();
}

// --- board squares -----------------------------------------------------------

void GameGuideLayer::showGuideMoveMode() {
    const GameGuideData* data = GameGuideData::getInstance();
    // In a prop tutorial step 0 is the prop's button, so the board groups start one step later:
    // step 1 shows group 0.
    int group = data->propMode ? _step - 1 : _step;
    // A prop used on one square needs a tap. Two or more squares in the group make it a swipe. The
    // range test comes first because it guards the array index.
    bool singleTap = data->propMode && group >= 0 && group < GameGuideData::MAX_GROUPS &&
                     data->groupCellCount[size_t(group)] < 2;
    showBoardSquares(group, singleTap);
}

void GameGuideLayer::showGuideMoveModeFModes() {
    showBoardSquares(_step, false);
    showText(false, 20);
}

// A group out of range counts as empty and cuts no holes. Squares are laid from _boardOrigin,
// SQUARE apart: with the default origin, cell (3, 4) lies at {188, 375}, and a finger starting
// there rests at {264.8, 336.6}.
void GameGuideLayer::showBoardSquares(int group, bool singleTap) {
    const GameGuideData* data = GameGuideData::getInstance();
    // Square holes and button holes need different thresholds on the one clipping node, so
    // whichever is shown sets its own.
    _clipping->setAlphaThreshold(SQUARE_ALPHA_THRESHOLD);
    _holeTagCounter = 1;
    Vec2 start, end;
    int count = group >= 0 && group < GameGuideData::MAX_GROUPS
                    ? std::min(data->groupCellCount[size_t(group)], GameGuideData::MAX_GROUP_CELLS)
                    : 0;
    int touchTag = 1;
    for (int i = 0; i < count; ++i) {
        GuideCell cell = data->getGuideCell(group, i);
        Sprite* square = Sprite::createWithSpriteFrameName(SQUARE_HOLE);
        Vec2 at = _boardOrigin + Vec2(float(cell.x), float(cell.y)) * SQUARE;
        square->setPosition(at);
        // A cell with a direction takes part in the move and becomes a touch hole; the rest are
        // only uncovered, going straight into the stencil. The first touch square gives the
        // swipe's start and the next its end, so the order of cells in the record sets which way
        // the finger moves. With more than two, the last one gives the end.
        if (cell.d != DirNone || singleTap) {
            (touchTag == 1 ? start : end) = at + FINGER_FROM_SQUARE;
            _touchHoles->addChild(square, 0, touchTag++);
        } else {
            _stencil->addChild(square, 0, _holeTagCounter++);
        }
    }
    // Kept in members so that showSwipe can play the same move again later without rebuilding the
    // holes.
    _swipeFrom = start;
    _swipeTo = end;
    if (singleTap) {
        _finger->setPosition(start);
        _finger->setRotation(SWIPE_ROTATION);
        _finger->runAction(RepeatForever::create(bob(TAP_BOB)));
        return;
    }
    showSwipe();
}

// Restarts the swipe from a known state: it may be called while an earlier swipe is still running,
// with the finger faded, tilted or halfway along, so position, rotation and opacity are all set
// anew.
void GameGuideLayer::showSwipe() {
    _finger->stopAllActions();
    _finger->setVisible(true);
    _finger->setOpacity(255);
    _finger->setPosition(_swipeFrom);
    _finger->setRotation(SWIPE_ROTATION);
    // One round lasts 2.1 seconds. The tilt of 20 is added at once and taken off again, so the
    // rotation is back at -45 before the move and does not build up over the rounds. The finger
    // travels back to the start only after fading out, which keeps the return from looking like a
    // second swipe.
    _finger->runAction(RepeatForever::create(Sequence::create(
        RotateBy::create(0, SWIPE_TILT), FadeIn::create(SWIPE_APPEAR),
        EaseOut::create(RotateBy::create(SWIPE_APPEAR, -SWIPE_TILT), SWIPE_TILT_EASE), DelayTime::create(SWIPE_HOLD),
        EaseOut::create(MoveTo::create(SWIPE_TIME, _swipeTo), SWIPE_EASE), FadeOut::create(SWIPE_VANISH),
        MoveTo::create(SWIPE_RETURN, _swipeFrom), DelayTime::create(SWIPE_REST))));
}

// --- buttons -----------------------------------------------------------------

Sprite* GameGuideLayer::addButtonHighlight(Point2 at) {
    _clipping->setAlphaThreshold(BUTTON_ALPHA_THRESHOLD);
    _content->runAction(FadeIn::create(HIGHLIGHT_FADE));
    _clipping->runAction(FadeIn::create(HIGHLIGHT_FADE));
    Sprite* highlight = Sprite::createWithSpriteFrameName(BUTTON_HOLE);
    highlight->setPosition(at);
    _touchHoles->addChild(highlight, 0, 1);
    return highlight;
}

void GameGuideLayer::pointFingerAt(Point2 hole) {
    _finger->setVisible(true);
    _finger->setOpacity(255);
    _finger->setPosition(hole + FINGER_FROM_BUTTON);
    _finger->setRotation(BUTTON_FINGER_ROTATION);
    _finger->runAction(RepeatForever::create(bob(TAP_BOB)));
}

void GameGuideLayer::showGuidePropMode() {
    if (_step >= 1) {
        showGuideMoveMode();
        return;
    }
    // Prop 3 gives {323.65, 59.65}. A number outside 1 to 5 has no place, and the highlight falls
    // back to the screen's origin.
    const Vec2* place = placeOf(guide::PROP_BUTTONS, GameGuideData::getInstance()->propNumber);
    Vec2 at = place ? *place : Vec2{};
    addButtonHighlight(at)->setScale(1.0f);
    pointFingerAt(at);
}

void GameGuideLayer::pointFingerAtClock() {
    // A target step may already have set the finger bobbing; without this stop both bobs would
    // move it at once.
    _finger->stopAllActions();
    _finger->setVisible(true);
    _finger->setOpacity(255);
    _finger->setPosition(CLOCK_AT + FINGER_BELOW_CLOCK);
    _finger->setRotation(TIME_FINGER_ROTATION);
    _finger->runAction(RepeatForever::create(bob(TIME_BOB)));
}

void GameGuideLayer::showGuideTimeMode() {
    Sprite* clock = Sprite::createWithSpriteFrameName(CLOCK_HOLE);
    clock->setPosition(CLOCK_AT);
    _touchHoles->addChild(clock);
    pointFingerAtClock();
    guide::Speech speech;
    // Takes the record's single desc rather than the per-step list that showText reads.
    speech.text = guide::textOf(GameGuideData::getInstance()->desc);
    GameGuideLayer::replace_all(speech.text, guide::WORD_GAP, " ");
    speech.anyTouchHint = true;
    guide::say(_speech, speech, _bossLevel);
}

// --- sequences ---------------------------------------------------------------

void GameGuideLayer::showMultiMode() {
    GameGuideData* data = GameGuideData::getInstance();
    const std::string mode = data->getCurMultiModes();
    if (mode == "move") {
        data->ReadMoveModeFModes();
        showGuideMoveModeFModes();
    } else if (mode == "target") {
        data->ReadTargetModeFModes();
        showGuideTargetModeFModes();
    } else if (mode == "haiouTalk") {
        data->ReadHouOuTalk();
        showText(true, 20);
    } else if (mode == "pop") {
        data->ReadHouOuTalk();
        showGuidePopModeFModes();
    } else if (mode == "popShop") {
        data->ReadHouOuTalk();
        showGuidePopShopModeFModes();
    } else if (mode == "dailyfight" || mode == "dailyfight_start" || mode == "update_player" || mode == "shengji") {
        data->ReadMoveModeFModes();
        showGuideDailyFight();
    }
}

void GameGuideLayer::showGuideTargetModeFModes() {
    const GameGuideData* data = GameGuideData::getInstance();
    int id = data->id;
    _finger->setVisible(false);
    // Spots on the board take precedence over any highlight chosen by id. The finger hidden just
    // above comes back, since showSpots points it at the first spot.
    if (data->spotCount > 0) {
        showSpots();
        showText(true, guide::SPEECH_FONT_SIZE);
        return;
    }
    // The two special ids are tested before the boss level, so they keep their own places there
    // too. Only the plain goals' row is stretched.
    bool goals = id != TARGET_CORNER_ID && id != TARGET_GATE_ID && !_bossLevel;
    Vec2 at = goalsPlace();
    if (id == TARGET_CORNER_ID) at = TARGET_CORNER_AT;
    else if (id == TARGET_GATE_ID) at = TARGET_GATE_AT;
    else if (_bossLevel) at = TARGET_OFF_SCREEN;
    Sprite* highlight = addButtonHighlight(at);
    if (id == TARGET_CORNER_ID) highlight->setScale(TARGET_CORNER_SCALE);
    // Turns a width into a scale: three goals want 270, so an image 90 wide is stretched
    // threefold. The height stays as it is.
    if (goals) highlight->setScaleX(goalsWidth() / highlight->getContentSize().width);
    pointFingerAt(at);
    // Must follow pointFingerAt, which makes the finger visible. For the goals' row and the boss
    // level it is hidden again.
    _finger->setVisible(id == TARGET_GATE_ID || id == TARGET_CORNER_ID);
    if (id == TARGET_CORNER_ID) pointFingerAtClock();
    showText(true, guide::SPEECH_FONT_SIZE);
}

Point2 GameGuideLayer::goalsPlace() { return {float(hud::BANNER_WIDTH) / 2, TARGET_TASKS_Y}; }

// A level without tasks still gets one slot of 90, so the highlight never shrinks to nothing.
float GameGuideLayer::goalsWidth() { return GOAL_WIDTH * float(std::max(1, GameMap::getInstance()->getTaskCount())); }

// The squares go into the stencil and not into the touch holes, so they can be seen but not
// touched through. Needs at least one spot, as the first is read without a check; the caller tests
// spotCount.
void GameGuideLayer::showSpots() {
    const GameGuideData* data = GameGuideData::getInstance();
    _clipping->setAlphaThreshold(SQUARE_ALPHA_THRESHOLD);
    _holeTagCounter = 1;
    for (int i = 0; i < std::min(data->spotCount, GameGuideData::MAX_GROUP_CELLS); ++i) {
        Sprite* square = Sprite::createWithSpriteFrameName(SQUARE_HOLE);
        Coord c = data->spots[size_t(i)];
        square->setPosition(_boardOrigin + Vec2(float(c.x), float(c.y)) * SQUARE);
        _stencil->addChild(square, 0, _holeTagCounter++);
    }
    Coord first = data->spots[0];
    pointFingerAt(_boardOrigin + Vec2(float(first.x), float(first.y)) * SQUARE);
}

void GameGuideLayer::showGuidePopModeFModes() {
    const Vec2* place = placeOf(guide::POP_PLACES, GameGuideData::getInstance()->id);
    Vec2 at = place ? *place : Vec2{};
    Sprite* highlight = addButtonHighlight(at);
    // Starts at twenty times its size, waits half a second, then closes in on the button within
    // 0.4 seconds, drawing the eye to it.
    highlight->setScale(POP_FROM_SCALE);
    highlight->runAction(Sequence::create(DelayTime::create(POP_WAIT), ScaleTo::create(POP_SHRINK, POP_SCALE)));
    pointFingerAt(at);
}

void GameGuideLayer::showGuidePopShopModeFModes() {
    const Vec2* place = placeOf(guide::POP_SHOP_PLACES, GameGuideData::getInstance()->id);
    // The shop's table leaves out the overlay's offset, so it is added here: id 3 with an offset
    // of {10, 20} gives {256, 479}.
    Vec2 at = _offset + (place ? *place : Vec2{});
    Sprite* highlight = addButtonHighlight(at);
    highlight->setScale(POP_FROM_SCALE);
    highlight->runAction(Sequence::create(DelayTime::create(POP_WAIT), ScaleTo::create(POP_SHRINK, POP_SHOP_SCALE)));
    pointFingerAt(at);
}

void GameGuideLayer::showGuideDailyFight() {
    const GameGuideData* data = GameGuideData::getInstance();
    Vec2 at = _offset + data->pos[0];
    Sprite* highlight = addButtonHighlight(at);
    // The sequence's second mode fades its highlight in, hidden during the wait by the zero
    // opacity. The others shrink theirs into place, to 1.4 for the first mode and to 1 from the
    // third on.
    if (data->modeIndex == 1) {
        highlight->setOpacity(0);
        highlight->runAction(Sequence::create(DelayTime::create(DAILY_WAIT), FadeIn::create(DAILY_FADE)));
    } else {
        highlight->setScale(POP_FROM_SCALE);
        float to = data->modeIndex == 0 ? DAILY_FIRST_SCALE : 1.0f;
        highlight->runAction(Sequence::create(DelayTime::create(DAILY_WAIT), ScaleTo::create(DAILY_SHRINK, to)));
    }
    pointFingerAt(at);
}

// --- the speech panel --------------------------------------------------------

void GameGuideLayer::showText(bool anyTouchHint, float fontSize) {
    if (!_speech || _step < 0 || _step >= GameGuideData::MAX_STEPS) return;
    const GameGuideData* data = GameGuideData::getInstance();
    const std::string& desc = data->descs[size_t(_step)];
    // Returns before touching the panel, so a step without text leaves it just as it was.
    if (desc == GameGuideData::NO_TEXT) return;
    guide::Speech speech;
    speech.text = guide::textOf(desc);
    // Done after the lookup, because the table's keys may hold underscores themselves:
    // "guide_refused" would no longer be found once its gap became a blank.
    GameGuideLayer::replace_all(speech.text, guide::WORD_GAP, " ");
    speech.icon = data->icons[size_t(_step)];
    speech.at = data->pos[size_t(_step)];
    speech.box = data->dimen[size_t(_step)];
    speech.anyTouchHint = anyTouchHint;
    speech.fontSize = fontSize;
    guide::say(_speech, speech, _bossLevel);
}
