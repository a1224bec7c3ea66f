// Hints and reshuffles: at rest the board looks for a move; with one it
// schedules a hint that wiggles three pieces, with none (and no colour
// bomb) it reshuffles the pieces in pairs and settles again. The same
// search tells the autoplayer which moves a player has.
#include <algorithm>

#include "board/game_layer.h"
#include "model/task_item.h"
#include "model/game_map.h"
#include "model/hint_rules.h"
#include "model/rules.h"
#include "model/tile_code.h"
#include "engine/core/dispatcher.h"
#include "engine/core/event.h"
#include "engine/harness/harness.h"
#include "engine/core/random.h"
#include "engine/app/message_box.h"
#include "engine/core/log.h"
#include "profile/user_data.h"
#include "shell/res_string.h"

using engine::EventDispatcher;

namespace {

// Schedule key of the pending reshuffle. delyToReFresh takes it off once it may act, and
// isAcceptingTouches reads a schedule under this key as a board still busy.
constexpr const char* REFRESH_KEY = "dely_to_refresh";
// Names the timer that ends the lock. It has a key so that a reshuffle which finishes early can
// cancel it; a leftover timer would unlock a later reshuffle too soon.
constexpr const char* REFRESH_LOCK_KEY = "refresh_lock";
// A reshuffle holds off another one this long.
constexpr float REFRESH_LOCK = 1.0f;

}  // namespace

// Takes a snapshot of codes, home squares and piece forms, so that the search works on plain data.
// A square without a piece keeps its piece field empty, which the searches test before they read a
// form.
hint::Grid GameLayer::hintGrid() const {
    hint::Grid grid(_effectiveRows);
    GameMap* map = GameMap::getInstance();
    for (int x = 0; x < board::COLUMNS; ++x) {
        for (int y = 0; y < _effectiveRows; ++y) {
            Coord c(x, y);
            hint::Square& square = grid.set(c);
            square.code = map->getTileMapValue(x, y);
            square.inZacHome = inZacHome(c);
            if (Cell* cell = getCell(c)) square.piece = cell->getCellForm();
        }
    }
    return grid;
}

hint::MoveGoals GameLayer::moveGoals() const {
    hint::MoveGoals goals;
    GameMap* map = GameMap::getInstance();
    goals.sinkingBombs = map->isBombMode();
    for (int i = 0; i < map->getTaskCount(); ++i) {
        int item = map->getTask(i).first;
        // Colour tasks become bits counted from 1: the item FIRST_COLOUR + 2 sets bit 3, which is
        // the value 8. Items outside the colour range would shift by a meaningless amount, so they
        // are kept out here.
        if (item >= task_item::FIRST_COLOUR && item < task_item::FIRST_COLOUR + GameMap::MAX_COLOURS)
            goals.taskColors |= 1u << unsigned(item - task_item::FIRST_COLOUR + 1);
        goals.specialTask = goals.specialTask || item == task_item::SPECIAL;
    }
    // Squares are stored column by column with a stride of board::ROWS, even when fewer rows are
    // in play, so a reader must index with the same formula.
    for (int x = 0; x < board::COLUMNS; ++x)
        for (int y = 0; y < _effectiveRows; ++y) goals.besideBoss[size_t(x * board::ROWS + y)] = checkBeSideBoss({x, y});
    return goals;
}

// --- the possibility check ---------------------------------------------------------

bool GameLayer::checkCrushEnable() {
    // The old hint is stopped first, since its pieces come from the move list that is rebuilt
    // here.
    cleanHint();
    _possibleMoves.clear();
    _colorBombCount = checkCellTypeAllNum();
    hint::Grid grid = hintGrid();
    for (const hint::Move& move : hint::findMoves(grid)) takePossibleMove(move);
    // Two specials side by side are a move in themselves. They are not added to _possibleMoves, so
    // the answer can be true while showHint has nothing to wiggle.
    if (!hint::findSpecialPairs(grid).empty()) return true;
    // Each move adds three pieces, so three entries mean at least one move.
    return _possibleMoves.size() >= 3;
}

// Appends the pieces flat, in the order a, b, c. showHint reads them back in threes and recognises
// the shape by the offsets of b and c from a, so neither the order nor the grouping may change.
void GameLayer::takePossibleMove(const hint::Move& move) {
    for (Coord c : {move.a, move.b, move.c}) _possibleMoves.pushBack(getCell(c));
}

