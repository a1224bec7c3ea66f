// The end of a won level on a real board and collection layer: the order of
// the ending's events, moves turned into pieces or points, specials first.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <set>

#include "board/game_layer.h"
#include "model/tile_code.h"
#include "board_fixture.h"
#include "engine/harness/event_log.h"
#include "engine/physics/physics.h"
#include "engine/core/random.h"
#include "pieces/game_phy_layer.h"

namespace {

using board_test::Rows;

// Each test builds a board, orders its end with event_gameover and reads the ending back from the
// log. The listeners set up here append the watched events in the order they are dispatched, so
// tests can count them, compare their times and look at the pieces they carry.
class ConversionTest : public board_test::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        for (const char* sheet : {"sheets/pieces.plist", "sheets/board.plist", "sheets/effects.plist", "sheets/ui.plist"})
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet));
        // A fixed seed gives the random pieces of the boards the same colours on each run.
        engine::Random::getInstance().seed(7);
        engine::Random::getInstance().setSeededExplicitly(true);
        // The base fixture's scene gives way to one with a physics world. The member scene has to
        // follow, because the tests add their layers to it.
        engine::Scene* physicsScene = engine::Scene::createWithPhysics();
        physicsScene->getPhysicsWorld()->setGravity({0, -500});
        engine::Director::getInstance().replaceScene(physicsScene);
        scene = physicsScene;
        frame();
        for (const char* name : {"event_gameover_done", "event_steps_sub", "event_score_update", "event_cell_phy_done",
                                 "event_cell_amazed", "event_game_victory_notice", "event_cell_to_phy",
                                 "event_show_vnotice_and_tsrush_event", "event_cell_crush_done"})
            engine::EventDispatcher::getInstance().addCustomEventListener(name, [this](engine::EventCustom* e) {
                Cell* cell = e->getUserObjectAs<Cell>();
                log.push_back({gameSeconds(), e->getEventName(), e->getIntValue(), cell ? cell->getID() : -1,
                               cell ? int(cell->getCrushType()) : 0});
            });
    }
    void TearDown() override {
        // The generator is a singleton, so the flag raised in SetUp would otherwise last into the
        // next test.
        engine::Random::getInstance().setSeededExplicitly(false);
        BoardTest::TearDown();
    }
    void build(const Rows& rows, int moves) {
        loadLevel(rows, {{"moveLimit", moves}});
        board = GameLayer::create();
        scene->addChild(board);
        phy = GamePhyLayer::create();
        scene->addChild(phy, 999);
        // The board gets 1.5 s to come to rest before a test goes on; the first test then checks
        // that it takes touches.
        step(1.5);
    }
    // Game time: an ending that runs several steps a frame counts each.
    static double gameSeconds() {
        return double(engine::Director::getInstance().getFrameCount()) * engine::Director::FRAME_INTERVAL;
    }
    void step(double s) {
        // The 1e-9 keeps rounding in the summed t from adding a frame. With s equal to one
        // interval, as runUntil passes it, t is 0 and then s, so exactly one frame runs.
        for (double t = 0; t + 1e-9 < s; t += engine::Director::FRAME_INTERVAL) {
            frame();
            seconds += engine::Director::FRAME_INTERVAL;
        }
    }
    // Code 1 starts a won level's ending, which reports 4 when it is done; code 5 stops the level,
    // which reports 5 and converts nothing. The event points at the local c, so listeners may read
    // it only during the dispatch.
    void orderEnd(int code) {
        int c = code;
        engine::EventDispatcher::getInstance().dispatchCustomEvent("event_gameover", &c);
    }
    // Returns at once if the event is already in the log and gives up without a failure after
    // `limit` seconds, so the callers check the count themselves.
    void runUntil(const std::string& name, double limit) {
        double start = seconds;
        while (count(name) == 0 && seconds - start < limit) step(engine::Director::FRAME_INTERVAL);
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const auto& e : log) n += e.name == name;
        return n;
    }
    // Gives -1 for an event that is not in the log.
    double firstTime(const std::string& name) const {
        for (const auto& e : log)
            if (e.name == name) return e.time;
        return -1;
    }
    std::string dump() const {
        std::ostringstream out;
        for (const auto& e : log) out << e.time << " " << e.name << " " << e.value << "\n";
        return out.str();
    }

    // An event that carries no Cell is logged with pieceId -1 and crush 0. The time is game time,
    // not the fixture's own seconds.
    struct Logged {
        double time;
        std::string name;
        int value;
        int pieceId;
        int crush;
    };
    std::vector<Logged> all(const std::string& name) const {
        std::vector<Logged> found;
        for (const auto& e : log)
            if (e.name == name) found.push_back(e);
        return found;
    }
    std::vector<Logged> log;
    // Time stepped by the fixture, one interval for each frame() call; runUntil measures its limit
    // on it. Log times come from the director's frame count instead, which gets ahead when an
    // ending runs several steps in a frame.
    double seconds = 0;
    GameLayer* board = nullptr;
    GamePhyLayer* phy = nullptr;
};

