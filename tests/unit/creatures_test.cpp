// The creatures' acts on a small board without the board layer: bomb pieces
// sinking, balloons rising, zombies biting, sharks eating, bubbles taking a
// colour, the grey phase on the pieces, and the bomber's choice of column.
#include <gtest/gtest.h>

#include "board_fixture.h"
#include "engine/core/dispatcher.h"
#include "engine/core/event.h"
#include "engine/render/label_atlas.h"
#include "pieces/bomber.h"
#include "pieces/cell.h"

using board_test::BoardTest;
using board_test::filledRows;
using board_test::Rows;

namespace {

constexpr CellForm RED{ColorRed, TypeNormal, CrushNormal};
constexpr CellForm BLUE_BOMB{ColorBlue, TypeBomb, CrushNormal};
constexpr CellForm PINK_BALLOON{ColorPink, TypeBalloon, CrushNormal};
constexpr CellForm ZOMBIE{ColorNone, TypeZombie, CrushNormal};
constexpr CellForm SHARK{ColorNone, TypeShark, CrushNormal};
constexpr CellForm STONE{ColorNone, TypeStone, CrushNormal};
constexpr CellForm ICE{ColorNone, TypeIce, CrushNormal};

// An automatic swap's length, and a little more.
constexpr double SWAP_SECONDS = 0.4;

class CreaturesTest : public BoardTest {
protected:
    void send(const char* name) { engine::EventDispatcher::getInstance().dispatchCustomEvent(name); }
};

TEST_F(CreaturesTest, ABombPieceSinksPastWhatMovesAndStaysOnWhatCannot) {
    // Row 3 of column 6 is not part of the board.
    Rows rows = filledRows(2);
    rows[8 - 3][6] = 0;
    loadLevel(rows);
    int* reports = countEvents("event_auto_cell_done");
    struct Case {
        const char* what;
        int x, y;
        bool placeBelow;  // a piece of `below` on (x, y - 1)
        CellForm below;
        bool sinks;
    } cases[] = {
        {"a plain piece", 1, 5, true, RED, true},
        {"a stone", 2, 5, true, STONE, false},
        {"an ice block", 3, 5, true, ICE, false},
        {"a zombie", 4, 5, true, ZOMBIE, true},
        {"the bottom edge", 5, 0, false, RED, false},
        {"a square outside the board", 6, 4, false, RED, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Cell* bomb = place(BLUE_BOMB, c.x, c.y);
        Cell* below = c.placeBelow ? place(c.below, c.x, c.y - 1) : nullptr;
        int before = *reports;
        ASSERT_TRUE(bomb->bottleAct());
        // What cannot move ends the act at once.
        EXPECT_EQ(*reports - before, c.sinks ? 0 : 1);
        runFor(SWAP_SECONDS);
        EXPECT_EQ(*reports - before, 1);
        EXPECT_EQ(bomb->getCoord(), Coord(c.x, c.sinks ? c.y - 1 : c.y));
        EXPECT_EQ(bomb->getPosition(), Cell::boardPosition(bomb->getCoord()));
        EXPECT_EQ(at(c.x, c.y), c.sinks ? below : bomb);
        EXPECT_FALSE(bomb->owesAutoReport());
    }
}

TEST_F(CreaturesTest, BombPiecesWaitForTheSquareBelowButNotForEver) {
    loadLevel(filledRows(2));
    int* reports = countEvents("event_auto_cell_done");
    // Two bomb pieces stacked above a plain piece, acting in the board's
    // scan order (bottom up): the upper one waits while the lower one sinks.
    Cell* upper = place(BLUE_BOMB, 1, 5);
    Cell* lower = place(BLUE_BOMB, 1, 4);
    place(RED, 1, 3);
    ASSERT_TRUE(lower->bottleAct());
    ASSERT_TRUE(upper->bottleAct());
    runFor(2 * SWAP_SECONDS);
    EXPECT_EQ(*reports, 2);
    EXPECT_EQ(lower->getCoord(), Coord(1, 3));
    EXPECT_EQ(upper->getCoord(), Coord(1, 4));
    EXPECT_EQ(at(1, 5)->getCellType(), TypeNormal);

    // A bomb piece resting on one that is not acting stays at once.
    Cell* resting = place(BLUE_BOMB, 2, 4);
    place(BLUE_BOMB, 2, 3);
    ASSERT_TRUE(resting->bottleAct());
    EXPECT_EQ(*reports, 3);

    // Over an empty square it waits; a piece that arrives is swapped with.
    Cell* waiting = place(BLUE_BOMB, 3, 5);
    ASSERT_TRUE(waiting->bottleAct());
    runFor(1.0);
    EXPECT_EQ(*reports, 3);
    Cell* arrived = place(RED, 3, 4);
    runFor(SWAP_SECONDS);
    EXPECT_EQ(*reports, 4);
    EXPECT_EQ(waiting->getCoord(), Coord(3, 4));
    EXPECT_EQ(at(3, 5), arrived);

    // Over a square that never fills it gives up and stays.
    Cell* stuck = place(BLUE_BOMB, 4, 5);
    ASSERT_TRUE(stuck->bottleAct());
    runFor(4.5);
    EXPECT_EQ(*reports, 4);
    runFor(1.0);
    EXPECT_EQ(*reports, 5);
    EXPECT_EQ(stuck->getCoord(), Coord(4, 5));
}

TEST_F(CreaturesTest, ABalloonRisingThroughASinkingBombPieceReportsOnceEach) {
    loadLevel(filledRows(2));
    int* reports = countEvents("event_auto_cell_done");
    Cell* balloon = place(PINK_BALLOON, 2, 3);
    Cell* bomb = place(BLUE_BOMB, 2, 4);
    place(RED, 2, 2);
    ASSERT_TRUE(balloon->balloonAct());
    ASSERT_TRUE(bomb->bottleAct());
    runFor(3 * SWAP_SECONDS);
    EXPECT_EQ(*reports, 2);
    EXPECT_EQ(balloon->getCoord(), Coord(2, 4));
    // Swapped down by the balloon, the bomb piece then took its own step.
    EXPECT_EQ(bomb->getCoord(), Coord(2, 2));
}

TEST_F(CreaturesTest, AZombieBitesItsOnlyPlainNeighbourAndTakesItsSquare) {
    loadLevel(filledRows(2));
    int* reports = countEvents("event_auto_cell_done");
    int* starts = countEvents("event_cell_fall_start");
    int* ends = countEvents("event_cell_fall_done");
    Cell* zombie = place(ZOMBIE, 4, 4);
    place(STONE, 3, 4);
    place({ColorBlue, TypeGift, CrushNormal}, 4, 5);
    Cell* victim = place(RED, 5, 4);
    ASSERT_TRUE(zombie->zombieAct());
    EXPECT_EQ(*starts, 1);
    runFor(0.7);
    EXPECT_EQ(*reports, 1);
    EXPECT_EQ(*ends, 1);
    EXPECT_TRUE(victim->getBittenByZombie());
    EXPECT_EQ(zombie->getCoord(), Coord(5, 4));
    EXPECT_EQ(victim->getCoord(), Coord(4, 4));
    EXPECT_FALSE(zombie->getSprite()->isFlippedX());

    // Beside a bitten piece, a stone and empty squares there is nothing to
    // bite: the zombie reports at once and stays, and no bite starts.
    ASSERT_TRUE(zombie->zombieAct());
    EXPECT_EQ(*reports, 2);
    EXPECT_EQ(*starts, 1);
    EXPECT_EQ(zombie->getCoord(), Coord(5, 4));

    // The bite label counts the five resolved moves down, then the bitten
    // piece is a zombie.
    auto* label = dynamic_cast<engine::LabelAtlas*>(victim->getDecorNode()->getChildren().back());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), "5");
    for (int move = 1; move <= 5; ++move) {
        EXPECT_EQ(victim->getCellType(), TypeNormal) << move;
        send("event_all_cell_act_done");
        runFor(0.7);
    }
    EXPECT_EQ(victim->getCellType(), TypeZombie);
    EXPECT_FALSE(label->isVisible());
}

