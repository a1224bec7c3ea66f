/*
 * Builds a GameLayer from small tile maps and checks the board it sets up and how that board
 * answers events, elapsed time and the tutorial script. Level data comes first: a test fills rows
 * of codes, hands them to loadLevel(), and only then builds the layer that takes its squares and
 * pieces from them. Rows are indexed from the top while board y counts from the bottom, so rows[8
 * - y][x] is square (x, y). A move is imitated by dispatching the number of moves left and calling
 * the settle check, and runFor() lets time pass.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "board/game_layer.h"
#include "model/tile_code.h"
#include "board_fixture.h"
#include "engine/render/clipping.h"
#include "engine/render/still_layer.h"
#include "engine/core/event.h"
#include "engine/harness/event_log.h"
#include "engine/core/files.h"
#include "engine/harness/harness.h"
#include "pieces/cell_bg.h"
#include "pieces/hole.h"
#include "pieces/point_self.h"
#include "tutorial/game_guide_data.h"

using board_test::BoardTest;
using board_test::filledRows;
using board_test::Rows;

namespace {

// Counts direct children only, not deeper descendants. The dynamic_cast also accepts classes
// derived from T.
template <class T>
size_t countChildren(const engine::Node* node) {
    size_t n = 0;
    for (engine::Node* child : node->getChildren()) n += dynamic_cast<T*>(child) != nullptr;
    return n;
}

class GameLayerTest : public BoardTest {
protected:
    // The scratch directory is the whole search path, so the only guide script a test can find is
    // the one it writes. The process id in the name keeps test processes running side by side
    // apart, and the purge drops guide data from an earlier test.
    void SetUp() override {
        BoardTest::SetUp();
        _savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        _dir = std::filesystem::temp_directory_path() / ("tidepool_layer_" + std::to_string(getpid()));
        std::filesystem::create_directories(_dir / "game");
        engine::FileUtils::getInstance().setSearchPaths({_dir.string()});
        GameGuideData::purgeData();
    }
    void TearDown() override {
        GameGuideData::purgeData();
        engine::FileUtils::getInstance().setSearchPaths(_savedPaths);
        std::filesystem::remove_all(_dir);
        BoardTest::TearDown();
    }
    // Needs a loaded level, since create() already reads GameMap.
    GameLayer* build() {
        GameLayer* layer = GameLayer::create();
        scene->addChild(layer);
        return layer;
    }
    std::vector<std::string> _savedPaths;
    std::filesystem::path _dir;
};

TEST_F(GameLayerTest, ShapeObjectsAndPiecesFollowTheCodes) {
    Rows rows = filledRows(2);
    rows[0] = std::vector<int>(9, 0);
    rows[1] = std::vector<int>(9, 0);
    // Board row 6, the highest used row. x 1 to 4 are holes, x 5 and 8 carry overlays, x 6 and 7
    // are taps, and only the 20 at x 8 starts with a piece.
    rows[8 - 6] = {0, 1000, 1001, 1002, 10000, 12, 24, 24, 20};
    rows[8 - 0][0] = 3;
    loadLevel(rows);
    GameLayer* layer = build();
    EXPECT_EQ(layer->getEffectiveRows(), 7);
    // One background tile per square of the used rows, in the stencil and in
    // the board's still layer of squares.
    EXPECT_EQ(countChildren<CellBg>(layer->getStencil()), 63u);
    const engine::Node* squares = nullptr;
    for (engine::Node* child : layer->getBoardNode()->getChildren())
        if (dynamic_cast<engine::StillLayer*>(child)) squares = child;
    ASSERT_NE(squares, nullptr);
    EXPECT_EQ(countChildren<CellBg>(squares), 63u);
    EXPECT_EQ(countChildren<Hole>(layer->getBoardNode()), 4u);
    EXPECT_EQ(layer->getTapCount(), 2);
    EXPECT_TRUE(layer->hasTaps());
    ASSERT_NE(layer->getTap({6, 6}), nullptr);
    EXPECT_TRUE(layer->getTap({6, 6})->getTapState());
    EXPECT_TRUE(layer->hasOverlay({5, 6}));
    EXPECT_TRUE(layer->hasOverlay({8, 6}));
    EXPECT_FALSE(layer->hasOverlay({4, 6}));
    // Pieces: none on holes, taps, overlays without ice, or above the used rows.
    EXPECT_EQ(layer->getCellMap().size(), size_t(63 - 8));
    EXPECT_EQ(layer->getCell({8, 6})->getCellType(), TypeIce);
    EXPECT_EQ(layer->getCell({0, 0})->getCellColor(), ColorYellow);
    // Ids run up each column in turn, starting at 0 on the bottom-left square.
    EXPECT_EQ(layer->getCell({0, 0})->getID(), 0);
    EXPECT_EQ(layer->getCell({1, 0})->getID(), 6);  // column 0 holds six pieces
    for (int x = 0; x < 9; ++x) {
        EXPECT_EQ(layer->getCell({x, 7}), nullptr);
        // The squares above the used rows still have their rectangles.
        EXPECT_EQ(layer->getSquareRect({x, 8}), engine::Rect(6 + 52.f * float(x), 141 + 52 * 8, 52, 52));
    }
    EXPECT_EQ(layer->getStepsLeft(), 20);
    EXPECT_FALSE(layer->getTouchEnable());
    EXPECT_TRUE(layer->isBoardReady());
    EXPECT_TRUE(layer->isFirstSettlePending());
}

TEST_F(GameLayerTest, KeysAndTheBossAnchorAreCounted) {
    Rows rows = filledRows(2);
    rows[8 - 3][3] = tile::KEY;
    rows[8 - 5][5] = tile::KEY;
    rows[8 - 7][7] = tile::BOSS_ANCHOR;
    loadLevel(rows);
    GameLayer* layer = build();
    EXPECT_EQ(layer->getKeysSpawned(), 2);
    EXPECT_EQ(layer->getKeysOnBoard(), 2);
    EXPECT_EQ(layer->getBossAnchor(), Coord(7, 7));
    EXPECT_EQ(layer->getCell({7, 7}), nullptr);
}

// One resolved move as the board sees it: the display's new count of moves
// left, then the settle check at rest.
void resolveMove(GameLayer* layer, int stepsLeft) {
    engine::EventDispatcher::getInstance().dispatchCustomEvent("event_steps_num", &stepsLeft);
    layer->checkCrushAndHint();
}

TEST_F(GameLayerTest, AGreyPhaseLastsThreeMovesHoweverManySharksAskForIt) {
    loadLevel(filledRows(2));
    GameLayer* layer = build();
    runFor(1.2);
    int* ended = countEvents("event_cell_grey_to_normal");
    engine::EventDispatcher& events = engine::EventDispatcher::getInstance();
    events.dispatchCustomEvent("event_cell_to_grey");
    EXPECT_TRUE(layer->isGreyPhase());
    EXPECT_TRUE(layer->getCell({4, 4})->isGrey());
    resolveMove(layer, 19);
    // A second request inside the phase neither restarts nor extends it, so the moves that leave
    // 19, 18 and 17 still make up the three.
    events.dispatchCustomEvent("event_cell_to_grey");
    resolveMove(layer, 18);
    EXPECT_TRUE(layer->isGreyPhase());
    EXPECT_EQ(*ended, 0);
    resolveMove(layer, 17);
    EXPECT_FALSE(layer->isGreyPhase());
    EXPECT_EQ(*ended, 1);
    EXPECT_FALSE(layer->getCell({4, 4})->isGrey());
}

TEST_F(GameLayerTest, ALevelWonDuringAGreyPhasePlaysItsEndingInColour) {
    // Won (the display's end code 1): the phase ends at once. Lost (the
    // board's own end code 5): the board stays as it was.
    for (int code : {level_end::SPECIALS, level_end::STOPPED}) {
        loadLevel(filledRows(2));
        GameLayer* layer = build();
        runFor(1.2);
        engine::EventDispatcher& events = engine::EventDispatcher::getInstance();
        events.dispatchCustomEvent("event_cell_to_grey");
        ASSERT_TRUE(layer->getCell({4, 4})->isGrey());
        events.dispatchCustomEventValue("event_gameover", code);
        bool won = code == level_end::SPECIALS;
        EXPECT_EQ(layer->isGreyPhase(), !won) << code;
        EXPECT_EQ(layer->getCell({4, 4})->isGrey(), !won) << code;
        // The next round builds a layer of its own, so this one must not stay in the scene.
        layer->removeFromParent();
    }
}

TEST_F(GameLayerTest, ABombPieceThatSankToRowOneGoesOffAtTheNextTurnAndCounts) {
    // Row 0 is the bombs' lock row; a purple bomb piece, which no line of
    // five colours takes, on row 2.
    Rows rows = filledRows(2);
    rows[8 - 0] = std::vector<int>(9, tile::LOCK);
    rows[8 - 2][4] = 29;
    loadLevel(rows);
    GameLayer* layer = build();
    runFor(1.2);
    Cell* bomb = layer->getCell({4, 2});
    ASSERT_TRUE(bomb && bomb->getCellType() == TypeBomb);
    // Holds a reference so that isAlive() can still be asked after the board lets go of the bomb,
    // and so that no new piece can take its address before the last comparison.
    engine::RefPtr<Cell> keep(bomb);
    resolveMove(layer, 19);
    EXPECT_FALSE(layer->getTouchEnable());
    runFor(1.0);
    EXPECT_EQ(layer->getCell({4, 1}), bomb);
    // The first turn only moves the bomb from row 2 to row 1, just above the lock row. The next
    // settle check counts it at once, before any time runs.
    EXPECT_EQ(layer->getBombPiecesCollected(), 0);
    EXPECT_TRUE(layer->getTouchEnable());
    resolveMove(layer, 18);
    EXPECT_EQ(layer->getBombPiecesCollected(), 1);
    EXPECT_FALSE(bomb->isAlive());
    runFor(2.0);
    EXPECT_NE(layer->getCell({4, 1}), bomb);
}

TEST_F(GameLayerTest, ACrushedBalloonComesBackLowInAColumn) {
    Rows rows = filledRows(2);
    rows[8 - 4][4] = 36;
    loadLevel(rows);
    GameLayer* layer = build();
    runFor(1.2);
    // Reads the cell map afresh on each call and returns coordinates, not pieces, because the
    // balloon that comes back need not be the same object.
    auto balloons = [layer] {
        std::vector<Coord> found;
        for (const auto& [key, cell] : layer->getCellMap())
            if (cell->getCellType() == TypeBalloon) found.push_back(cell->getCoord());
        return found;
    };
    ASSERT_EQ(balloons(), std::vector<Coord>{Coord(4, 4)});
    layer->crushACell(layer->getCell({4, 4}));
    runFor(4.0);
    std::vector<Coord> back = balloons();
    ASSERT_EQ(back.size(), 1u);
    // The lowest plain piece of its column, which is the bottom square here.
    EXPECT_EQ(back[0].y, 0);
}

TEST_F(GameLayerTest, TheTutorialStepLimitComesFromTheScript) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // first layer is created.
    std::ofstream(_dir / "game" / "game_guide.txt")
        << R"({"guide_lv": [1, 2], "lv_1": {"mode": "move", "cells": [[[1, 1, 3]], [[2, 2, 4]], [[3, 3, 1]]]},
              "lv_2": {"mode": "time", "desc": "hurry"}, "lv_3": {"mode": "move", "cells": [[[1, 1, 3]]]}})";
    // Level 1 is listed in guide_lv and has three move steps, giving 3. Level 2 is listed but
    // timed, and level 3 has a step but is not listed, so both give 0.
    struct Case {
        int level, limit;
    } cases[] = {{1, 3}, {2, 0}, {3, 0}};
    for (auto c : cases) {
        GameMap::purgeGameMap();
        ASSERT_TRUE(GameMap::getInstance()->initMapFromJson({{"tileMap", filledRows(2)}}, c.level, "test"));
        // Not added to the scene: the limit is already known once create() returns.
        GameLayer* layer = GameLayer::create();
        EXPECT_EQ(layer->getTutorialStepLimit(), c.limit) << c.level;
        EXPECT_EQ(layer->getTutorialStep(), 0);
    }
}

TEST_F(GameLayerTest, PiecesAndPointsReadInTheEventLog) {
    loadLevel(filledRows(4));
    GameLayer* layer = build();
    const engine::ObjectDescriber& describer = engine::Harness::getObjectDescriber();
    ASSERT_TRUE(describer);
    engine::EventCustom withCell("event_cell_crush_done");
    withCell.setUserObject(layer->getCell({2, 5}));
    // The first two numbers are the square and the last is the id. On a full board (2, 5) has id 2
    // * 9 + 5 = 23.
    EXPECT_EQ(engine::describeEventPayload(withCell, describer), "cell 2 5 2 0 1 23");
    PointSelf* point = PointSelf::create();
    point->setValue(30);
    point->setPoint({240, 400.5f});
    engine::EventCustom withPoint("event_less_score");
    withPoint.setUserObject(point);
    EXPECT_EQ(engine::describeEventPayload(withPoint, describer), "point 30 240 400.5");
    engine::EventCustom withLayer("event_guide_next");
    withLayer.setUserObject(layer);
    EXPECT_EQ(engine::describeEventPayload(withLayer, describer), "GameLayer");
}

TEST_F(GameLayerTest, TheDumpShowsTheRunningBoard) {
    loadLevel(filledRows(2));
    GameLayer* layer = build();
    const engine::BoardDumper& dumper = engine::Harness::getBoardDumper();
    ASSERT_TRUE(dumper);
    frame();
    auto dump = dumper();
    ASSERT_TRUE(dump);
    EXPECT_EQ((*dump)["squares"].size(), 81u);
    EXPECT_EQ((*dump)["squares"][10]["x"], 1);
    EXPECT_EQ((*dump)["squares"][10]["y"], 1);
    EXPECT_EQ((*dump)["squares"][10]["piece"]["id"], 10);
    layer->removeFromParent();
    // The dumper can still be called, but with the board out of the scene it returns an empty
    // result.
    EXPECT_FALSE(dumper());
}

}  // namespace