// A board of `width` x `height` squares of random plain pieces in the
// lower left corner.
Rows cornerBoard(int width, int height) {
    Rows rows = board_test::filledRows(tile::ABSENT);
    // Rows are listed from the top, so rows[8] is the bottom of the board: a height of 5 fills
    // rows[4] to rows[8].
    for (int r = 9 - height; r < 9; ++r)
        for (int c = 0; c < width; ++c) rows[size_t(r)][size_t(c)] = tile::PLAIN;
    return rows;
}

TEST_F(ConversionTest, EachMoveLeftCrushesADistinctPieceAndTheEndWaitsForTheCans) {
    build(cornerBoard(8, 5), 10);
    ASSERT_TRUE(board->getTouchEnable());
    orderEnd(1);
    runUntil("event_gameover_done", 40);
    ASSERT_EQ(count("event_gameover_done"), 1) << dump();
    // The last fall comes to rest before the board goes.
    step(3);

    auto moves = all("event_steps_sub");
    // The 40 pieces are more than the ten moves need, so each move finds a piece and none is paid
    // in points.
    ASSERT_EQ(moves.size(), 10u);
    EXPECT_EQ(board->getStepsLeft(), 0);
    auto handed = all("event_cell_to_phy");
    ASSERT_EQ(handed.size(), 10u) << dump();
    std::set<int> ids;
    for (const auto& e : handed) ids.insert(e.pieceId);
    EXPECT_EQ(ids.size(), 10u) << "a piece was taken twice";
    // The bubbles leave 0.1 s apart (plus the frame that takes each move).
    for (size_t i = 1; i < handed.size(); ++i) {
        EXPECT_GT(handed[i].time - handed[i - 1].time, 0.09) << i;
        EXPECT_LT(handed[i].time - handed[i - 1].time, 0.14) << i;
    }
    // The banner comes 1 s after the end-of-level look, the first move 2.5 s later.
    EXPECT_NEAR(firstTime("event_game_victory_notice") - firstTime("event_cell_amazed"), 1.0, 0.02);
    EXPECT_NEAR(moves[0].time - firstTime("event_game_victory_notice"), 2.5, 0.02);
    ASSERT_EQ(count("event_cell_phy_done"), 1);
    // Equal times pass, since both events may come in the same frame.
    EXPECT_LE(firstTime("event_cell_phy_done"), firstTime("event_gameover_done"));
    EXPECT_EQ(all("event_gameover_done")[0].value, 4);
    EXPECT_EQ(board->getSpecialCellNum(), 0);
    // Every ball reached a can and was scored twice.
    int canPoints = 0;
    // Ten balls scored twice make 20. Scores of other values in the log are not counted.
    for (const auto& e : all("event_score_update"))
        if (e.value == 500 || e.value == 1000 || e.value == 3000) ++canPoints;
    EXPECT_EQ(canPoints, 20);
}

TEST_F(ConversionTest, MovesBeyondTheCandidatesArePaidInPoints) {
    Rows rows = board_test::filledRows(tile::ABSENT);
    // The pieces 3, 4 and 5 are the only candidates among stone and ice. Five moves therefore hand
    // over three pieces, and the two moves left are paid 2000 each.
    rows[8] = {3, 4, 5, tile::STONE, tile::STONE, tile::ICE, tile::ICE, tile::STONE, tile::STONE};
    build(rows, 5);
    orderEnd(1);
    runUntil("event_gameover_done", 40);
    ASSERT_EQ(count("event_gameover_done"), 1) << dump();
    EXPECT_EQ(count("event_steps_sub"), 5);
    EXPECT_EQ(count("event_cell_to_phy"), 3);
    int spare = 0;
    for (const auto& e : all("event_score_update")) spare += e.value == 2000;
    EXPECT_EQ(spare, 2);
}