// Each shape reaches at least two squares beyond its start, so the last two squares of a line
// cannot start one: a line of 9 squares has the starts 0 to 6.
void GameLayer::checkCrushEnableLine(int index, bool isRow) {
    int starts = isRow ? board::COLUMNS - 2 : _effectiveRows - 2;
    for (int i = 0; i < starts; ++i) checkCrushEnableGroup(isRow ? Coord(i, index) : Coord(index, i), isRow);
}

// Adds to _possibleMoves without clearing it, and builds a new grid of the whole board on each
// call.
void GameLayer::checkCrushEnableGroup(Coord start, bool isRow) {
    std::vector<hint::Move> moves;
    hint::findMovesFrom(hintGrid(), start, isRow, moves);
    for (const hint::Move& move : moves) takePossibleMove(move);
}

int GameLayer::checkCellTypeAllNum() {
    int bombs = 0;
    for (int x = 0; x < board::COLUMNS; ++x)
        for (int y = 0; y < _effectiveRows; ++y) {
            Cell* cell = getCell({x, y});
            bombs += cell && rules::isColorBomb(cell->getCellForm());
        }
    return bombs;
}

// --- the hint ------------------------------------------------------------------------

void GameLayer::showHint(float) {
    if (_gameOver) return;
    engine::Random& random = engine::Random::getInstance();
    while (_possibleMoves.size() >= 3) {
        // Picks a whole move, not a single piece: 21 entries are 7 moves, so the draw is 0 to 6
        // and the index one of 0, 3, up to 18.
        size_t first = size_t(random.randomInt(0, int(_possibleMoves.size() / 3) - 1)) * 3;
        Cell* a = _possibleMoves.at(first);
        Cell* b = _possibleMoves.at(first + 1);
        Cell* c = _possibleMoves.at(first + 2);
        Coord from = a->getCoord();
        // The shape is worked out again from where the pieces stand now, as they may have moved
        // since the search. With a on (2,3), b on (3,3) and c on (5,3), the offsets (1,0) and
        // (3,0) give the shape whose gap is (4,3) and whose mover is c, going left.
        int shape = hint::findShape({b->getCoord().x - from.x, b->getCoord().y - from.y},
                                    {c->getCoord().x - from.x, c->getCoord().y - from.y});
        // The test for a negative shape must come first, because the shape is then used as an
        // index. A rejected move is erased by removing the same index three times, as the later
        // entries slide down; the list shrinks on each failed try, so the loop ends.
        if (shape < 0 || !checkHintEnable(from + hint::SHAPES[size_t(shape)].gap)) {
            // Not a move any more, or its gap lies under an open tap: try another.
            for (int k = 0; k < 3; ++k) _possibleMoves.erase(first);
            continue;
        }
        const hint::Shape& s = hint::SHAPES[size_t(shape)];
        _hintList.clear();
        for (Cell* cell : {a, b, c}) _hintList.pushBack(cell);
        Cell* mover = _hintList.at(size_t(s.mover));
        // The mover shakes towards the gap and the other two the opposite way, which shows the
        // player which piece to swipe.
        for (Cell* cell : _hintList) cell->shake(cell == mover ? s.direction : oppositeDirection(s.direction));
        return;
    }
}

bool GameLayer::checkHintEnable(Coord c) const { return !underTap(c); }

// Sets _hintCleared even when no hint is showing. The shaking is stopped before the list is
// emptied, because the list is what names the shaking pieces.
void GameLayer::cleanHint() {
    _hintCleared = true;
    for (Cell* cell : _hintList) cell->stopShake();
    _hintList.clear();
}

// --- the reshuffle ---------------------------------------------------------------------

void GameLayer::delyToReFresh(float) {
    // While a piece is still falling, or another reshuffle holds the lock, the method returns with
    // its schedule left in place. It is unscheduled only when it goes on to act.
    for (const auto& [key, cell] : _cells)
        if (cell->isMoving() && cell->isPendingFall()) return;
    if (_refreshInProgress) return;
    unschedule(REFRESH_KEY);
    // The count is compared before it is raised. With a limit of 3, the first three calls see 0, 1
    // and 2 and reshuffle, and the fourth sees 3 and ends the level.
    if (_reshufflesWithoutMove++ == hint::MAX_RESHUFFLES_WITHOUT_MOVE) {
        endStuckLevel();
        return;
    }
    refreshCell();
}

