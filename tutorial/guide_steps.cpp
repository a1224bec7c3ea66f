// What each step of a tutorial shows: holes cut in the veil over board
// squares or a button, the finger showing the move, and the speech panel.
#include <array>
#include <cstddef>

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/ease.h"
#include "engine/render/label.h"
#include "tutorial/game_guide_data.h"
#include "tutorial/game_guide_layer.h"
#include "tutorial/guide_places.h"

using namespace engine;
using guide::placeOf;

namespace {

// The squares, the buttons and the clock are cut with different sprite frames. Squares and buttons
// share one clipping node, so each path sets its own alpha threshold before it adds its holes.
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
constexpr Vec2 FINGER_FROM_BUTTON{50, -50};

// A timed level's clock and message.
constexpr Vec2 CLOCK_AT{430, 750};
constexpr const char* MESSAGE_FONT = "Marker Felt";
constexpr float TIME_MESSAGE_SIZE = 30;
constexpr Vec2 TIME_MESSAGE_AT{240, 400};
constexpr Size TIME_MESSAGE_BOX{400, 120};
constexpr Vec2 TIME_FINGER_AT{340, 610};
constexpr float TIME_FINGER_ROTATION = 45;
constexpr Vec2 TIME_BOB{30, 30};

// "target" highlights by id.
constexpr int TARGET_CORNER_ID = 19;
constexpr Vec2 TARGET_CORNER_AT{440, 760};
constexpr float TARGET_CORNER_SCALE = 1.2f;
constexpr int TARGET_GATE_ID = 10007;
constexpr Vec2 TARGET_GATE_AT{250, 280};
constexpr Vec2 TARGET_TASKS_AT{240, 750};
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

// The speech panel.
constexpr const char* SPEECH_PANEL = "Image_xiaobg";
constexpr const char* ANY_TOUCH_HINT = "Image_renyijianzi";
constexpr const char* GULL = "Image_niao";
constexpr const char* SPEAKER = "Image_renyu2";
constexpr const char* BOSS_SPEAKER = "UI_TJL_boshi.png";
constexpr const char* BOSS_SPEAKER_NAME = "guide_boss_speaker";
constexpr float SPEECH_FADE = 0.5f;
constexpr int TEXT_TAG = 3600;
constexpr int ICON_TAG = 3700;
constexpr int TEXT_Z = 100;
constexpr Color4B TEXT_COLOUR{255, 255, 255, 255};
constexpr const char* WORD_GAP = "_";
// Inline icons of the first step's text, k font sizes in from the box's left.
constexpr int FIRST_GUIDE = 1;
constexpr const char* FIRST_GUIDE_ICON = "star_green.png";
constexpr int ZAC_GUIDES[] = {14, 15};
constexpr const char* ZAC_ICON = "zac_cell.png";

// Two opposite moves of half a second each add up to no movement, so repeating the pair forever
// never drifts the finger away from its place.
FiniteTimeAction* bob(Vec2 by) {
    return Sequence::create(MoveBy::create(BOB_TIME, by), MoveBy::create(BOB_TIME, -by));
}

}  // namespace

// Does nothing once the overlay is closed. The finger is made visible before the step is drawn,
// because an earlier "target" step may have hidden it and the step drawn now may hide it again.
void GameGuideLayer::showGuide() {
    if (_closed) return;
    const GameGuideData* data = GameGuideData::getInstance();
    _shown = true;
    _finger->setVisible(true);
    // The first flag set wins, in this order, so a record with several flags is shown by the
    // earliest one.
    if (data->moveMode) showGuideMoveMode();
    else if (data->propMode) showGuidePropMode();
    else if (data->timeMode) showGuideTimeMode();
    else if (data->multiMode) showMultiMode();
}

// --- board squares -----------------------------------------------------------

void GameGuideLayer::showGuideMoveMode() {
    const GameGuideData* data = GameGuideData::getInstance();
    // In a prop tutorial step 0 is the prop's button, so the board groups lag one behind: step 1
    // shows group 0.
    int group = data->propMode ? _step - 1 : _step;
    // A prop group with fewer than two squares has nothing to swipe between, so it is shown as a
    // tap. The range test must come before the read of the count.
    bool singleTap = data->propMode && group >= 0 && group < GameGuideData::MAX_GROUPS &&
                     data->groupCellCount[size_t(group)] < 2;
    showBoardSquares(group, singleTap);
}