TEST_F(ConversionTest, NoCandidateAtAllStillEnds) {
    Rows rows = board_test::filledRows(tile::ABSENT);
    // With no plain piece on the board nothing is handed to the physics layer, yet its done event
    // must still come once, or the ending would have nothing to wait for. All three moves are paid
    // 2000.
    rows[8] = {tile::STONE, tile::ICE, tile::STONE};
    build(rows, 3);
    orderEnd(1);
    runUntil("event_gameover_done", 40);
    ASSERT_EQ(count("event_gameover_done"), 1) << dump();
    EXPECT_EQ(count("event_cell_to_phy"), 0);
    EXPECT_EQ(count("event_cell_phy_done"), 1);
    int spare = 0;
    for (const auto& e : all("event_score_update")) spare += e.value == 2000;
    EXPECT_EQ(spare, 3);
}

TEST_F(ConversionTest, SpecialsGoOffBeforeAnyBubbleRowsAndAreasApart) {
    Rows rows = cornerBoard(8, 5);
    rows[8][0] = 103;  // a yellow row special
    rows[6][3] = 304;  // a pink area special
    rows[4][7] = 205;  // a red column special
    build(rows, 2);
    orderEnd(1);
    runUntil("event_gameover_done", 40);
    ASSERT_EQ(count("event_gameover_done"), 1) << dump();
    std::vector<double> specials;
    // The range test drops the reports of ordinary pieces; it relies on the crush types from
    // CrushRow to CrushArea standing together in the enum. The times come out in ascending order
    // because the log keeps the order of dispatch.
    for (const auto& e : all("event_cell_crush_done"))
        if (e.crush >= CrushRow && e.crush <= CrushArea) specials.push_back(e.time);
    ASSERT_GE(specials.size(), 3u) << dump();
    double firstMove = all("event_steps_sub").at(0).time;
    for (double t : specials) EXPECT_LT(t, firstMove);
    // Set off in scan order 0.2 s apart (their own crush looks differ a little).
    EXPECT_NEAR(specials[1] - specials[0], 0.2, 0.12);
    EXPECT_EQ(board->getSpecialCellNum(), 0);
}

TEST_F(ConversionTest, AnEndOrderedDuringACascadeWaitsForItsSettle) {
    Rows rows = cornerBoard(8, 5);
    rows[8][0] = rows[8][1] = rows[8][2] = 3;  // three yellows: the first settle crushes them
    // build is not used because it steps a fixed 1.5 s; here the frames must stop at the first
    // crush report, so that the end is ordered while the cascade is still running.
    loadLevel(rows, {{"moveLimit", 2}});
    board = GameLayer::create();
    scene->addChild(board);
    phy = GamePhyLayer::create();
    scene->addChild(phy, 999);
    runUntil("event_cell_crush_done", 3);
    ASSERT_GT(count("event_cell_crush_done"), 0);
    orderEnd(1);
    // No frame has run since the order, so this shows that the ending does not start inside the
    // dispatch itself.
    EXPECT_EQ(count("event_show_vnotice_and_tsrush_event"), 0);
    double ordered = gameSeconds();
    runUntil("event_show_vnotice_and_tsrush_event", 10);
    ASSERT_EQ(count("event_show_vnotice_and_tsrush_event"), 1);
    // Not before the cascade's pieces have fallen and settled.
    EXPECT_GT(firstTime("event_show_vnotice_and_tsrush_event") - ordered, 0.3);
    runUntil("event_gameover_done", 40);
    EXPECT_EQ(count("event_gameover_done"), 1);
}

TEST_F(ConversionTest, VictoryWithNoMovesLeftEndsAtOnce) {
    build(cornerBoard(8, 5), 3);
    int none = 0;
    // The level was built with 3 moves; this brings them to 0 before the end is ordered.
    engine::EventDispatcher::getInstance().dispatchCustomEvent("event_steps_num", &none);
    orderEnd(1);
    // The report must come within the dispatch, as no frame runs between the order and this check.
    ASSERT_EQ(count("event_gameover_done"), 1) << dump();
    EXPECT_EQ(all("event_gameover_done")[0].value, 4);
    EXPECT_EQ(count("event_steps_sub"), 0);
    EXPECT_EQ(count("event_cell_amazed"), 0);
    EXPECT_EQ(count("event_game_victory_notice"), 0);
}

TEST_F(ConversionTest, AStoppedLevelReportsWithoutConversion) {
    build(cornerBoard(8, 5), 4);
    orderEnd(5);
    ASSERT_EQ(count("event_gameover_done"), 1);
    EXPECT_EQ(all("event_gameover_done")[0].value, 5);
    // A conversion's banner comes 1 s after the amazed look and its first move 2.5 s later, so 8 s
    // are enough to show one that started late, or a second report.
    step(8);
    EXPECT_EQ(count("event_gameover_done"), 1);
    EXPECT_EQ(count("event_steps_sub"), 0);
    EXPECT_EQ(count("event_cell_amazed"), 0);
}

}  // namespace
