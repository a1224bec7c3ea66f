#include "pieces/bomber.h"

#include "model/game_map.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/random.h"

using namespace engine;

namespace {
// A top-row square is a drawn board square: from 1 to 999, or above the
// entry point (a gift code).
constexpr CoordType LAST_PLAIN_CODE = 999;
constexpr CoordType FIRST_GIFT_CODE = 10001;
}  // namespace

Bomber* Bomber::create() {
    auto* bomber = new Bomber();
    return finishCreate(bomber, bomber->init());
}

bool Bomber::init() {
    if (!Node::init()) return false;
    _picture = Sprite::createWithSpriteFrameName(PICTURE);
    _picture->setAnchorPoint({0.5f, 0});
    addChild(_picture);
    setCascadeOpacityEnabled(true);
    GameMap* map = GameMap::getInstance();
    int top = map->getEffectiveRows() - 1;
    for (int x = 0; x < int(_topRow.size()); ++x) _topRow[size_t(x)] = map->getTileMapValue(x, top);
    setPosition(BASE_X, BASE_Y);
    nextPos(0);
    return true;
}

bool Bomber::isStandableCode(CoordType code) {
    return (code >= 1 && code <= LAST_PLAIN_CODE) || code >= FIRST_GIFT_CODE;
}

bool Bomber::isStandable(int column) const {
    return column >= 0 && column < int(_topRow.size()) && isStandableCode(_topRow[size_t(column)]);
}

std::vector<int> Bomber::standableColumns(const std::array<CoordType, 9>& topRow, int current, int avoid) {
    std::vector<int> columns;
    for (int x = 0; x < int(topRow.size()); ++x)
        if (isStandableCode(topRow[size_t(x)]) && x != current && x != avoid) columns.push_back(x);
    return columns;
}

int Bomber::getStandEnablePos(int avoid) const {
    // Drawing until a column fits, as a player sees it: any fitting column
    // equally likely. A top row of fewer than three board squares has no
    // column that differs from both; the bomber then may take the avoided
    // column, and with nowhere else to go it stays.
    std::vector<int> columns = standableColumns(_topRow, _column, avoid);
    if (columns.empty()) columns = standableColumns(_topRow, _column, NO_COLUMN);
    if (columns.empty()) return _column;
    return columns[size_t(Random::getInstance().lrand48() % long(columns.size()))];
}

void Bomber::to(int column) {
    if (!isStandable(column)) return;
    _column = NO_COLUMN;
    jump(column);
}

void Bomber::jump(int column) {
    _picture->setFlippedX(column > MIRROR_AFTER);
    Point2 target(BASE_X + board::SQUARE_SIZE * float(column), BASE_Y);
    runAction(Sequence::create(JumpTo::create(JUMP_TIME, target, JUMP_HEIGHT, JUMP_HOPS),
                               CallFunc::create([this, column] { jumpDone(column); })));
}

void Bomber::jumpDone(int column) { _column = column; }

int Bomber::nextPos(int avoid) {
    int column = getStandEnablePos(avoid);
    to(column);
    return column;
}