// Inside a sequence the step is the group number itself, with no shift for a prop button, and the
// step may also speak.
void GameGuideLayer::showGuideMoveModeFModes() {
    showBoardSquares(_step, false);
    showText(false, 20);
}

// Every listed square gets a hole, but only squares with a direction, or all of them for a tap, go
// into the touch holes. The rest are cut straight into the stencil: the player sees them, while
// the overlay still claims touches there.
void GameGuideLayer::showBoardSquares(int group, bool singleTap) {
    const GameGuideData* data = GameGuideData::getInstance();
    _clipping->setAlphaThreshold(SQUARE_ALPHA_THRESHOLD);
    _holeTagCounter = 1;
    Vec2 start, end;
    // A group outside the table counts as empty, and a count above the limit is cut down to it, so
    // no cell past the limit is read.
    int count = group >= 0 && group < GameGuideData::MAX_GROUPS
                    ? std::min(data->groupCellCount[size_t(group)], GameGuideData::MAX_GROUP_CELLS)
                    : 0;
    int touchTag = 1;
    for (int i = 0; i < count; ++i) {
        GuideCell cell = data->getGuideCell(group, i);
        Sprite* square = Sprite::createWithSpriteFrameName(SQUARE_HOLE);
        // With the default origin, cell (3, 4) lands at 32 + 3 * 52 = 188 across and 167 + 4 * 52
        // = 375 up.
        Vec2 at = _boardOrigin + Vec2(float(cell.x), float(cell.y)) * SQUARE;
        square->setPosition(at);
        // The first touch square gives the start of the swipe and each later one overwrites its
        // end, so the order of the cells in the record sets the way the finger moves.
        if (cell.d != DirNone || singleTap) {
            (touchTag == 1 ? start : end) = at + FINGER_FROM_SQUARE;
            _touchHoles->addChild(square, 0, touchTag++);
        } else {
            _stencil->addChild(square, 0, _holeTagCounter++);
        }
    }
    // For a swipe from the square at (188, 375) the finger starts at (264.8, 336.6).
    _finger->setPosition(start);
    _finger->setRotation(SWIPE_ROTATION);
    if (singleTap) {
        _finger->runAction(RepeatForever::create(bob(TAP_BOB)));
        return;
    }
    // One cycle lasts 2.1 seconds. The instant tilt of 20 degrees is eased back by the same amount
    // and both moves go to absolute points, so nothing drifts over the repeats. The finger fades
    // out before it travels back, which keeps the return from looking like a second swipe.
    _finger->runAction(RepeatForever::create(Sequence::create(
        RotateBy::create(0, SWIPE_TILT), FadeIn::create(SWIPE_APPEAR),
        EaseOut::create(RotateBy::create(SWIPE_APPEAR, -SWIPE_TILT), SWIPE_TILT_EASE), DelayTime::create(SWIPE_HOLD),
        EaseOut::create(MoveTo::create(SWIPE_TIME, end), SWIPE_EASE), FadeOut::create(SWIPE_VANISH),
        MoveTo::create(SWIPE_RETURN, start), DelayTime::create(SWIPE_REST))));
}

// --- buttons -----------------------------------------------------------------

Sprite* GameGuideLayer::addButtonHighlight(Point2 at) {
    _clipping->setAlphaThreshold(BUTTON_ALPHA_THRESHOLD);
    _content->runAction(FadeIn::create(HIGHLIGHT_FADE));
    _clipping->runAction(FadeIn::create(HIGHLIGHT_FADE));
    Sprite* highlight = Sprite::createWithSpriteFrameName(BUTTON_HOLE);
    highlight->setPosition(at);
    // As a touch hole it lets the press reach the button below. The sprite is returned so that
    // each kind of step can set its own scale or entrance.
    _touchHoles->addChild(highlight, 0, 1);
    return highlight;
}