// No arrangement of the pieces gave a move: the level ends as a loss that
// gives back the lives it cost, and the player is told why.
void GameLayer::endStuckLevel() {
    // Once the level is over, nothing may be refunded or ended again.
    if (_gameOver) return;
    // The caller has already raised the counter past the limit, so one is taken off to log the
    // reshuffles really made.
    engine::log("GameLayer: no move after %d reshuffles; the level ends", _reshufflesWithoutMove - 1);
    int refunded = UserData::getInstance()->refundLivesPaidForLevel();
    if (refunded > 0) EventDispatcher::getInstance().dispatchCustomEvent("event_hp_coin_update", this);
    setTouchEnable(false);
    engine::showMessageBox("", ResString::getInstance()->getFilled("board_stuck", "count",
                                                                   std::to_string(hint::MAX_RESHUFFLES_WITHOUT_MOVE)));
    endLevelFromBoard(level_end::STOPPED);
}

void GameLayer::refreshCell() {
    if (_refreshInProgress) return;
    // The selected piece may be about to fly to another square, so the selection and its frame are
    // dropped before anything moves.
    if (_selectedCell) {
        _selectedCell->setSelected(false);
        _selectedCell = nullptr;
        if (_selectFrame) _selectFrame->setVisible(false);
    }
    _refreshInProgress = true;
    // The timer frees the lock after REFRESH_LOCK even if some landing never reports. When all of
    // them report sooner, onEventFreshDone frees it and cancels the timer.
    scheduleOnce([this](float) { _refreshInProgress = false; }, REFRESH_LOCK, REFRESH_LOCK_KEY);

    GameMap* map = GameMap::getInstance();
    engine::RefVector<Cell> pieces;
    for (int x = 0; x < board::COLUMNS; ++x) {
        for (int y = 0; y < _effectiveRows; ++y) {
            CoordType code = map->getTileMapValue(x, y);
            if (code == tile::ABSENT || code == tile::ICE || code == tile::OVERLAY_ICE) continue;
            Cell* cell = getCell({x, y});
            // A piece still marked from an earlier exchange is left out, so it cannot be sent on
            // two flights at once.
            if (!cell || cell->getRefreshstate()) continue;
            CellType type = cell->getCellType();
            // Keys, ice and stones keep their squares; only the other pieces change places.
            if (type == TypeKey || type == TypeIce || type == TypeStone) continue;
            pieces.pushBack(cell);
        }
    }
    // The pairs are indices into pieces, and no index comes up twice. With an odd number one piece
    // stays put: 7 pieces give 3 pairs and a total of 6 landings.
    auto pairs = hint::pairForReshuffle(int(pieces.size()), engine::Random::getInstance());
    _refreshTotal = int(pairs.size()) * 2;
    // Both counters are set before the first swap starts, since the landings are counted against
    // them.
    _refreshDone = 0;
    if (pairs.empty()) {
        // Nothing to exchange: no landing will report, and shuffling again
        // would change nothing. The board waits for the player as it is
        // (a prop may still open it up).
        _refreshInProgress = false;
        unschedule(REFRESH_LOCK_KEY);
        setTouchEnable(true);
        return;
    }
    // The flights run with the touch off; the last landing gives it back.
    setTouchEnable(false);
    for (auto [i, j] : pairs) {
        Cell* a = pieces.at(size_t(i));
        Cell* b = pieces.at(size_t(j));
        a->setRefreshstate(true);
        b->setRefreshstate(true);
        swapTwoCell(a, b, 0);
    }
}

void GameLayer::onEventFreshDone(engine::EventCustom*) {
    // Runs once per landing and acts only on the one that completes the total; with 3 pairs, that
    // is the sixth.
    if (++_refreshDone != _refreshTotal) return;
    setTouchEnable(true);
    _refreshInProgress = false;
    unschedule(REFRESH_LOCK_KEY);
    EventDispatcher::getInstance().dispatchCustomEvent("event_prop_done", this);
    EventDispatcher::getInstance().dispatchCustomEvent("event_prop_refresh_done", this);
    // The lock must be free by now: the new arrangement may again have no move, and refreshCell
    // returns at once while the lock is held.
    checkCrushAndHint();
    disarmProps();
}

