// What the special kinds do by themselves: automatic swaps, bubbles taking a
// new colour, bites counting down, the grey phase and the boss's reward
// marks. The creature turn's acts that use them are in creatures.cpp.
#include <algorithm>
#include <cstdio>
#include <string>

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/dispatcher.h"
#include "engine/core/ease.h"
#include "engine/render/label_atlas.h"
#include "engine/core/random.h"
#include "pieces/cell.h"

using namespace engine;

namespace {
constexpr const char* MARK_DIGITS = "ui/UI_WIN_paimingshuzi.png";
constexpr int MARK_DIGIT_WIDTH = 12;
constexpr int MARK_DIGIT_HEIGHT = 14;
constexpr float AUTO_SWAP_TIME = 0.36f;

LabelAtlas* markLabel(int number) {
    return LabelAtlas::create(std::to_string(number), MARK_DIGITS, MARK_DIGIT_WIDTH, MARK_DIGIT_HEIGHT, '0');
}
}  // namespace

void Cell::setBittenByZombie() {
    if (bittenByZombie) return;
    bittenByZombie = true;
    biteLabel = markLabel(biteCountdown);
    biteLabel->setPosition(20, -19);
    decorNode->addChild(biteLabel);
    constexpr float PULSE_TIME = 0.33f;
    constexpr float PULSE_RATE = 2;
    Action* pulse = RepeatForever::create(Sequence::create(EaseIn::create(TintBy::create(PULSE_TIME, -255, 0, 0), PULSE_RATE),
                                                           EaseIn::create(TintBy::create(PULSE_TIME, 255, 0, 0), PULSE_RATE)));
    pulse->setTag(TAG_BITTEN);
    sprite->runAction(pulse);
}

void Cell::autoSwapCell(Cell* other) {
    if (!other || !boardCells) return;
    RefPtr<Cell> self(this), partner(other);
    (*boardCells)[coordKey(other->coord)] = self;
    (*boardCells)[coordKey(coord)] = partner;
    std::swap(coord, other->coord);
    other->autoSwapTo(boardPosition(other->coord));
    autoSwapTo(boardPosition(coord));
    autoSwapOwn = true;
}

void Cell::autoSwapTo(Point2 target) {
    if (autoSwapping) {
        autoSwapCellDone();
        stopAllActionsByTag(TAG_AUTO_SWAP);
    }
    autoSwapping = true;
    RefPtr<Cell> keep(this);
    FiniteTimeAction* travel = MoveTo::create(AUTO_SWAP_TIME, target);
    if (getIsBottle()) {
        travel = Spawn::create(travel, Sequence::create(ScaleTo::create(AUTO_SWAP_TIME / 2, 1.5f),
                                                        ScaleTo::create(AUTO_SWAP_TIME / 2, 1)));
    }
    Action* swap = Sequence::create(travel, CallFunc::create([keep] { keep->autoSwapCellDone(); }));
    swap->setTag(TAG_AUTO_SWAP);
    runAction(swap);
}

void Cell::autoSwapCellDone() {
    setPosition(boardPosition(coord));
    autoSwapping = false;
    // Only the end of the act of a bomb piece, balloon or zombie reports
    // (only their acts owe one), and only the piece whose act it is: the
    // partner of a swap sends nothing, even a bomb piece that a rising
    // balloon passes, so that each act reports exactly once.
    bool own = autoSwapOwn;
    autoSwapOwn = false;
    if (!own || !autoReportOwed) return;
    autoReportOwed = false;
    EventDispatcher::getInstance().dispatchCustomEvent("event_auto_cell_done", this);
}

CellColor Cell::checkAroundColor(MDirection dir) {
    Coord step = directionOffset(dir);
    if (dir == DirNone) return color;
    Cell* first = cellAt(coord + step);
    Cell* second = cellAt(coord + step + step);
    CellColor a = first ? first->color : ColorNone;
    CellColor b = second ? second->color : ColorNone;
    return a == b ? a : ColorNone;
}

CellColor Cell::getRandomColor(const std::vector<CellColor>& avoid) {
    constexpr int BUBBLE_COLOURS = 5;
    std::vector<CellColor> allowed;
    for (int c = ColorYellow; c <= BUBBLE_COLOURS; ++c)
        if (std::find(avoid.begin(), avoid.end(), CellColor(c)) == avoid.end()) allowed.push_back(CellColor(c));
    // With every colour excluded the bubble keeps its own.
    if (allowed.empty()) return color;
    return Random::getInstance().pick(allowed);
}

CellColor Cell::getTransColor() {
    std::vector<CellColor> avoid;
    for (MDirection d : {DirLeft, DirUp, DirRight, DirDown}) avoid.push_back(checkAroundColor(d));
    auto colourOf = [this](Coord offset) {
        Cell* c = cellAt(coord + offset);
        return c ? c->color : ColorNone;
    };
    if (colourOf(Coord::LEFT) != ColorNone && colourOf(Coord::LEFT) == colourOf(Coord::RIGHT))
        avoid.push_back(colourOf(Coord::RIGHT));
    if (colourOf(Coord::DOWN) != ColorNone && colourOf(Coord::DOWN) == colourOf(Coord::UP))
        avoid.push_back(colourOf(Coord::UP));
    return getRandomColor(avoid);
}

void Cell::setGrayState(bool on) {
    grey = on;
    sprite->setShaderState(on ? greyState : normalState);
    if (!on) sharkBites = 0;
}

void Cell::setCellAddForm(const CellAddForm& form) {
    bool first = !addFormSprite;
    addForm = form;
    if (!first) return;
    addFormSprite = Sprite::createWithSpriteFrameName("plusorx.png");
    addFormSprite->setPosition(0, -13);
    if (form.kind == 1) addFormSprite->setRotation(45);
    markNode->addChild(addFormSprite);
    addFormLabel = markLabel(form.number);
    addFormLabel->setPosition(13, -13);
    markNode->addChild(addFormLabel);
}

void Cell::updateAfterMove() {
    // A piece on its way out (crushed, eaten) keeps its kind to the end: a
    // bitten piece crushed before its countdown ran out never turns.
    if (!alive) return;
    if (type == TypeBubble) {
        transformCellColor(getTransColor());
        return;
    }
    if (!bittenByZombie || biteCountdown <= 0) return;
    --biteCountdown;
    if (biteLabel) {
        int shown = biteCountdown;
        LabelAtlas* label = biteLabel;
        label->runAction(Sequence::create(ScaleTo::create(0.33, 2),
                                          CallFunc::create([label, shown] { label->setString(std::to_string(shown)); }),
                                          ScaleTo::create(0.33, 1)));
    }
    if (biteCountdown == 0) {
        if (biteLabel) biteLabel->setVisible(false);
        sprite->stopAllActionsByTag(TAG_BITTEN);
        transformCellType(TypeZombie);
    }
}