TEST_F(CreaturesTest, ABittenPieceCrushedEarlyNeverTurns) {
    loadLevel(filledRows(2));
    Cell* bitten = place(RED, 2, 2);
    engine::RefPtr<Cell> keep(bitten);
    bitten->setBittenByZombie();
    send("event_all_cell_act_done");
    bitten->crush();
    for (int move = 0; move < 5; ++move) send("event_all_cell_act_done");
    EXPECT_EQ(bitten->getCellType(), TypeNormal);
}

TEST_F(CreaturesTest, AZombieOrSharkToldToWaitSkipsExactlyOneTurnSilently) {
    loadLevel(filledRows(2));
    int* reports = countEvents("event_auto_cell_done");
    int* crushes = countEvents("event_cell_crush_done");
    Cell* zombie = place(ZOMBIE, 1, 1);
    place(RED, 2, 1);
    Cell* shark = place(SHARK, 6, 6);
    place(RED, 6, 7);
    zombie->setSharkZombieCanNotMove(1);
    shark->setSharkZombieCanNotMove(1);
    EXPECT_FALSE(zombie->zombieAct());
    EXPECT_FALSE(shark->sharkAct());
    runFor(1.0);
    EXPECT_EQ(*reports, 0);
    EXPECT_EQ(*crushes, 0);
    EXPECT_EQ(zombie->getSharkZombieCanNotMove(), 0);
    EXPECT_EQ(shark->getSharkZombieCanNotMove(), 0);
    EXPECT_TRUE(zombie->zombieAct());
    EXPECT_TRUE(shark->sharkAct());
    runFor(1.0);
    EXPECT_EQ(*reports, 1);
    EXPECT_EQ(*crushes, 1);
}

