/*
 * Spoils a freshly built board in one way at a time and checks that findBoardFaults names the
 * damage, with an untouched board as the control that must report nothing. A last test covers an
 * exception, where a crushed piece rightly stays in the map.
 */
#include <gtest/gtest.h>

#include <functional>

#include "board/game_layer.h"
#include "board/invariants.h"
#include "board_fixture.h"

using board_test::BoardTest;
using board_test::filledRows;

namespace {

class BoardInvariantsTest : public BoardTest {};

// Searches all reported faults for a part of the text, since one kind of damage may be reported in
// several ways and messages carry further detail.
bool mentions(const std::vector<std::string>& faults, const std::string& text) {
    for (const auto& f : faults)
        if (f.find(text) != std::string::npos) return true;
    return false;
}

// Each way a resting board can go wrong, done to a fresh board of plain
// pieces, and the fault it must be reported as.
TEST_F(BoardInvariantsTest, EachFaultOfARestingBoardIsNamed) {
    // A null fault means the board must come out with no faults at all.
    struct Case {
        const char* what;
        std::function<void(GameLayer*)> spoil;
        const char* fault;
    } cases[] = {
        {"nothing", [](GameLayer*) {}, nullptr},
        {"a piece that thinks it stands elsewhere", [](GameLayer* b) { b->getCell({2, 3})->setCoord(5, 5); },
         "thinks it stands on square 5_5"},
        {"a second piece on a square",
         [](GameLayer* b) {
             // Put on the stage but not into the board's map, so square 4_4 shows two pieces while
             // the map knows one.
             Cell* extra = Cell::create(CellForm{ColorRed, TypeNormal, CrushNormal});
             extra->setCoord(4, 4);
             b->getBoardNode()->addChild(extra);
         },
         "a second piece"},
        {"a crushed piece left in the map", [](GameLayer* b) { b->getCell({1, 1})->crush(); },
         "a crushed piece stays in the map on 1_1"},
        {"a piece in the map but off the board",
         [](GameLayer* b) { b->getCell({6, 0})->removeFromParentAndCleanup(false); }, "is not on the board"},
    };
    for (const auto& c : cases) {
        GameMap::purgeGameMap();
        loadLevel(filledRows(3));
        GameLayer* board = GameLayer::create();
        scene->addChild(board);
        // No frame runs between the damage and the check, so the board has no chance to settle or
        // clear it away.
        c.spoil(board);
        auto faults = findBoardFaults(*board);
        if (!c.fault) {
            EXPECT_TRUE(faults.empty()) << c.what << ": " << (faults.empty() ? "" : faults[0]);
        } else {
            EXPECT_TRUE(mentions(faults, c.fault)) << c.what << ": " << (faults.empty() ? "none" : faults[0]);
        }
        board->removeFromParent();
    }
}

TEST_F(BoardInvariantsTest, ACrushedKeyKeepsItsEntry) {
    auto rows = filledRows(3);
    // Rows are listed from the top while y counts from the bottom, so y = 2 is row 8 - 2 = 6.
    rows[8 - 2][2] = 9;
    loadLevel(rows);
    GameLayer* board = GameLayer::create();
    scene->addChild(board);
    // The same call on a plain piece is a fault in the table above.
    board->getCell({2, 2})->crush();
    EXPECT_TRUE(findBoardFaults(*board).empty());
}

}  // namespace
