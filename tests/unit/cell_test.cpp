/*
 * Drives single pieces through creation, selection, falling, sliding, shock waves, swaps and
 * crushing. A fall goes in order: moveDownEnable finds the target, moveDown takes the new
 * coordinate and queues the movement, and actionDone ends the queue with the landing bounce.
 * Coordinates and the piece map, read through at, change at once, while the movement itself plays
 * out as runFor advances time. Counters from countEvents are therefore read after the run.
 */
#include <gtest/gtest.h>

#include "model/tile_code.h"
#include "board_fixture.h"
#include "engine/core/dispatcher.h"
#include "engine/core/event.h"
#include "pieces/cell.h"

using board_test::BoardTest;
using board_test::filledRows;
using board_test::Rows;

namespace {

constexpr CellForm PLAIN{ColorRed, TypeNormal, CrushNormal};

class CellTest : public BoardTest {};

TEST_F(CellTest, FormIsNormalised) {
    loadLevel(filledRows(2));
    // What creation keeps of a form. Key, ice, stone, zombie and shark lose their colour and any
    // row, column or area crush, while a gift keeps both. CrushAll drops the colour but keeps the
    // type, even for a key. Ice and stone are the two kinds here that cannot move.
    struct Case {
        CellForm given, kept;
        bool movable;
    } cases[] = {
        {{ColorRed, TypeNormal, CrushRow}, {ColorRed, TypeNormal, CrushRow}, true},
        {{ColorRed, TypeKey, CrushRow}, {ColorNone, TypeKey, CrushNormal}, true},
        {{ColorBlue, TypeIce, CrushArea}, {ColorNone, TypeIce, CrushNormal}, false},
        {{ColorBlue, TypeStone, CrushNormal}, {ColorNone, TypeStone, CrushNormal}, false},
        {{ColorGreen, TypeZombie, CrushColumn}, {ColorNone, TypeZombie, CrushNormal}, true},
        {{ColorGreen, TypeShark, CrushNormal}, {ColorNone, TypeShark, CrushNormal}, true},
        {{ColorPink, TypeNormal, CrushAll}, {ColorNone, TypeNormal, CrushAll}, true},
        {{ColorPink, TypeKey, CrushAll}, {ColorNone, TypeKey, CrushAll}, true},
        {{ColorPink, TypeGift, CrushColumn}, {ColorPink, TypeGift, CrushColumn}, true},
    };
    for (const auto& c : cases) {
        Cell* cell = Cell::create(c.given);
        // Stops the test before the null pointer would be used below.
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->getCellForm(), c.kept) << int(c.given.type) << "/" << int(c.given.crushType);
        EXPECT_EQ(cell->isMovable(), c.movable) << int(c.given.type);
    }
}

TEST_F(CellTest, PicturesByColourAndKind) {
    loadLevel(filledRows(2));
    // The picture and the stored colour can differ. ColorNone on a plain piece is drawn yellow but
    // stays ColorNone, whereas values outside the range, 7 and -1, are stored as purple as well as
    // drawn so. In the last row CrushAll wins over the bubble type and clears the red.
    struct Case {
        CellForm form;
        std::string frame;
        CellColor stored;
    } cases[] = {
        {{ColorNone, TypeNormal, CrushNormal}, "star_yellow.png", ColorNone},
        {{ColorYellow, TypeNormal, CrushNormal}, "star_yellow.png", ColorYellow},
        {{CellColor(7), TypeNormal, CrushNormal}, "star_purple.png", ColorPurple},
        {{CellColor(-1), TypeNormal, CrushNormal}, "star_purple.png", ColorPurple},
        {{ColorBlue, TypeGift, CrushNormal}, "star_blue_gift.png", ColorBlue},
        {{ColorGreen, TypeBomb, CrushNormal}, "star_green_bomb.png", ColorGreen},
        {{ColorRed, TypeBubble, CrushNormal}, "star_red_bubble.png", ColorRed},
        {{ColorPink, TypeBalloon, CrushNormal}, "star_pink_balloon.png", ColorPink},
        {{ColorNone, TypeKey, CrushNormal}, "star_key.png", ColorNone},
        {{ColorNone, TypeIce, CrushNormal}, "star_ice.png", ColorNone},
        {{ColorNone, TypeStone, CrushNormal}, "star_stone.png", ColorNone},
        {{ColorNone, TypeZombie, CrushNormal}, "star_zombie.png", ColorNone},
        {{ColorNone, TypeShark, CrushNormal}, "star_shark.png", ColorNone},
        {{ColorRed, TypeBubble, CrushAll}, "star_all.png", ColorNone},
    };
    for (const auto& c : cases) {
        Cell* cell = Cell::create(c.form);
        EXPECT_EQ(cell->getCellImgPath(), c.frame);
        EXPECT_EQ(cell->getSprite()->getShownFrameName().value_or(""), c.frame);
        EXPECT_EQ(cell->getCellColor(), c.stored) << c.frame;
    }
    EXPECT_TRUE(Cell::create({ColorGreen, TypeBomb, CrushNormal})->getIsBottle());
    EXPECT_EQ(Cell::create({ColorNone, TypeZombie, CrushNormal})->getAmazedImgPath(), "star_zombie_amazed.png");
    EXPECT_EQ(Cell::create(PLAIN)->getAmazedImgPath(), "star_red_amazed.png");
}