// Always turns the finger on, so a step that wants it hidden must hide it after this call.
void GameGuideLayer::pointFingerAt(Point2 hole) {
    _finger->setVisible(true);
    _finger->setPosition(hole + FINGER_FROM_BUTTON);
    _finger->setRotation(BUTTON_FINGER_ROTATION);
    _finger->runAction(RepeatForever::create(bob(TAP_BOB)));
}

void GameGuideLayer::showGuidePropMode() {
    // Step 0 points at the prop's button; from step 1 on the squares for using it are shown.
    if (_step >= 1) {
        showGuideMoveMode();
        return;
    }
    // Numbers count from 1: prop 3 is at (323.65, 59.65), with the finger at (373.65, 9.65). A
    // number outside 1 to 5 gives null and falls back to the default point.
    const Vec2* place = placeOf(guide::PROP_BUTTONS, GameGuideData::getInstance()->propNumber);
    Vec2 at = place ? *place : Vec2{};
    addButtonHighlight(at)->setScale(1.0f);
    pointFingerAt(at);
}

void GameGuideLayer::showGuideTimeMode() {
    Sprite* clock = Sprite::createWithSpriteFrameName(CLOCK_HOLE);
    clock->setPosition(CLOCK_AT);
    _touchHoles->addChild(clock);
    Label* message = Label::createWithSystemFont(GameGuideData::getInstance()->desc, MESSAGE_FONT,
                                                 TIME_MESSAGE_SIZE, TIME_MESSAGE_BOX, TextHAlignment::LEFT,
                                                 TextVAlignment::CENTER);
    message->setPosition(TIME_MESSAGE_AT);
    // The message is a child of the overlay itself, not of the stencil, so it is drawn as text and
    // cuts no hole.
    addChild(message);
    _finger->setPosition(TIME_FINGER_AT);
    _finger->setRotation(TIME_FINGER_ROTATION);
    _finger->runAction(RepeatForever::create(bob(TIME_BOB)));
}

// --- sequences ---------------------------------------------------------------

void GameGuideLayer::showMultiMode() {
    // Each branch has the record read its part first, and only then shows it, because the show
    // methods take their cells, ids, places and texts from that same record. A mode not listed
    // here draws nothing.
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
    int id = GameGuideData::getInstance()->id;
    _finger->setVisible(false);
    Vec2 at = TARGET_TASKS_AT;
    // The two special ids are tested before the boss level, so they keep their places there too.
    if (id == TARGET_CORNER_ID) at = TARGET_CORNER_AT;
    else if (id == TARGET_GATE_ID) at = TARGET_GATE_AT;
    else if (_bossLevel) at = TARGET_OFF_SCREEN;
    Sprite* highlight = addButtonHighlight(at);
    if (id == TARGET_CORNER_ID) highlight->setScale(TARGET_CORNER_SCALE);
    pointFingerAt(at);
    // Must follow pointFingerAt, which has just made the finger visible; only the gate step keeps
    // it.
    _finger->setVisible(id == TARGET_GATE_ID);
    showText(true, 20);
}

void GameGuideLayer::showGuidePopModeFModes() {
    const Vec2* place = placeOf(guide::POP_PLACES, GameGuideData::getInstance()->id);
    Vec2 at = place ? *place : Vec2{};
    Sprite* highlight = addButtonHighlight(at);
    // The hole starts at 20 times its size, waits half a second, as long as the veil's fade, then
    // closes on the button in 0.4 seconds to draw the eye there.
    highlight->setScale(POP_FROM_SCALE);
    highlight->runAction(Sequence::create(DelayTime::create(POP_WAIT), ScaleTo::create(POP_SHRINK, POP_SCALE)));
    pointFingerAt(at);
}

void GameGuideLayer::showGuidePopShopModeFModes() {
    const Vec2* place = placeOf(guide::POP_SHOP_PLACES, GameGuideData::getInstance()->id);
    // Shop places are relative, so the overlay's offset is added, unlike those of the entry popup.
    // Id 3 gives the offset plus (246, 459).
    Vec2 at = _offset + (place ? *place : Vec2{});
    Sprite* highlight = addButtonHighlight(at);
    highlight->setScale(POP_FROM_SCALE);
    highlight->runAction(Sequence::create(DelayTime::create(POP_WAIT), ScaleTo::create(POP_SHRINK, POP_SHOP_SCALE)));
    pointFingerAt(at);
}

