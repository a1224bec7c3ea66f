// The Zac home on its own: its squares, the startle, the catch, the walk
// home and the two ways a chase ends, driven by the board's events.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "board/game_layer.h"
#include "board/invariants.h"
#include "model/tile_code.h"
#include "board_fixture.h"
#include "engine/core/random.h"
#include "pieces/zac.h"

using board_test::BoardTest;
using board_test::filledRows;
using board_test::Rows;

namespace {

// The fixture puts a real Zac house on the board node and drives it through the same events the
// board sends, so no test needs a played swap. Every test builds or loads a house, sends crushes,
// hammers or moves, and lets time run before it looks at positions. The two listeners record what
// the house announces. Squares count x from the left and y from the bottom, both 0 to 8.
class ZacTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        for (const char* sheet : {"sheets/pieces.plist", "sheets/board.plist"})
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet));
        // Landing squares and ways home are drawn at random. A fixed seed gives each test the same
        // draws on every run.
        engine::Random::getInstance().seed(7);
        // Fresh lists for each test, made before the listeners that write to them are added.
        tapCounts = std::make_unique<std::vector<int>>();
        scores = std::make_unique<std::vector<int>>();
        auto& dispatcher = engine::EventDispatcher::getInstance();
        dispatcher.addCustomEventListener("event_update_tap", [this](engine::EventCustom* e) {
            tapCounts->push_back(e->getIntValue());
        });
        dispatcher.addCustomEventListener("event_score_update", [this](engine::EventCustom* e) {
            scores->push_back(e->getIntValue());
        });
    }

    Zac* build(Zac::zform form, Coord c) {
        Zac* house = Zac::create(form);
        house->setCoord(c);
        boardNode->addChild(house);
        frame();
        return house;
    }
    // A piece crushed on square c, as the board reports it.
    void crushAt(Coord c) {
        // The piece never joins the board; it only carries its square to the listeners. The event
        // takes a raw pointer, so the RefPtr keeps the piece alive until the dispatch is over.
        engine::RefPtr<Cell> cell(Cell::create(ColorRed, TypeNormal, CrushNormal));
        cell->setCoord(c);
        engine::EventDispatcher::getInstance().dispatchCustomEvent("event_cell_crush_done", cell.get());
    }
    // The per-move turn, and long enough for every zac to arrive.
    void nextMove() {
        engine::EventDispatcher::getInstance().dispatchCustomEvent("event_all_cell_act_done", boardNode);
        runFor(0.5);
    }
    // Startles the house from beside its first home square and lets every
    // zac land and come out.
    void scatter(Zac* house) {
        // Home square 0 is the house's own square for the block and the right arm for the plus.
        // The square below it is outside the home in both forms: a block at (4, 4) is startled
        // from (4, 3), a plus there from (5, 3).
        crushAt(house->getHomeCells()[0] + Coord(0, -1));
        ASSERT_TRUE(house->isScattered());
        runFor(2.0);
        for (ZacCell* zac : house->getZacs()) ASSERT_TRUE(zac->isOut());
    }
    // A square beside this zac and beside no other zac nor the home.
    Coord besideOnly(Zac* house, ZacCell* target) {
        // The square need not be on the board, since a crush event only carries a coordinate: a
        // zac at x 0 may be given x -1.
        for (Coord step : {Coord::LEFT, Coord::RIGHT, Coord::UP, Coord::DOWN}) {
            Coord p = target->getCoord() + step;
            bool alone = true;
            // Zacs already caught no longer count, so more squares qualify as a chase goes on.
            for (ZacCell* zac : house->getZacs())
                if (zac != target && zac->isOut() && zac->getCoord().aroundOf(p)) alone = false;
            for (Coord home : house->getHomeCells())
                if (home.aroundOf(p) || home == p) alone = false;
            if (alone) return p;
        }
        // The gtest ASSERT macros need a function that returns void. This one returns a square, so
        // it records the failure and hands back one far off the board.
        ADD_FAILURE() << "no square beside zac " << target->getZacId() << " alone";
        return {-5, -5};
    }

    // The live count announced at each catch and at a return home, in the order sent.
    std::unique_ptr<std::vector<int>> tapCounts;
    std::unique_ptr<std::vector<int>> scores;
};