TEST_F(CellTest, SelectionLooks) {
    loadLevel(filledRows(2));
    // Being selected and showing the selection action are separate. Ice refuses selection
    // altogether; pieces with a special crush and keys accept it but run no action tagged
    // TAG_SELECTED on their sprite.
    struct Case {
        CellForm form;
        bool selected, look;
    } cases[] = {
        {PLAIN, true, true},
        {{ColorNone, TypeZombie, CrushNormal}, true, true},
        {{ColorNone, TypeIce, CrushNormal}, false, false},
        {{ColorRed, TypeNormal, CrushRow}, true, false},
        {{ColorRed, TypeNormal, CrushColumn}, true, false},
        {{ColorRed, TypeNormal, CrushArea}, true, false},
        {{ColorRed, TypeNormal, CrushAll}, true, false},
        {{ColorNone, TypeKey, CrushNormal}, true, false},
    };
    for (const auto& c : cases) {
        Cell* cell = place(c.form, 2, 2);
        cell->setSelected(true);
        EXPECT_EQ(cell->isSeletcted(), c.selected) << int(c.form.type) << "/" << int(c.form.crushType);
        EXPECT_EQ(cell->getSprite()->getActionByTag(Cell::TAG_SELECTED) != nullptr, c.look)
            << int(c.form.type) << "/" << int(c.form.crushType);
        cell->setSelected(false);
        EXPECT_FALSE(cell->isSeletcted());
        // Deselecting has to stop the tagged action too, or the sprite would go on animating.
        EXPECT_EQ(cell->getSprite()->getActionByTag(Cell::TAG_SELECTED), nullptr);
    }
}

TEST_F(CellTest, CrushIsReportedOnceWhateverReachesThePiece) {
    loadLevel(filledRows(2));
    // The pointer is to a live counter, so it has to be read after the run, not here.
    int* reports = countEvents("event_cell_crush_done");
    Cell* twice = place(PLAIN, 1, 1);
    twice->crush();
    twice->crush();
    Cell* attracted = place(PLAIN, 2, 1);
    // Three ways of removing the same piece, one after another. The first one claims it, and the
    // later calls must not add a report.
    attracted->attractTo({0, 0});
    attracted->crush();
    attracted->attractByFlower({0, 0});
    // Each kind has its own look, and each look ends in one report.
    int x = 3;
    for (CellForm form : {CellForm{ColorRed, TypeNormal, CrushArea}, CellForm{ColorNone, TypeNormal, CrushAll},
                          CellForm{ColorNone, TypeIce, CrushNormal}, CellForm{ColorGreen, TypeBomb, CrushNormal}}) {
        // x++ gives each kind its own column, 3 to 6 in row 1, so no piece replaces another in the
        // map.
        Cell* cell = place(form, x++, 1);
        cell->crush();
        cell->crush();
    }
    runFor(2.0);
    // One report from the piece crushed twice, one from the attracted piece and four from the
    // loop: 1 + 1 + 4 = 6, although thirteen calls were made.
    EXPECT_EQ(*reports, 6);
    EXPECT_EQ(at(1, 1), nullptr);
    EXPECT_EQ(at(2, 1), nullptr);
    EXPECT_EQ(at(3, 1), nullptr);
    // Finished pieces must also leave the scene, not just the piece map.
    EXPECT_EQ(boardNode->getChildrenCount(), 0u);
}

