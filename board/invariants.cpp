/*
 * Compares the board's separate records of the same facts and turns each disagreement into a
 * sentence. The cell map is checked against the pieces' own coordinates and the tile codes, then
 * the board node's children against the map, and last the zacs against their house's count. The
 * find functions only collect faults and can be called in any build. The check functions run them
 * in checking builds alone and abort the program when the list is not empty.
 */
#include "board/invariants.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "board/game_layer.h"
#include "model/game_map.h"
#include "model/tile_code.h"
#include "engine/core/log.h"
#include "pieces/zac.h"

namespace {

std::string squareName(Coord c) { return "square " + coordKey(c); }

// All faults are written out before the abort, so one stop shows the whole damage. They go to
// stderr as well as to the log.
void stopOnFaults(const std::vector<std::string>& faults, const char* when) {
    if (faults.empty()) return;
    for (const std::string& fault : faults) {
        engine::log("board invariant broken %s: %s", when, fault.c_str());
        std::fprintf(stderr, "board invariant broken %s: %s\n", when, fault.c_str());
    }
    std::abort();
}

}  // namespace

std::vector<std::string> findBoardFaults(const GameLayer& board) {
    std::vector<std::string> faults;
    for (const auto& [key, cell] : board.getCellMap()) {
        // The tests below read the piece, so an empty entry is noted and skipped.
        if (!cell) {
            faults.push_back("the map holds no piece under " + key);
            continue;
        }
        if (coordKey(cell->getCoord()) != key)
            faults.push_back("the piece under " + key + " thinks it stands on " + squareName(cell->getCoord()));
        // Keys keep their entry through their crush; the board collects them.
        if (!cell->isAlive() && cell->getCellType() != TypeKey)
            faults.push_back("a crushed piece stays in the map on " + key);
        if (cell->getParent() != board.getBoardNode())
            faults.push_back("the piece under " + key + " is not on the board");
        Coord c = cell->getCoord();
        // The tile map is asked only about squares on the board; a piece with coordinates outside
        // it is not looked up.
        if (board::isOnBoard(c)) {
            CoordType v = GameMap::getInstance()->getTileMapValue(c.x, c.y);
            if (!tile::admitsPiece(tile::roleOf(v)))
                faults.push_back("a piece stands on " + squareName(c) + ", which admits none (code " +
                                 std::to_string(v) + ")");
        }
    }
    // The map has one entry per square, so it cannot show a second piece there. Going through the
    // node's children finds a living piece that the map does not know, or that shares its square
    // with the one it does.
    for (engine::Node* child : board.getBoardNode()->getChildren()) {
        auto* cell = dynamic_cast<Cell*>(child);
        // Pending specials wait off the map; crushed pieces are on their way out.
        if (!cell || !cell->isAlive() || cell->getAutoSpecial()) continue;
        if (board.getCell(cell->getCoord()) != cell)
            faults.push_back("a second piece (id " + std::to_string(cell->getID()) + ") stands on " +
                             squareName(cell->getCoord()));
    }
    if (const Zac* house = board.getZac()) {
        // Zacs out (or landing) stand apart, each where a zac may stand; the
        // live count is the zacs not caught.
        std::vector<std::string> squares;
        int notCaught = 0;
        for (const ZacCell* zac : house->getZacs()) {
            // Adds 1 for a zac that is out or at home: two out and one at home make 3, which must
            // equal the house's live count.
            notCaught += zac->isOut() || zac->isAtHome();
            // Zacs at rest in the house have no square of their own to compare, so only those out
            // or leaping go on to the position tests.
            if (!zac->isOut() && !zac->isLeaping()) continue;
            std::string key = coordKey(zac->getCoord());
            if (std::find(squares.begin(), squares.end(), key) != squares.end())
                faults.push_back("two zacs stand on " + squareName(zac->getCoord()));
            squares.push_back(key);
            if (!board.zacCanStandOn(zac->getCoord()))
                faults.push_back("a zac stands on " + squareName(zac->getCoord()) + ", where none may");
        }
        if (notCaught != house->getLiveCount())
            faults.push_back("the Zac home counts " + std::to_string(house->getLiveCount()) + " zacs left, not " +
                             std::to_string(notCaught));
    }
    return faults;
}

std::vector<std::string> findSwapFaults(const GameLayer& board) {
    if (!board.isSwapAwaitingRest()) return {};
    return {"a swap landed before the previous one reached a board at rest"};
}

bool boardInvariantsChecked() {
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__)
    // An address sanitizer build may define NDEBUG too, so it is named separately to keep the
    // checks on.
    return true;
#else
    return false;
#endif
}

void checkBoardInvariants(const GameLayer& board) {
    // The build is tested first, so other builds do not pay for the walk over the board.
    if (boardInvariantsChecked()) stopOnFaults(findBoardFaults(board), "at rest");
}

void checkSwapAfterRest(const GameLayer& board) {
    if (boardInvariantsChecked()) stopOnFaults(findSwapFaults(board), "at a swap");
}