TEST_F(ZacTest, EachFormHasItsSquaresZacsAndPicture) {
    struct Case {
        Zac::zform form;
        std::vector<Coord> homes;
        Point2 offset;
    };
    const Case cases[] = {
        {Zac::FORM_BLOCK, {{3, 3}, {3, 4}, {4, 4}, {4, 3}}, {26, 26}},
        {Zac::FORM_PLUS, {{4, 3}, {3, 4}, {2, 3}, {3, 2}, {3, 3}}, {-3, -2}},
    };
    for (const Case& c : cases) {
        Zac* house = build(c.form, {3, 3});
        EXPECT_EQ(house->getHomeCells(), c.homes);
        EXPECT_EQ(house->getHousePicture()->getPosition(), board::squareCentre({3, 3}) + c.offset);
        ASSERT_EQ(house->getZacs().size(), c.homes.size());
        // The order of the home squares is part of the contract: zac j has id j and starts on home
        // square j.
        for (size_t j = 0; j < c.homes.size(); ++j) {
            ZacCell* zac = house->getZacs()[j];
            EXPECT_EQ(zac->getZacId(), int(j));
            EXPECT_EQ(zac->getCoord(), c.homes[j]);
            EXPECT_EQ(zac->getPosition(), board::squareCentre(c.homes[j]));
            EXPECT_TRUE(zac->isAtHome());
            // A zac counts as standing on a square only while it is out, so a home square with its
            // zac inside answers false.
            EXPECT_FALSE(house->inZacCell(c.homes[j]));
        }
        house->removeFromParent();
    }
}

TEST_F(ZacTest, ACrushBesideTheHomeSendsEachZacToItsEdge) {
    for (Zac::zform form : {Zac::FORM_BLOCK, Zac::FORM_PLUS}) {
        Zac* house = build(form, {4, 4});
        crushAt({0, 0});
        crushAt({6, 6});  // diagonal to the block's corner, not beside it
        EXPECT_FALSE(house->isScattered());
        scatter(house);
        const auto& zacs = house->getZacs();
        EXPECT_EQ(house->getOutCount(), int(zacs.size()));
        EXPECT_EQ(house->getLiveCount(), int(zacs.size()));
        // Zac j takes the edge of side j; the plus's fifth one any edge.
        auto onEdge = [](Coord c, int side) {
            // Sides 0 to 3 are left, top, right and bottom, and the corners belong to none. Side 0
            // accepts (0, 1) to (0, 7) but not (0, 0).
            bool inner = [&] { int r = side % 2 == 0 ? c.y : c.x; return r >= 1 && r <= 7; }();
            const bool at[] = {c.x == 0, c.y == 8, c.x == 8, c.y == 0};
            return inner && at[side];
        };
        // Squares go in as pairs because std::set needs an ordering. Two zacs on one square would
        // leave the set smaller than the number of zacs.
        std::set<std::pair<int, int>> squares;
        for (size_t j = 0; j < zacs.size(); ++j) {
            Coord at = zacs[j]->getCoord();
            squares.insert({at.x, at.y});
            EXPECT_EQ(zacs[j]->getPosition(), board::squareCentre(at));
            EXPECT_TRUE(house->inZacCell(at));
            if (j < 4) EXPECT_TRUE(onEdge(at, int(j))) << "zac " << j << " at " << at.x << "_" << at.y;
            else EXPECT_TRUE(onEdge(at, 0) || onEdge(at, 1) || onEdge(at, 2) || onEdge(at, 3));
        }
        EXPECT_EQ(squares.size(), zacs.size());
        house->removeFromParent();
    }
    for (int side = 0; side < 4; ++side) {
        Coord c = Zac::getRandCoord(side);
        EXPECT_TRUE(board::isOnBoard(c));
    }
    // A side past 3 gives the corner (0, 0), which the edge check above refuses for every side, so
    // the fifth zac's landing cannot be this value.
    EXPECT_EQ(Zac::getRandCoord(4), Coord(0, 0));
}

