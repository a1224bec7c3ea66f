// Falling and refilling: after a wave of crushes pieces fall into the gaps,
// slide past obstacles, new pieces enter at the top, keys leave at their
// exits and balloons escape at the top, tick by tick until nothing moves.
#include "board/game_layer.h"
#include "model/game_map.h"
#include "model/refill.h"
#include "model/tile_code.h"
#include "engine/core/random.h"

namespace {

constexpr float FALL_TICK = 0.12f;
// From the end of a wave to its first fall tick.
constexpr float FALL_START_DELAY = 0.2f;
constexpr const char* FALL_KEY = "fall_tick";

// Whether new pieces reach square `c` through the portal whose exit stands
// right above it, its entrance being out of reach of any falling piece.
bool fedThroughPortal(const GameMap& map, Coord c, int top) {
    CoordType above = map.getTileMapValue(c.x, c.y + 1);
    if (!tile::isPortal(above) || tile::isPortalEntrance(above)) return false;
    Coord entrance(map.getCoordByValue(above - 1));
    if (map.getTileMapValue(entrance.x, entrance.y) != above - 1) return false;  // no entrance: a lone exit
    return refill::isStarvedPortalOutlet(above, entrance.y == top,
                                         map.getTileMapValue(entrance.x, entrance.y + 1));
}

}  // namespace

void GameLayer::delayToFall(float) {
    // Deliberate: a wave's pieces are counted at its own scoring and again
    // at the next one (with the combo count of that moment).
    _scorePieces += _crushedCount;
    updateScore();
    cleanHint();
    _scorePieces += _crushedCount;
    _crushedCount = 0;
    _crushDoneCount = 0;
    _crushInProgress = false;
    scheduleOnce(
        [this](float) {
            _extraPassDone = false;
            fall();
        },
        FALL_START_DELAY, FALL_KEY);
}

void GameLayer::fall() {
    setTouchEnable(false);
    _movesThisTick = 0;
    GameMap* map = GameMap::getInstance();
    int top = _effectiveRows - 1;
    for (int y = 0; y < _effectiveRows; ++y) {
        for (int x = 0; x < board::COLUMNS; ++x) {
            Coord c(x, y);
            // A refill follows a piece that leaves a square new pieces enter.
            bool fedLikeTheTop = y == top || fedThroughPortal(*map, c, top);
            bool refillFollows = fedLikeTheTop || refill::feedsSquareBelow(map->getTileMapValue(x, y + 1));
            Cell* cell = getCell(c);
            if (!cell) {
                if (refill::isSpawnSquare(map->getTileMapValue(x, y), map->getTileMapValue(x, y + 1), fedLikeTheTop)) {
                    addNewRandCell(c);
                    ++_movesThisTick;
                }
                continue;
            }
            if (!cell->isAlive() || !cell->isMovable() || cell->getToDelete()) continue;
            engine::RefPtr<Cell> keep(cell);
            if (cell->getCellType() == TypeKey) {
                CoordType below = map->hasExtraRows() ? map->getExtraBottomValue(x) : map->getTileMapValue(x, 0);
                if (refill::isKeyExit(y, map->hasExtraRows(), below)) {
                    _cells.erase(coordKey(c));
                    cell->crush();
                    ++_crushedCount;
                    continue;
                }
            }
            if (cell->getCellType() == TypeBalloon && y == top) {
                _cells.erase(coordKey(c));
                cell->crush();
                cell->setBalloonCrushInTop(true);
                ++_crushedCount;
                continue;
            }
            if (cell->moveDownEnable()) {
                if (refillFollows) ++_movesThisTick;
                if (cell->moveDown()) ++_movesThisTick;
                continue;
            }
            if (!cell->checkRightOrLeftBottom()) {
                cell->actionDone();
                continue;
            }
            if (!cell->checkRightAndLeftWall()) {
                // Open sides: a piece slides only under a blocked column, and
                // only into a square whose own column above is blocked too, so
                // that it never takes a square a straight fall would fill.
                if (!cell->checkUpCell(c)) {
                    cell->actionDone();
                } else if (cell->isLeftBottomFree() && cell->checkUpCell(c + Coord::LEFT_DOWN)) {
                    cell->moveLeftOrRightBottom(DirLeft);
                } else if (cell->isRightBottomFree() && cell->checkUpCell(c + Coord::RIGHT_DOWN)) {
                    cell->moveLeftOrRightBottom(DirRight);
                } else {
                    cell->actionDone();
                }
                continue;
            }
            MDirection side = DirNone;
            bool leftFree = cell->isLeftBottomFree(), rightFree = cell->isRightBottomFree();
            bool leftWall = cell->checkLeftWall(), rightWall = cell->checkRightWall();
            if (leftFree && rightFree && leftWall && rightWall) side = cell->getDircById();
            else if (leftFree && leftWall) side = DirLeft;
            else if (rightFree && rightWall) side = DirRight;
            if (side == DirNone) continue;
            if (refillFollows) ++_movesThisTick;
            cell->moveLeftOrRightBottom(side);
        }
    }
    if (_movesThisTick > 0) {
        scheduleOnce([this](float) { fall(); }, FALL_TICK, FALL_KEY);
    } else if (!_extraPassDone) {
        _extraPassDone = true;
        fall();
    } else {
        checkAllCellActDone();
    }
}

void GameLayer::addNewRandCell(Coord c) {
    Cell* cell = makePiece(getNewRandCellForm(), c, board::squareCentre(c + Coord::UP));
    if (!cell) return;
    cell->setAutoCreateState();
    if (_greyFlag) cell->setGrayState(true);
    _boardNode->addChild(cell);
    _cells[coordKey(c)] = cell;
}

CellForm GameLayer::getNewRandCellForm() {
    GameMap* map = GameMap::getInstance();
    refill::Rules rules{map->getNumberOfColours(), map->getKeyTarget(), _stepsLeft};
    refill::Counters counters{_keysSpawned, _keysOnBoard, _lastNewColor};
    CellForm form = refill::chooseForm(rules, counters, engine::Random::getInstance());
    _keysSpawned = counters.keysSpawned;
    _keysOnBoard = counters.keysOnBoard;
    _lastNewColor = counters.lastNewColor;
    return form;
}

bool GameLayer::isFallPending() const { return isScheduled(FALL_KEY); }

bool GameLayer::isFalling() const { return _crushedCount > _crushDoneCount || isFallPending(); }

void GameLayer::onEventFallStart(engine::EventCustom*) {}