TEST_F(CreaturesTest, ASharkEatsThreeThenRestsWhileGreyAndStartsCountingAgain) {
    loadLevel(filledRows(2));
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y) place(RED, x, y);
    int* greys = countEvents("event_cell_to_grey");
    int* crushes = countEvents("event_cell_crush_done");
    cells.erase(coordKey(1, 1));
    cells.erase(coordKey(7, 7));
    Cell* glutton = place(SHARK, 1, 1);
    Cell* other = place(SHARK, 7, 7);
    // A meal takes the victim's square and leaves the shark's own empty.
    auto eat = [&](Cell* shark) {
        Coord from = shark->getCoord();
        if (!shark->sharkAct()) return false;
        EXPECT_EQ(at(from.x, from.y), nullptr);
        EXPECT_EQ(at(shark->getCoord().x, shark->getCoord().y), shark);
        runFor(0.7);
        return true;
    };
    ASSERT_TRUE(eat(other));
    for (int meal = 1; meal <= 3; ++meal) {
        EXPECT_EQ(*greys, 0) << meal;
        ASSERT_TRUE(eat(glutton)) << meal;
    }
    EXPECT_EQ(*greys, 1);
    EXPECT_EQ(*crushes, 4);
    EXPECT_TRUE(at(4, 4)->isGrey());
    // The shark whose third meal turned the board grey rests; another one
    // goes on with its own count.
    EXPECT_FALSE(eat(glutton));
    ASSERT_TRUE(eat(other));
    EXPECT_EQ(*greys, 1);

    send("event_cell_grey_to_normal");
    EXPECT_FALSE(at(4, 4)->isGrey());
    // Both start again from no meal: the other's two are forgotten.
    ASSERT_TRUE(eat(glutton));
    ASSERT_TRUE(eat(other));
    ASSERT_TRUE(eat(other));
    EXPECT_EQ(*greys, 1);
    ASSERT_TRUE(eat(other));
    EXPECT_EQ(*greys, 2);
}

TEST_F(CreaturesTest, ABubbleTakesAColourThatLinesNothingUp) {
    loadLevel(filledRows(2));
    // Pairs beside the bubble in four directions exclude colours 1 to 4.
    Cell* bubble = place({ColorRed, TypeBubble, CrushNormal}, 4, 4);
    const CellColor pairs[] = {ColorYellow, ColorPink, ColorRed, ColorGreen};
    const Coord steps[] = {Coord::LEFT, Coord::UP, Coord::RIGHT, Coord::DOWN};
    for (int i = 0; i < 4; ++i) {
        Coord one = Coord(4, 4) + steps[i];
        place({pairs[i], TypeNormal, CrushNormal}, one.x, one.y);
        place({pairs[i], TypeNormal, CrushNormal}, one.x + steps[i].x, one.y + steps[i].y);
    }
    for (int move = 0; move < 10; ++move) {
        send("event_all_cell_act_done");
        EXPECT_EQ(bubble->getCellColor(), ColorBlue);
    }
}

TEST_F(CreaturesTest, NothingActsAfterTheAmazedLook) {
    loadLevel(filledRows(2));
    int* reports = countEvents("event_auto_cell_done");
    Cell* bomb = place(BLUE_BOMB, 1, 5);
    place(RED, 1, 4);
    Cell* balloon = place(PINK_BALLOON, 3, 3);
    place(RED, 3, 4);
    Cell* bubble = place({ColorGreen, TypeBubble, CrushNormal}, 6, 6);
    Cell* waiting = place(BLUE_BOMB, 7, 5);
    ASSERT_TRUE(waiting->bottleAct());
    send("event_cell_amazed");
    EXPECT_FALSE(bomb->bottleAct());
    EXPECT_FALSE(balloon->balloonAct());
    for (int move = 0; move < 10; ++move) send("event_all_cell_act_done");
    runFor(6.0);
    EXPECT_EQ(*reports, 0);
    EXPECT_EQ(bomb->getCoord(), Coord(1, 5));
    EXPECT_EQ(waiting->getCoord(), Coord(7, 5));
    EXPECT_EQ(bubble->getCellColor(), ColorGreen);
}

TEST(BomberColumns, NeverItsOwnTheAvoidedOrOneOffTheBoard) {
    std::array<CoordType, 9> top{0, 2, 1000, 2, 10000, 25, 10413, 34, 999};
    EXPECT_EQ(Bomber::standableColumns(top, 1, 3), (std::vector<int>{5, 6, 7, 8}));
    // Too few columns: the bomber's own choice must still end.
    std::array<CoordType, 9> narrow{0, 0, 0, 2, 2, 0, 0, 0, 0};
    EXPECT_EQ(Bomber::standableColumns(narrow, 3, 4), std::vector<int>{});
    EXPECT_EQ(Bomber::standableColumns(narrow, 3, Bomber::NO_COLUMN), std::vector<int>{4});
}

}  // namespace