TEST_F(ZacTest, ZacsLandOnlyWhereTheyMayStand) {
    // The left column and the top row are missing, and so is the rest of
    // the bottom row but its middle square.
    Zac* house = build(Zac::FORM_PLUS, {4, 4});
    // The test must be set before the startle, because the landing squares are chosen by it.
    house->setStandingTest([](Coord c) { return c.x > 0 && c.y < 8 && (c.y > 0 || c.x == 4); });
    scatter(house);
    const auto& zacs = house->getZacs();
    // A zac whose edge is barred lands one line further in, here column 1 instead of column 0. Zac
    // 2 keeps its edge, as column 8 is still open to it.
    EXPECT_EQ(zacs[0]->getCoord().x, 1);
    EXPECT_EQ(zacs[1]->getCoord().y, 7);
    EXPECT_EQ(zacs[2]->getCoord().x, 8);
    EXPECT_TRUE(zacs[3]->getCoord() == Coord(4, 0) || zacs[3]->getCoord().y == 1) << zacs[3]->getCoord().x;
    std::set<std::pair<int, int>> squares;
    for (ZacCell* zac : zacs) squares.insert({zac->getCoord().x, zac->getCoord().y});
    EXPECT_EQ(squares.size(), zacs.size());
}

TEST_F(ZacTest, ScatteredZacsAreCaughtBesideACrushAndNotStartledAgain) {
    Zac* house = build(Zac::FORM_PLUS, {4, 4});
    scatter(house);
    std::vector<Coord> before;
    for (ZacCell* zac : house->getZacs()) before.push_back(zac->getCoord());
    // The neighbours of (4, 2) are the home's lower arm and three inner squares. The zacs have
    // landed on the edges, so this crush catches none either.
    crushAt({4, 2});  // beside the home: nobody jumps again
    for (size_t j = 0; j < before.size(); ++j) EXPECT_EQ(house->getZacs()[j]->getCoord(), before[j]);
    EXPECT_TRUE(tapCounts->empty());

    ZacCell* first = house->getZacs()[0];
    crushAt(besideOnly(house, first));
    EXPECT_FALSE(first->isOut());
    EXPECT_FALSE(house->inZacCell(first->getCoord()));
    EXPECT_EQ(house->getLiveCount(), 4);
    EXPECT_EQ(house->getOutCount(), 4);
    EXPECT_EQ(*tapCounts, std::vector<int>{4});
    EXPECT_EQ(*scores, std::vector<int>{Zac::CATCH_SCORE});
    // The hammer takes the zac on its square, not one beside it.
    ZacCell* second = house->getZacs()[1];
    // Zac 1 stands on the top edge, so the square below it is at y 7. A crush there would catch
    // it; a hammer must not.
    house->hitByHammer(second->getCoord() + Coord::DOWN);
    EXPECT_TRUE(second->isOut());
    house->hitByHammer(second->getCoord());
    EXPECT_FALSE(second->isOut());
    EXPECT_EQ(*tapCounts, (std::vector<int>{4, 3}));
    // The catch counts at once, but the picture only fades out afterwards.
    runFor(1.0);
    EXPECT_EQ(first->getPicture()->getOpacity(), 0);
}