TEST_F(CellTest, KeysKeepTheirEntryAndStonesLeavePlainGround) {
    Rows rows = filledRows(2);
    rows[8 - 3][4] = tile::STONE;
    loadLevel(rows);
    Cell* key = place({ColorNone, TypeKey, CrushNormal}, 2, 3);
    Cell* stone = place({ColorNone, TypeStone, CrushNormal}, 4, 3);
    // Makes sure the tile is a stone just before the crush, so that the PLAIN read at the end can
    // only have been written by it.
    GameMap::getInstance()->setTileMapValue(4, 3, tile::STONE);
    bool keyStillMapped = false;
    // The map is looked at inside the event, since a check after the run could not tell whether
    // the key was still in its place when the crush was reported.
    engine::EventDispatcher::getInstance().addCustomEventListener(
        "event_cell_crush_done", [&](engine::EventCustom* e) {
            if (e->getUserObject() == key) keyStillMapped = at(2, 3) == key;
        });
    key->crush();
    stone->crush();
    runFor(1.0);
    EXPECT_TRUE(keyStillMapped);
    // A key's square stays occupied after the crush, while the stone gives up its map entry and
    // its tile turns to plain ground.
    EXPECT_NE(at(2, 3), nullptr);
    EXPECT_EQ(at(4, 3), nullptr);
    EXPECT_EQ(GameMap::getInstance()->getTileMapValue(4, 3), tile::PLAIN);
}

TEST_F(CellTest, WhereAPieceCanFallStraightDown) {
    // The piece stands on (3, 6) and belowCode goes on (3, 5). A gap is jumped: the target is (3,
    // 4), distance 2, and the fall is refused if that square is taken. An entrance leads to the
    // square under its exit: the exit on (7, 2) gives (7, 1), still with distance 1. Distance and
    // portal are compared only for rows that answer true.
    struct Case {
        const char* name;
        int belowCode;
        bool occupiedTwoBelow;
        bool answer;
        int distance;
        bool portal;
    } cases[] = {
        {"plain", 2, false, true, 1, false},
        {"absent", 0, false, false, 1, false},
        {"lock", 10, false, false, 1, false},
        {"gap, free below", 1000, false, true, 2, false},
        {"gap, occupied below", 1000, true, false, 1, false},
        {"portal exit", 1002, false, false, 1, false},
        {"portal entrance", 1001, false, true, 1, true},
    };
    for (const auto& c : cases) {
        // Pieces of the case before would otherwise still occupy their squares and block this one.
        cells.clear();
        boardNode->removeAllChildren();
        Rows rows = filledRows(2);
        rows[8 - 5][3] = c.belowCode;
        rows[8 - 2][7] = 1002;  // the exit of portal 1001 sits on (7, 2)
        // Keeps a single 1002 on the board when the tile under test is itself an exit.
        if (c.belowCode == 1002) rows[8 - 2][7] = 2;
        loadLevel(rows);
        if (c.occupiedTwoBelow) place(PLAIN, 3, 4);
        Cell* cell = place(PLAIN, 3, 6);
        EXPECT_EQ(cell->moveDownEnable(), c.answer) << c.name;
        if (!c.answer) continue;
        EXPECT_EQ(cell->getFallDistance(), c.distance) << c.name;
        EXPECT_EQ(cell->isThroughPortal(), c.portal) << c.name;
        Coord target = c.portal ? Coord(7, 1) : Coord(3, 6 - c.distance);
        EXPECT_EQ(cell->getFallTarget(), target) << c.name;
    }
    cells.clear();
    loadLevel(filledRows(2));
    // Row 0 has nothing below it to fall to.
    EXPECT_FALSE(place(PLAIN, 5, 0)->moveDownEnable());
    place(PLAIN, 6, 3);
    // A plain square holding a piece blocks the fall, although its tile alone would allow it.
    EXPECT_FALSE(place(PLAIN, 6, 4)->moveDownEnable());
}

TEST_F(CellTest, DiagonalsAndWalls) {
    loadLevel(filledRows(2));
    // Column 8 has nothing to its right: the tile there reads as absent.
    Cell* edge = place(PLAIN, 8, 4);
    EXPECT_EQ(edge->getMapValueAtCoord(Coord::RIGHT), 0);
    // This call works out both diagonals of the piece, and the two queries after it read the
    // answers, so it has to come first.
    edge->checkRightOrLeftBottom();
    EXPECT_FALSE(edge->isRightBottomFree());
    EXPECT_TRUE(edge->isLeftBottomFree());

    // Two pieces of equal age across a blocked square: only the left one
    // sees a wall on its right.
    cells.clear();
    // Empties the scene along with the map, so that the piece on (8, 4) plays no part in the
    // second half.
    boardNode->removeAllChildren();
    Cell* left = place(PLAIN, 2, 5);
    place({ColorNone, TypeStone, CrushNormal}, 3, 5);
    Cell* right = place(PLAIN, 4, 5);
    // Equal ages are a precondition of the wall check below, so the test stops here if the two
    // pieces differ.
    ASSERT_EQ(left->getAge(), right->getAge());
    // Both pieces look at the stone on (3, 5) from opposite sides. The check returns nothing that
    // is used here; its findings are read through checkRightWall and checkLeftWall, so it has to
    // run on both pieces first.
    left->checkRightAndLeftWall();
    right->checkRightAndLeftWall();
    EXPECT_TRUE(left->checkRightWall());
    EXPECT_FALSE(left->checkLeftWall());
    EXPECT_TRUE(right->checkLeftWall());
    EXPECT_FALSE(right->checkRightWall());
}

