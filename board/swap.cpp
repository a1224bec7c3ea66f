// Touches on the board: selecting a piece, dragging or tapping it onto a
// neighbour, the swap or the refused swap, the swap prop's two pieces, the
// props' targets and the tutorial's counting of board steps.
#include <algorithm>

#include "board/game_layer.h"
#include "model/game_map.h"
#include "model/match_grid.h"
#include "model/rules.h"
#include "model/tile_code.h"
#include "engine/core/dispatcher.h"
#include "engine/core/event.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "tutorial/game_guide_data.h"

using namespace engine;

namespace {

constexpr MEffect EFFECT_REFUSED_SWAP = 27;
constexpr MEffect EFFECT_PROP_SWAP = 29;
constexpr const char* GUIDE_NEXT = "event_guide_next";
constexpr const char* GUIDE_REFUSED = "event_guide_refused";
constexpr const char* GUIDE_MODE_TARGET = "target";
constexpr const char* GUIDE_MODE_MOVE = "move";

}  // namespace

void GameLayer::playEffect(int effect) const { Audio::getInstance()->playEffect(effect); }

// --- the tutorial's side -----------------------------------------------------------

bool GameLayer::isGuiding() const {
    if (_tutorialOver) return false;
    int level = GameMap::getInstance()->getLevel();
    GameGuideData* guide = GameGuideData::getInstance();
    return guide->isGuideLevel(level) && !UserData::getInstance()->isGuideDone(level) && guide->enablesBoardSteps();
}

std::string GameLayer::currentGuideMode() const {
    GameGuideData* guide = GameGuideData::getInstance();
    return guide->multiMode ? guide->getCurMultiModes() : guide->modeName;
}

void GameLayer::advanceGuideStep() {
    if (!isGuiding() || _tutorialStep >= GameGuideData::getInstance()->getBoardStepLimit()) return;
    ++_tutorialStep;
    EventDispatcher::getInstance().dispatchCustomEvent(GUIDE_NEXT, this);
}

bool GameLayer::guideListsSwipe(MDirection dir) const {
    const GameGuideData* guide = GameGuideData::getInstance();
    // Steps beyond the script's groups list nothing.
    if (_tutorialStep < 0 || _tutorialStep >= GameGuideData::MAX_GROUPS) return false;
    int count = std::min(guide->groupCellCount[size_t(_tutorialStep)], GameGuideData::MAX_GROUP_CELLS);
    for (int i = 0; i < count; ++i) {
        GuideCell cell = guide->getGuideCell(_tutorialStep, i);
        if (Coord(cell.x, cell.y) == _selectedCoord && cell.d == int(dir)) return true;
    }
    return false;
}

// --- selection -------------------------------------------------------------------------

void GameLayer::selectPiece(Cell* cell, Coord c) {
    _selectFrame->setPosition(midRect(getSquareRect(c)));
    _selectFrame->setVisible(true);
    cell->setSelected(true);
    _selectedCell = cell;
    _selectedCoord = c;
}

void GameLayer::clearSelection() {
    _selectedCell = nullptr;
    _selectFrame->setVisible(false);
}

Cell* GameLayer::liveSelection() const {
    // A selected piece that left its square some other way (eaten, blown
    // away while the board was idle) is no selection any more.
    return _selectedCell && getCell(_selectedCoord) == _selectedCell ? _selectedCell : nullptr;
}

// --- touches -------------------------------------------------------------------------------

Coord GameLayer::squareAt(Point2 at) const {
    for (int x = 0; x < board::COLUMNS; ++x)
        for (int y = 0; y < _effectiveRows; ++y)
            if (getSquareRect({x, y}).containsPoint(at)) return {x, y};
    return {NO_SQUARE, NO_SQUARE};
}