TEST_F(ZacTest, CatchingEveryZacThatIsOutWithNoneHomeEndsTheHome) {
    Zac* house = build(Zac::FORM_BLOCK, {4, 4});
    scatter(house);
    // Stops one short: crushes catch three of the four zacs, and the hammer below takes the last,
    // so both ways of catching count towards the end.
    for (size_t j = 0; j + 1 < house->getZacs().size(); ++j) {
        crushAt(besideOnly(house, house->getZacs()[j]));
        EXPECT_FALSE(house->isDone());
        EXPECT_TRUE(house->isScattered());
    }
    ZacCell* last = house->getZacs()[3];
    house->hitByHammer(last->getCoord());
    EXPECT_TRUE(house->isDone());
    EXPECT_EQ(*tapCounts, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_EQ(scores->size(), 4u);
    // A done house no longer reacts to crushes, hammers or moves.
    crushAt({4, 3});
    house->hitByHammer(last->getCoord());
    nextMove();
    EXPECT_EQ(tapCounts->size(), 4u);
    EXPECT_FALSE(house->hasWorkPending());
}

TEST_F(ZacTest, OneZacHomeWhileTheOthersAreCaughtBringsThemAllBack) {
    Zac* house = build(Zac::FORM_BLOCK, {3, 3});
    scatter(house);
    ZacCell* walker = house->getZacs()[0];
    for (size_t j = 1; j < house->getZacs().size(); ++j) crushAt(besideOnly(house, house->getZacs()[j]));
    ASSERT_EQ(house->getLiveCount(), 1);
    // The farthest start on the left edge, (0, 7), is six steps from home square (3, 4), so twelve
    // moves are ample. The limit ends the loop if the walker never arrives.
    for (int move = 0; move < 12 && house->isScattered(); ++move) {
        Coord from = walker->getCoord();
        nextMove();
        // The arriving move is left out because it puts every zac back on its own home square. A
        // walker entering at (3, 4) from (2, 4) ends on (3, 3), which is not beside where it came
        // from.
        if (house->isScattered()) {
            EXPECT_TRUE(walker->getCoord().aroundOf(from) || walker->getCoord() == from);
        }
    }
    EXPECT_FALSE(house->isScattered());
    EXPECT_FALSE(house->isDone());
    EXPECT_EQ(house->getLiveCount(), 4);
    EXPECT_EQ(tapCounts->back(), 4);
    // This covers the three caught zacs too: their pictures had faded and must be fully visible
    // again.
    for (ZacCell* zac : house->getZacs()) {
        EXPECT_TRUE(zac->isAtHome());
        EXPECT_FALSE(zac->isOut());
        EXPECT_EQ(zac->getCoord(), zac->getHomeCoord());
        EXPECT_EQ(zac->getPosition(), board::squareCentre(zac->getHomeCoord()));
        EXPECT_EQ(zac->getPicture()->getOpacity(), 255);
    }
    // The chase can start over.
    scatter(house);
}

TEST_F(ZacTest, WalkingZacsNeverShareASquareOutsideTheHome) {
    // Whether two zacs meet depends on the draws, so many seeds are tried, and the message names
    // the one that fails.
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        engine::Random::getInstance().seed(seed);
        Zac* house = build(Zac::FORM_PLUS, {4, 4});
        // The first move comes while some zacs are out and others still
        // landing: none may walk onto a square where one is landing.
        crushAt({4, 2});
        runFor(1.55);
        for (int move = 0; move < 12 && house->isScattered(); ++move) {
            nextMove();
            runFor(0.3);
            std::set<std::pair<int, int>> squares;
            // Zacs that are not out are skipped. If four are out and two share a square, the set
            // holds 3 against a count of 4.
            int out = 0;
            for (ZacCell* zac : house->getZacs()) {
                if (!zac->isOut()) continue;
                ++out;
                squares.insert({zac->getCoord().x, zac->getCoord().y});
            }
            EXPECT_EQ(int(squares.size()), out) << "seed " << seed << ", move " << move;
        }
        EXPECT_FALSE(house->isScattered()) << "seed " << seed;
        EXPECT_EQ(tapCounts->back(), 5);
        house->removeFromParent();
        // Without this, the next seed's check of the last count could pass on the 5 left by this
        // one.
        tapCounts->clear();
    }
}

// Asks for the next square directly, with the house unstartled on (4, 4) to (5, 5), so each case
// sets its own start and taken squares.
TEST_F(ZacTest, TheNextSquareTakesAFreeWayHomeOrWaits) {
    Zac* house = build(Zac::FORM_BLOCK, {4, 4});
    struct Case {
        const char* name;
        Coord from;
        std::vector<Coord> taken;
        std::vector<Coord> allowed;  // every draw gives one of these
    };
    const Case cases[] = {
        {"straight down the column", {4, 8}, {}, {{4, 7}}},
        {"either way on a diagonal", {1, 1}, {}, {{2, 1}, {1, 2}}},
        {"the other way when one is taken", {1, 1}, {{2, 1}}, {{1, 2}}},
        {"waits when every way is taken", {1, 1}, {{2, 1}, {1, 2}}, {{1, 1}}},
        {"waits behind a zac in its column", {4, 8}, {{4, 7}}, {{4, 8}}},
        {"a home square is never taken", {4, 6}, {{4, 5}}, {{4, 5}}},
        {"on a home square it stays", {5, 5}, {}, {{5, 5}}},
        {"never onto a square no zac may stand on", {7, 1}, {}, {{6, 1}}},
        {"waits when that is its only way", {4, 0}, {}, {{4, 0}}},
    };
    // Two squares that are no board for zacs.
    house->setStandingTest([](Coord c) { return c != Coord(7, 2) && c != Coord(4, 1); });
    for (const Case& c : cases) {
        std::set<std::pair<int, int>> seen;
        // One draw shows only one way. Twenty let a case with two ways show both, which the size
        // check after the loop demands.
        for (int draw = 0; draw < 20; ++draw) {
            Coord n = house->getNextMoveCoord(c.from, c.taken);
            seen.insert({n.x, n.y});
            bool ok = false;
            for (Coord a : c.allowed) ok = ok || a == n;
            EXPECT_TRUE(ok) << c.name << ": " << n.x << "_" << n.y;
        }
        EXPECT_EQ(seen.size(), c.allowed.size()) << c.name;
    }
}