void GameGuideLayer::showGuideDailyFight() {
    const GameGuideData* data = GameGuideData::getInstance();
    // The first place in the record is used whatever the step is.
    Vec2 at = _offset + data->pos[0];
    Sprite* highlight = addButtonHighlight(at);
    // The second mode of the sequence fades its hole in at full size, starting from opacity 0 so
    // that it does not show during the wait. The others shrink onto the button, the first to 1.4
    // and later ones to 1.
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
    // The step is checked here because it indexes the texts, places and box sizes below.
    if (!guide::speaks(_guideId, _bossLevel) || !_speech || _step < 0 || _step >= GameGuideData::MAX_STEPS) return;
    const GameGuideData* data = GameGuideData::getInstance();
    // A copy, because replace_all takes its string by non-const reference and the record's own
    // text should keep its word gaps.
    std::string text = data->descs[size_t(_step)];
    if (text == GameGuideData::NO_TEXT) return;

    _speech->setVisible(true);
    Widget* panel = findWidget(_speech, SPEECH_PANEL);
    if (panel) panel->setVisible(true);
    if (Widget* hint = findWidget(_speech, ANY_TOUCH_HINT)) hint->setVisible(anyTouchHint);
    if (Widget* gull = findWidget(_speech, GULL)) gull->setVisible(false);
    Widget* speaker = findWidget(_speech, SPEAKER);
    if (_bossLevel && speaker && panel && panel->getParent()) {
        speaker->setVisible(false);
        Node* parent = panel->getParent();
        // The panel outlives a step, so the lookup by name keeps later steps from stacking a
        // second boss picture on the first.
        if (!parent->getChildByName(BOSS_SPEAKER_NAME)) {
            Sprite* boss = Sprite::createWithSpriteFrameName(BOSS_SPEAKER);
            boss->setName(BOSS_SPEAKER_NAME);
            boss->setPosition(speaker->getPosition());
            parent->addChild(boss, speaker->getLocalZOrder());
        }
    }
    // The fade-out of zero length drops the panel to transparent at once, so each new text fades
    // in from nothing.
    _speech->runAction(Sequence::create(FadeOut::create(0), FadeIn::create(SPEECH_FADE)));
    // The last step's text and icon go first, or the new ones would be drawn over them under the
    // same tags.
    _speech->removeChildByTag(TEXT_TAG);
    _speech->removeChildByTag(ICON_TAG);

    Vec2 at = data->pos[size_t(_step)];
    Size box = data->dimen[size_t(_step)];
    Label* label = Label::createWithSystemFont(replace_all(text, WORD_GAP, " "), MESSAGE_FONT, fontSize, box,
                                               TextHAlignment::LEFT, TextVAlignment::TOP);
    label->setTextColor(TEXT_COLOUR);
    label->setPosition(at);
    _speech->addChild(label, TEXT_Z, TEXT_TAG);

    const char* icon = nullptr;
    int k = 0;
    // Only the opening step has an icon, and its column depends on the mode: 5 font sizes in for
    // the first, 6 for the second.
    if (_step == 0 && _guideId == FIRST_GUIDE && data->modeIndex <= 1) {
        icon = FIRST_GUIDE_ICON;
        k = data->modeIndex == 0 ? 5 : 6;
    }
    for (int id : ZAC_GUIDES)
        if (_step == 0 && _guideId == id && data->modeIndex == 1) {
            icon = ZAC_ICON;
            k = 6;
        }
    if (!icon) return;
    Sprite* picture = Sprite::createWithSpriteFrameName(icon);
    // The place is the box's centre. With a box 400 wide, font size 20 and k = 5, the icon sits at
    // -200 + 100 = 100 left of it, level with the box's top edge.
    picture->setPosition(at + Vec2(-box.width / 2 + float(k) * fontSize, box.height / 2));
    _speech->addChild(picture, TEXT_Z, ICON_TAG);
}
