#include <gtest/gtest.h>

#include "board/game_layer.h"
#include "board_fixture.h"

using board_test::BoardTest;
using board_test::filledRows;

namespace {

class BoardBonusTest : public BoardTest {
protected:
    GameLayer* build() {
        loadLevel(filledRows(2));
        GameLayer* layer = GameLayer::create();
        scene->addChild(layer);
        return layer;
    }
    static int count(const GameLayer* board, bool (*is)(const Cell&)) {
        int n = 0;
        for (const auto& [key, cell] : board->getCellMap()) n += is(*cell);
        return n;
    }
    static bool colourBomb(const Cell& c) { return c.getCrushType() == CrushAll; }
    static bool stripe(const Cell& c) { return c.getCrushType() == CrushRow || c.getCrushType() == CrushColumn; }
};

// Handed over while the board is still settling (touch off), a bonus waits:
// the first settle check that gives the touch applies it, once.
TEST_F(BoardBonusTest, ABonusHeldWhileTouchIsOffIsAppliedOnceWhenTheBoardFirstTakesTouches) {
    struct Case {
        RandomProp bonus;
        bool (*is)(const Cell&);
        int pieces;
    } cases[] = {{12, colourBomb, 1}, {13, stripe, 2}};
    for (const Case& c : cases) {
        GameLayer* board = build();
        ASSERT_FALSE(board->getTouchEnable());
        board->setRandomProp(c.bonus);
        // A bonus flying at once would have landed by now (1.3 s); one that
        // waited for the first settle check (1 s) is still on its way.
        runFor(2.0);
        EXPECT_EQ(count(board, c.is), 0) << c.bonus << ": applied before the board took touches";
        runFor(1.5);
        EXPECT_TRUE(board->getTouchEnable());
        EXPECT_EQ(count(board, c.is), c.pieces) << c.bonus;
        runFor(3);
        EXPECT_EQ(count(board, c.is), c.pieces) << c.bonus << ": applied again";
        board->removeFromParent();
        frame();
    }
}

// Given while the board takes touches, it flies at once; values the board
// does not apply change nothing.
TEST_F(BoardBonusTest, ABonusGivenWhileTouchIsOnFliesAtOnce) {
    GameLayer* board = build();
    runFor(GameLayer::FIRST_SETTLE_DELAY + 0.5);
    ASSERT_TRUE(board->getTouchEnable());
    board->setRandomProp(9);
    board->setRandomProp(13);
    runFor(1.5);
    EXPECT_EQ(count(board, stripe), 2);
    EXPECT_EQ(count(board, colourBomb), 0);
}

}  // namespace
