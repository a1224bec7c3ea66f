// Match detection on the board: the cell map seen as a grid of forms for the
// detectors of match_grid.h, their answers turned back into pieces (groups,
// in-group marks, swap groups), and the special pieces they earn, made at
// once but kept invisible until the piece on their square is crushed.
#include "board/game_layer.h"
#include "model/match_grid.h"

using namespace engine;

namespace {

// A null cell gives the default square, with nothing present. The home flag is not set here,
// because it belongs to the coordinate and not to the piece; callers add it.
match::Square squareOf(const Cell* cell) {
    match::Square s;
    if (!cell) return s;
    s.present = true;
    s.form = cell->getCellForm();
    s.toDelete = cell->getToDelete();
    s.inGroup = cell->getInDltGroup();
    return s;
}

}  // namespace

match::Grid GameLayer::matchGrid() const {
    match::Grid grid(_effectiveRows);
    for (int x = 0; x < board::COLUMNS; ++x) {
        for (int y = 0; y < board::ROWS; ++y) {
            Coord c(x, y);
            match::Square& s = grid.at(c);
            s = squareOf(getCell(c));
            // Set after the assignment above, which replaces the whole square and would wipe the
            // flag.
            s.inZacHome = inZacHome(c);
        }
    }
    return grid;
}

// Adds the piece to _matchCandidates without clearing the list, so the caller decides when a new
// collection starts.
bool GameLayer::checkOne(Coord c, CellColor color) {
    match::Square s = squareOf(getCell(c));
    s.inZacHome = inZacHome(c);
    if (!match::isMatchable(s, color)) return false;
    _matchCandidates.pushBack(getCell(c));
    return true;
}

// The scan starts from the stored cursor and hands the moved cursor back; the limit is only read.
// The run found replaces the earlier candidates.
int GameLayer::checkColorNum(Coord start, Coord step, CellColor color, CellType type, CrushType crushType) {
    match::LineScan scan{_lineCursor, _lineLimit};
    std::vector<Coord> run;
    int n = match::colorRun(matchGrid(), scan, start, step, {color, type, crushType}, run);
    _lineCursor = scan.cursor;
    _matchCandidates.clear();
    for (Coord c : run) _matchCandidates.pushBack(getCell(c));
    return n;
}

Cell* GameLayer::getNextCell(Coord start, bool alongRow) const {
    std::optional<Coord> c = match::nextPiece(matchGrid(), start, alongRow);
    return c ? getCell(*c) : nullptr;
}

void GameLayer::checkLine(int index, bool isRow) {
    match::Grid grid = matchGrid();
    match::LineScan scan{_lineCursor, _lineLimit};
    match::Detection found;
    // The detector is given only the room still left: with 5 groups already held, it gets
    // GROUP_CAPACITY - 5. Unlike checkAll, this method keeps the earlier groups and adds to them.
    match::scanLine(grid, index, isRow, _boardReady, size_t(GROUP_CAPACITY - _groupCount), scan, found);
    _lineCursor = scan.cursor;
    _lineLimit = scan.limit;
    takeDetection(found);
}

bool GameLayer::checkAll() {
    _groupCount = 0;
    _crushList.clear();
    // Until the board is ready, each full check counts its set-up matches from zero. Afterwards
    // the count is no longer reset.
    if (!_boardReady) _setupMatchCount = 0;
    _groupSizes.fill(0);
    match::Grid grid = matchGrid();
    match::LineScan scan{_lineCursor, _lineLimit};
    match::Detection found = match::checkAll(grid, _boardReady, GROUP_CAPACITY, scan);
    _lineCursor = scan.cursor;
    _lineLimit = scan.limit;
    takeDetection(found);
    // Only recorded groups make the answer true; set-up matches do not count towards it.
    return _groupCount > 0;
}