TEST_F(CellTest, LookingUpTheColumn) {
    // The walk looks at the column of the square diagonally below the piece
    // on (4, 4), from (3, 3) up to the top row.
    struct Case {
        const char* name;
        int code;         // on (3, 6)
        bool stoneAbove;  // a stone on (3, 5) instead
        bool blocked;
    } cases[] = {
        {"open column", 2, false, false},     {"stone", 2, true, true},  {"absent", 0, false, true},
        {"lock", 10, false, true},            {"portal entrance (new pieces come through)", 1003, false, false},
        {"entry point", 10000, false, false}, {"gap", 1000, false, false},
    };
    for (const auto& c : cases) {
        cells.clear();
        boardNode->removeAllChildren();
        Rows rows = filledRows(2);
        rows[8 - 6][3] = c.code;
        loadLevel(rows);
        if (c.stoneAbove) place({ColorNone, TypeStone, CrushNormal}, 3, 5);
        Cell* cell = place(PLAIN, 4, 4);
        // Adding LEFT_DOWN to (4, 4) gives (3, 3), so the walk passes (3, 5) and (3, 6), where the
        // cases put their obstacles.
        EXPECT_EQ(cell->checkUpCell(Coord(4, 4) + Coord::LEFT_DOWN), c.blocked) << c.name;
    }
    // A movable piece above answers open; nothing comes from above the top row.
    place(PLAIN, 3, 7);
    EXPECT_FALSE(at(4, 4)->checkUpCell({3, 3}));
    EXPECT_TRUE(place(PLAIN, 6, 8)->checkUpCell({6, 8}));
}

TEST_F(CellTest, FallStepsPlayInOrderAndLand) {
    loadLevel(filledRows(2));
    Cell* cell = place(PLAIN, 2, 8);
    // One successful check serves both steps below; the second moveDown goes on down the same
    // column without asking again.
    ASSERT_TRUE(cell->moveDownEnable());
    EXPECT_TRUE(cell->moveDown());
    EXPECT_TRUE(cell->moveDown());
    cell->actionDone();
    // The piece already belongs to (2, 6) before any time has run, and its old square is free for
    // others.
    EXPECT_EQ(cell->getCoord(), Coord(2, 6));
    EXPECT_EQ(at(2, 6), cell);
    EXPECT_EQ(at(2, 8), nullptr);
    EXPECT_TRUE(cell->isMoving());
    // Two steps and the bounce that actionDone adds: 2 + 1 = 3.
    EXPECT_EQ(cell->getFallQueueSize(), 3u);
    runFor(0.13);
    // The picture lags behind the coordinate: after 0.13 seconds it is still above the square the
    // map gives it.
    EXPECT_GT(cell->getPositionY(), Cell::boardPosition({2, 6}).y);
    runFor(0.5);
    EXPECT_EQ(cell->getFallQueueSize(), 0u);
    EXPECT_FALSE(cell->isMoving());
    EXPECT_FALSE(cell->isPendingFall());
    EXPECT_EQ(cell->getPosition(), Cell::boardPosition({2, 6}));
    // The bounce changes the sprite's scale, which must be back at exactly 1 when the queue is
    // empty.
    EXPECT_FLOAT_EQ(cell->getSprite()->getScaleY(), 1);
}

TEST_F(CellTest, AFallStepDuringTheBounceCutsItShort) {
    loadLevel(filledRows(2));
    Cell* cell = place(PLAIN, 2, 8);
    cell->moveDownEnable();
    cell->moveDown();
    cell->actionDone();
    runFor(0.15);  // landed, bouncing
    // The single step is done and only the bounce is left. A bouncing piece no longer counts as
    // moving, so it may be asked to fall again.
    ASSERT_EQ(cell->getFallQueueSize(), 1u);
    ASSERT_FALSE(cell->isMoving());
    cell->moveDownEnable();
    cell->moveDown();
    // The cut bounce must not leave the sprite squashed, so its scale is put back at once.
    EXPECT_FLOAT_EQ(cell->getSprite()->getScaleX(), 1);
    // Still one entry: the new step took the place of the bounce. Had it been queued behind, this
    // would read 2.
    EXPECT_EQ(cell->getFallQueueSize(), 1u);
    cell->actionDone();
    runFor(0.6);
    EXPECT_EQ(cell->getFallQueueSize(), 0u);
    EXPECT_EQ(cell->getPosition(), Cell::boardPosition({2, 6}));
}