bool GameLayer::onTouchBegan(Touch* touch, Event*) {
    // A touch that starts while the last one has not ended is swallowed.
    if (_dragConsumed || !_touchReleased) return true;
    if (!_touchEnabled || _gameOver) return false;

    if (isGuiding() && _tutorialStep < GameGuideData::getInstance()->getBoardStepLimit() &&
        currentGuideMode() == GUIDE_MODE_TARGET) {
        ++_tutorialStep;
        EventDispatcher::getInstance().dispatchCustomEvent(GUIDE_NEXT, this);
        return true;
    }

    Point2 at = convertToNodeSpace(touch->getLocation());
    Coord square = squareAt(at);
    if (square.x == NO_SQUARE) return false;

    // A touch the board does not claim never reports its end here, so the
    // board must not wait for that end: "released" is cleared only for
    // touches it claims.
    if (underTap(square)) return false;
    bool hammer = _hammerMode;
    if (liveSelection() && square == _selectedCoord && !hammer) {
        _touchReleased = false;
        return true;
    }
    CoordType code = GameMap::getInstance()->getTileMapValue(square.x, square.y);
    if (!hammer && (code == tile::STONE || inZacHome(square))) return false;
    _touchReleased = false;

    Cell* previous = liveSelection();
    Coord previousCoord = _selectedCoord;
    if (previous) previous->setSelected(false);

    Cell* cell = getCell(square);
    if (!cell || cell->isSeletcted() || !cell->isAlive()) return true;
    selectPiece(cell, square);
    _touchStart = at;

    rules::ArmedProps armed{_hammerMode, _refreshMode, _convertMode};
    if (rules::propTargetFor(armed, cell->getCellForm()) != rules::PropTarget::None) {
        usePropOn(cell);
        return true;
    }
    if (cell->getCellType() == TypeIce) {
        // Ice is never selected: the selection goes back where it was.
        if (previous) selectPiece(previous, previousCoord);
        else clearSelection();
        return true;
    }
    if (_swapMode) {
        if (previous) useSwapProp(cell, previous);
        return true;
    }
    if (previous) {
        previous->setSelected(false);
        MDirection towardPrevious = rules::directionTo(square, previousCoord);
        if (towardPrevious != DirNone && trySwap(towardPrevious)) advanceGuideStep();
    }
    return true;
}

void GameLayer::useSwapProp(Cell* touched, Cell* selected) {
    if (selected->getCellType() == TypeKey || touched->getCellType() == TypeKey) {
        touched->setSelected(false);
        selected->setSelected(false);
        clearSelection();
        return;
    }
    swapTwoCell(touched, selected, 0);
    setTouchEnable(false);
    _swapMode = false;
    playEffect(EFFECT_PROP_SWAP);
    EventDispatcher::getInstance().dispatchCustomEvent("event_prop_use_swap", this);
    advanceGuideStep();
}

void GameLayer::swipeSwapProp(MDirection dir) {
    Cell* selected = liveSelection();
    if (!selected) return;
    // The square swiped toward must be one a touch could pick for the prop.
    Coord to = _selectedCoord + directionOffset(dir);
    if (!board::isOnBoard(to) || to.y >= _effectiveRows || underTap(to) || inZacHome(to) ||
        GameMap::getInstance()->getTileMapValue(to.x, to.y) == tile::STONE)
        return;
    Cell* touched = getCell(to);
    if (!touched || !touched->isAlive() || touched->getCellType() == TypeIce) return;
    useSwapProp(touched, selected);
}

void GameLayer::onTouchMoved(Touch* touch, Event*) {
    if (_dragConsumed || !_touchEnabled) return;
    Point2 drag = convertToNodeSpace(touch->getLocation()) - _touchStart;
    if (int(drag.length()) <= DRAG_THRESHOLD) return;
    _dragConsumed = true;
    MDirection dir = getDirectionForPos(drag);
    if (_swapMode) {
        swipeSwapProp(dir);
        return;
    }
    if (isGuiding() && currentGuideMode() == GUIDE_MODE_MOVE &&
        _tutorialStep < GameGuideData::getInstance()->getBoardStepLimit()) {
        // The tutorial allows only the swipe its current step shows; the
        // overlay answers any other.
        if (!guideListsSwipe(dir)) {
            EventDispatcher::getInstance().dispatchCustomEvent(GUIDE_REFUSED, this);
            return;
        }
        move(dir);
        advanceGuideStep();
        return;
    }
    move(dir);
}