// Writes the groups one after another into _crushList and their lengths into _groupSizes. Groups
// of 3 and 4 pieces add 7 entries and the sizes 3 and 4, so a reader must walk both in step.
void GameLayer::takeDetection(const match::Detection& found) {
    _setupMatchCount += found.setupMatches;
    for (const auto& group : found.groups) {
        // Stops before any piece of an extra group is marked, so a marked piece is always in
        // _crushList too.
        if (_groupCount >= GROUP_CAPACITY) break;
        for (Coord c : group) {
            Cell* cell = getCell(c);
            // squareOf copies this mark into the next grid, which is how later detections learn
            // that the piece is already taken.
            cell->setInDltGroup(true);
            _crushList.pushBack(cell);
        }
        _groupSizes[size_t(_groupCount++)] = int(group.size());
    }
    for (const match::Special& s : found.specials)
        addNewSpecialCell(s.square, s.form.color, s.form.type, s.form.crushType);
}

bool GameLayer::checkDirection(Coord center, Coord from, CellColor color, bool horizontal) {
    std::vector<Coord> found = match::directionMatches(matchGrid(), center, from, color, horizontal);
    _matchCandidates.clear();
    for (Coord c : found) _matchCandidates.pushBack(getCell(c));
    // The candidates hold whatever was found, even when it is fewer than two and the answer is
    // false.
    return found.size() >= 2;
}

// The detector gets both the target square and the square where the moved piece stands now.
// Without a moved piece the swap groups stay as they were.
bool GameLayer::checkCross(Coord target, bool isSelectedSquare, Cell* moved) {
    if (!moved) return false;
    match::Cross cross = match::checkCross(matchGrid(), target, moved->getCoord());
    takeCross(cross, isSelectedSquare);
    return cross.line;
}

// Each of the two swapped squares has its own group, so the second check of a swap does not
// overwrite the first one's result. The group is replaced even when the cross is empty.
void GameLayer::takeCross(const match::Cross& cross, bool isSelectedSquare) {
    engine::RefVector<Cell>& group = isSelectedSquare ? _swapGroupA : _swapGroupB;
    group.clear();
    for (Coord c : cross.group) group.pushBack(getCell(c));
    if (cross.special) {
        const CellForm& f = cross.special->form;
        addNewSpecialCell(cross.special->square, f.color, f.type, f.crushType);
    }
    _matchCandidates.clear();
}

// --- pending specials ---------------------------------------------------------------

Cell* GameLayer::addNewSpecialCell(Coord c, CellColor color, CellType type, CrushType crushType) {
    // A special made from a bubble or a balloon is an ordinary special.
    if (type == TypeBubble || type == TypeBalloon) type = TypeNormal;
    Cell* cell = makePiece({color, type, crushType}, c, midRect(getSquareRect(c)));
    if (!cell) return nullptr;
    cell->setVisible(false);
    // The piece is a child of the board node but not in _cells, because its square still belongs
    // to the piece being crushed. This flag marks that state, and findBoardFaults skips such
    // pieces.
    cell->setAutoSpecial(true);
    _boardNode->addChild(cell);
    _pendingSpecials.pushBack(cell);
    return cell;
}

bool GameLayer::posHasSprcialCellToInsert(Coord c) const {
    for (Cell* cell : _pendingSpecials)
        if (cell->getCoord() == c) return true;
    return false;
}

// Moves the first pending special for this square into the map, taking over the entry there; null
// means none was waiting. Should several wait for one square, the others stay pending.
Cell* GameLayer::insertCellFromSpecialCellVector(Coord c) {
    for (size_t i = 0; i < _pendingSpecials.size(); ++i) {
        Cell* cell = _pendingSpecials[i];
        if (cell->getCoord() != c) continue;
        // Erasing drops the list's reference, so this one keeps the piece alive until it is in the
        // map.
        RefPtr<Cell> keep(cell);
        _pendingSpecials.erase(i);
        cell->setVisible(true);
        _cells[coordKey(c)] = cell;
        cell->setAutoSpecial(false);
        return cell;
    }
    return nullptr;
}