TEST_F(ZacTest, TheBoardGivesTheHouseItsSquares) {
    Rows rows = filledRows(2);
    // The rows are listed from the top, so square (x, y) is rows[8 - y][x]. This one is (4, 4).
    rows[8 - 4][4] = tile::ZAC_HOME_PLUS;
    rows[8 - 5][4] = 0;  // a home square the level left out is board all the same
    rows[8 - 7][7] = tile::ZAC_HOME_BLOCK;  // a second house is left out
    rows[8 - 0][8] = tile::ZAC_HOME_BLOCK;
    loadLevel(rows);
    GameLayer* layer = GameLayer::create();
    scene->addChild(layer);
    Zac* house = layer->getZac();
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(house->getForm(), Zac::FORM_PLUS);
    EXPECT_EQ(house->getCoord(), Coord(4, 4));
    EXPECT_EQ(house->getParent(), layer->getBoardNode());
    EXPECT_EQ(house->getLocalZOrder(), GameLayer::Z_ZAC);
    GameMap* map = GameMap::getInstance();
    for (Coord home : house->getHomeCells()) {
        EXPECT_EQ(map->getTileMapValue(home.x, home.y), tile::ZAC_HOME_PLUS) << home.x << "_" << home.y;
        EXPECT_EQ(layer->getCell(home), nullptr);
        EXPECT_FALSE(layer->inZacHome(home));
    }
    EXPECT_EQ(layer->getCell({7, 7}), nullptr);
    EXPECT_EQ(layer->getCell({8, 0}), nullptr);
    // Of 81 squares, five are the plus's home and two held the houses left out, which leaves 74
    // pieces.
    EXPECT_EQ(layer->getCellMap().size(), size_t(81 - 5 - 2));
    int houses = 0;
    for (engine::Node* child : layer->getBoardNode()->getChildren()) houses += dynamic_cast<Zac*>(child) != nullptr;
    EXPECT_EQ(houses, 1);
    // Zacs land and walk only where pieces stand.
    EXPECT_TRUE(layer->zacCanStandOn({0, 0}));
    // In turn: a home square, the square of a house that was left out, and one off the board.
    EXPECT_FALSE(layer->zacCanStandOn({4, 5}));
    EXPECT_FALSE(layer->zacCanStandOn({7, 7}));
    EXPECT_FALSE(layer->zacCanStandOn({9, 0}));
}

TEST_F(ZacTest, TheRestingBoardKnowsWhereZacsMayStand) {
    Rows rows = filledRows(2);
    rows[8 - 4][4] = tile::ZAC_HOME_BLOCK;
    // Takes square (0, 1) off the board.
    rows[8 - 1][0] = 0;
    loadLevel(rows);
    GameLayer* layer = GameLayer::create();
    scene->addChild(layer);
    const auto& zacs = layer->getZac()->getZacs();
    // Sends the zacs straight to chosen squares, past the usual choice of landing, to set up two
    // on (0, 2) and one on the missing (0, 1). Zac 3 stays home.
    zacs[0]->jumpToCoord({0, 2});
    zacs[1]->jumpToCoord({0, 2});
    zacs[2]->jumpToCoord({0, 1});
    runFor(2.0);
    auto faults = findBoardFaults(*layer);
    auto has = [&](const std::string& text) { return std::find(faults.begin(), faults.end(), text) != faults.end(); };
    EXPECT_TRUE(has("two zacs stand on square 0_2"));
    EXPECT_TRUE(has("a zac stands on square 0_1, where none may"));
    // Exactly these two: the zac at home and the rest of the board must add no fault.
    EXPECT_EQ(faults.size(), 2u);
}

}  // namespace