TEST_F(CellTest, TheWatchdogForcesAStuckPieceHomeOnItsTwentiethCall) {
    loadLevel(filledRows(2));
    Cell* cell = place(PLAIN, 3, 3);
    // Gives the piece a new square without any action that would bring it there, so it stays in
    // the moving state until something ends it.
    cell->moveCoord({3, 2});
    // With a limit of 20 this makes 19 calls, each of which must leave the piece moving; the call
    // after the loop is the twentieth. No time is run, so the count alone sets it free.
    for (int call = 1; call < Cell::MOVING_CHECK_LIMIT; ++call) {
        cell->setMovingCheckTime();
        ASSERT_TRUE(cell->isMoving()) << call;
    }
    cell->setMovingCheckTime();
    EXPECT_FALSE(cell->isMoving());
    EXPECT_EQ(cell->getPosition(), Cell::boardPosition({3, 2}));
}

TEST_F(CellTest, AShockWaveWhilePushedIsIgnored) {
    loadLevel(filledRows(2));
    Cell* cell = place(PLAIN, 3, 3);
    cell->hitByWave(0.1f, 2);
    // The push runs on the sprite, not on the piece node. An unchanged number of actions shows
    // that the second wave started nothing.
    size_t running = cell->getSprite()->getNumberOfRunningActions();
    cell->hitByWave(0.0f, 4);
    EXPECT_EQ(cell->getSprite()->getNumberOfRunningActions(), running);
    runFor(0.4);
    // The sprite has to return to the piece's centre, or repeated waves would make it drift away
    // from its square.
    EXPECT_EQ(cell->getSprite()->getPosition(), Point2(0, 0));
    // Once the first push is over, the same wave that was ignored before is accepted.
    cell->hitByWave(0.0f, 4);
    EXPECT_EQ(cell->getSprite()->getNumberOfRunningActions(), running);
}

TEST_F(CellTest, SwapsReportTheirEnd) {
    loadLevel(filledRows(2));
    int* moved = countEvents("event_cell_move_done");
    int* swapped = countEvents("event_cell_swap_done");
    int* refreshed = countEvents("event_cell_refresh_done");
    Cell* selected = place(PLAIN, 1, 1);
    Cell* other = place({ColorBlue, TypeNormal, CrushNormal}, 2, 1);
    selected->setSelected(true);
    // Two pieces change places but only one move report may follow, and the selection is cleared
    // by the end of the move.
    selected->move();
    other->move();
    Cell* flying = place(PLAIN, 5, 5);
    Cell* reshuffled = place(PLAIN, 6, 6);
    reshuffled->setRefreshstate(true);
    // The coordinates are exchanged by hand first, because swapWithAntherCell brings a piece to
    // the square its coordinate names: flying ends on (6, 6).
    flying->setCoord(6, 6);
    reshuffled->setCoord(5, 5);
    flying->swapWithAntherCell();
    reshuffled->swapWithAntherCell();
    runFor(1.0);
    EXPECT_EQ(*moved, 1);
    EXPECT_FALSE(selected->isSeletcted());
    // Both pieces make the same call, yet the refresh state splits the reports: one swap report
    // and one refresh report, after which the state is cleared.
    EXPECT_EQ(*swapped, 1);
    EXPECT_EQ(*refreshed, 1);
    EXPECT_FALSE(reshuffled->getRefreshstate());
    EXPECT_EQ(flying->getPosition(), Cell::boardPosition({6, 6}));
}

TEST_F(CellTest, CreationNumbersPickTheSideToSlide) {
    loadLevel(filledRows(2));
    Cell* cell = Cell::create(PLAIN);
    // Even numbers slide left and odd ones right: 0 and 2 give left, 1 and 81 give right.
    struct Case {
        int id;
        MDirection dir;
    } cases[] = {{0, DirLeft}, {1, DirRight}, {2, DirLeft}, {81, DirRight}};
    for (auto c : cases) {
        cell->setID(c.id);
        EXPECT_EQ(cell->getDircById(), c.dir) << c.id;
    }
}

}  // namespace