void GameLayer::onTouchEnded(Touch*, Event*) {
    _touchReleased = true;
    _dragConsumed = false;
}

MDirection GameLayer::getDirectionForPos(Point2 delta) const { return rules::dragDirection(delta); }

Cell* GameLayer::getCellFromDirection(MDirection dir) const {
    return getCell(_selectedCoord + directionOffset(dir));
}

bool GameLayer::underTap(Coord c) const {
    if (!_hasTaps) return false;
    for (int y = c.y; y < _effectiveRows; ++y) {
        Tap* tap = getTap({c.x, y});
        if (tap && tap->getTapState()) return true;
    }
    return false;
}

// --- swapping -----------------------------------------------------------------------------------

void GameLayer::move(MDirection dir) { trySwap(dir); }

bool GameLayer::trySwap(MDirection dir) {
    Cell* neighbour = getCellFromDirection(dir);
    Cell* selected = liveSelection();
    if (!neighbour || !neighbour->isAlive() || !selected) return false;
    _touchReleased = true;

    Coord there = neighbour->getCoord();
    rules::SwapCase swap{selected->getCellForm(), neighbour->getCellForm()};
    swap.neighbourBlocked = dir == DirNone || inZacHome(there) || underTap(there);

    // The groups and the special a swap earns are kept only once it is made:
    // a refused swap must leave nothing waiting on the board.
    match::Grid grid = matchGrid();
    match::Cross onSelected = match::checkCross(grid, _selectedCoord, there);
    match::Cross onNeighbour = match::checkCross(grid, there, _selectedCoord);
    swap.neighbourLines = onSelected.line;
    swap.selectedLines = onNeighbour.line;
    rules::SwapVerdict verdict = rules::swapVerdict(swap);
    switch (verdict) {
        case rules::SwapVerdict::Ignore: return false;
        case rules::SwapVerdict::Refuse: refuseSwap(selected, neighbour, dir); return false;
        case rules::SwapVerdict::ExchangeSpecials: break;
        case rules::SwapVerdict::ExchangeBomb: cleanHint(); break;
        case rules::SwapVerdict::ExchangeLine:
            takeCross(onSelected, true);
            takeCross(onNeighbour, false);
            cleanHint();
            break;
    }
    setTouchEnable(false);
    swapTwoCell(neighbour, selected, 1);
    return true;
}

void GameLayer::refuseSwap(Cell* selected, Cell* neighbour, MDirection dir) {
    selected->moveAndBack(dir);
    neighbour->moveAndBack(oppositeDirection(dir));
    clearSelection();
    playEffect(EFFECT_REFUSED_SWAP);
}

void GameLayer::swapTwoCell(Cell* a, Cell* b, int mode) {
    RefPtr<Cell> keepA(a), keepB(b);
    Coord ca = a->getCoord(), cb = b->getCoord();
    _cells[coordKey(ca)] = b;
    _cells[coordKey(cb)] = a;
    a->setCoord(cb);
    b->setCoord(ca);
    if (mode != 1) {
        a->swapWithAntherCell();
        b->swapWithAntherCell();
        return;
    }
    // Exactly one of the two reports the landing: the selected one only
    // deselects itself. A selection whose look a prop took away is given
    // back first (ice can never be selected), so that a swap never reports
    // twice or not at all.
    Cell* lander = !b->isSeletcted() && a->isSeletcted() ? a : b;
    if (!lander->isSeletcted()) lander->setSelected(true);
    if (!lander->isSeletcted()) {
        lander = lander == b ? a : b;
        lander->setSelected(true);
    }
    Cell* reporter = lander == b ? a : b;
    if (reporter->isSeletcted()) reporter->setSelected(false);
    lander->move();
    reporter->move();
}