// --- the autoplayer's questions --------------------------------------------------------

std::vector<engine::SquareMove> GameLayer::getPlayerMoves() const {
    // One snapshot serves the search, the reach test and the scoring, so they all judge the same
    // board.
    hint::Grid grid = hintGrid();
    hint::MoveGoals goals = moveGoals();
    std::vector<engine::SquareMove> moves;
    // A piece the player can touch: not in the Zac home nor under an open tap.
    auto reachable = [&](Coord c) { return grid.at(c).piece && !grid.at(c).inZacHome && !underTap(c); };
    // The mover is the piece the swipe starts on; the board takes the swap.
    auto add = [&](Coord from, Coord to, bool moverLines) {
        // A neighbour beyond the edge reads as an absent square without a piece, so it is turned
        // down here and callers need no bounds check.
        if (!reachable(from) || !reachable(to)) return;
        rules::SwapCase swap{*grid.at(from).piece, *grid.at(to).piece, false, false, moverLines};
        rules::SwapVerdict verdict = rules::swapVerdict(swap);
        if (verdict == rules::SwapVerdict::Ignore || verdict == rules::SwapVerdict::Refuse) return;
        // A swap counts once, whichever end it starts from. The first entry found stays, so the
        // line moves are added first and keep their mover as the starting square.
        auto sameSwap = [&](const engine::SquareMove& m) {
            Coord p(m.fromX, m.fromY), q(m.toX, m.toY);
            return (p == from && q == to) || (p == to && q == from);
        };
        if (std::any_of(moves.begin(), moves.end(), sameSwap)) return;
        moves.push_back({from.x, from.y, to.x, to.y, hint::moveValue(grid, from, to, goals)});
    };
    for (const hint::Move& move : hint::findMoves(grid)) add(move.getMover(), move.getGap(), true);
    for (auto [p, q] : hint::findSpecialPairs(grid)) add(p, q, false);
    for (int x = 0; x < board::COLUMNS; ++x) {
        for (int y = 0; y < _effectiveRows; ++y) {
            Coord c(x, y);
            const hint::Square& bomb = grid.at(c);
            // A colour bomb needs no line, so it is offered with each of its four neighbours, and
            // swapVerdict decides which of these swaps count.
            if (!bomb.piece || bomb.piece->crushType != CrushAll) continue;
            for (Coord step : {Coord::LEFT, Coord::UP, Coord::RIGHT, Coord::DOWN}) add(c, c + step, false);
        }
    }
    return moves;
}

// A person plays once the level's task popup has gone: until then the popup
// takes the touches.
bool GameLayer::isAcceptingTouches() const {
    return _touchEnabled && _touchReleased && !_gameOver && !_refreshInProgress && !isScheduled(REFRESH_KEY) &&
           _taskPopupGone;
}

namespace {
// The hooks below go through this pointer, so the pointer and the hooks are set together and
// dropped together.
GameLayer* autoplayBoard = nullptr;
}  // namespace

void GameLayer::setAutoplayBoard(GameLayer* board) {
    autoplayBoard = board;
    auto* popupGone = engine::EventListenerCustom::create("event_task_done",
                                                          [board](engine::EventCustom*) { board->_taskPopupGone = true; });
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(popupGone, board);
    // Victory and defeat both set the same flag. The last hook takes either that flag or the
    // game-over state as the end of play.
    for (const char* result : {"event_game_victory", "event_game_defeat"}) {
        auto* shown = engine::EventListenerCustom::create(result, [board](engine::EventCustom*) { board->_resultShown = true; });
        EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(shown, board);
    }
    engine::Harness::setAutoplayHooks({
        [] { return autoplayBoard->isRunning() && autoplayBoard->isAcceptingTouches(); },
        [] { return autoplayBoard->getPlayerMoves(); },
        [] { return autoplayBoard->isGameOver() || autoplayBoard->_resultShown; },
    });
}

void GameLayer::clearAutoplayBoard(const GameLayer* board) {
    // A newer board may already have registered itself. An older one that leaves later must not
    // take away the newer one's hooks.
    if (autoplayBoard != board) return;
    autoplayBoard = nullptr;
    engine::Harness::setAutoplayHooks({});
}
