// The collection layer on a physics scene: which can a landing scores, the
// double scoring, the one report, moves counted only after the ending, the
// float of a handed-over piece, and the report when no piece ever comes.
#include <gtest/gtest.h>

#include <vector>

#include "board_fixture.h"
#include "engine/physics/physics.h"
#include "engine/core/random.h"
#include "pieces/game_phy_layer.h"

namespace {

class GamePhyLayerTest : public board_test::BoardTest {
protected:
    // The inherited scene and boardNode are pointed at the new physics scene after
    // BoardTest::SetUp, so cells and layer share one scene. A sheet that fails to load is a fatal
    // failure here, and GoogleTest then skips the test body.
    void SetUp() override {
        BoardTest::SetUp();
        for (const char* sheet : {"sheets/pieces.plist", "sheets/board.plist", "sheets/effects.plist"})
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet));
        engine::Scene* physicsScene = engine::Scene::createWithPhysics();
        physicsScene->getPhysicsWorld()->setGravity({0, -500});
        engine::Director::getInstance().replaceScene(physicsScene);
        scene = physicsScene;
        boardNode = engine::Node::create();
        scene->addChild(boardNode);
        frame();
        layer = GamePhyLayer::create();
        physicsScene->addChild(layer, 999);
        // Both listeners are in place before a test body dispatches anything, so scores keeps each
        // value in dispatch order.
        listen("event_score_update", [this](engine::EventCustom* e) { scores.push_back(e->getIntValue()); });
        listen("event_cell_phy_done", [this](engine::EventCustom*) { reportTimes.push_back(now); });
        frame();
    }
    void listen(const std::string& name, std::function<void(engine::EventCustom*)> callback) {
        engine::EventDispatcher::getInstance().addCustomEventListener(name, std::move(callback));
    }
    // Runs whole frames until they cover the given time. The 1e-9 keeps rounding in t from adding
    // a frame, so step(FRAME_INTERVAL) is exactly one. Since now advances after frame(), an event
    // raised inside a frame is stamped with the time at which that frame began.
    void step(double seconds) {
        for (double t = 0; t + 1e-9 < seconds; t += engine::Director::FRAME_INTERVAL) {
            frame();
            now += engine::Director::FRAME_INTERVAL;
        }
    }
    // The order matters: event_steps_sub counts toward the expected balls only once
    // event_cell_amazed has been dispatched.
    void beginEnding(int movesConverted) {
        engine::EventDispatcher::getInstance().dispatchCustomEvent("event_cell_amazed");
        for (int i = 0; i < movesConverted; ++i) engine::EventDispatcher::getInstance().dispatchCustomEvent("event_steps_sub");
    }

    GamePhyLayer* layer = nullptr;
    std::vector<int> scores;
    std::vector<double> reportTimes;
    double now = 0;
};

// Index 0 is the answer at 52, but also between the other cans (196, 284, 376) and at the edges
// (3, 479). The close pairs pin the borders: 104 gives 0 and 104.5 gives 1, while 473 gives 4 and
// 474 gives 0.
TEST_F(GamePhyLayerTest, CanOfALanding) {
    struct Case {
        float x;
        int can;
    } cases[] = {{52, 0}, {104, 0}, {104.5f, 1}, {150, 1}, {196, 0}, {240, 2}, {284, 0},
                 {300, 3}, {376, 0}, {400, 4}, {473, 4}, {474, 0}, {3, 0}, {479, 0}};
    for (const Case& c : cases) EXPECT_EQ(GamePhyLayer::canIndexAt(c.x), c.can) << "x = " << c.x;
}

TEST_F(GamePhyLayerTest, ALandingScoresItsCanTwice) {
    struct Case {
        float x;
        int points;
    } cases[] = {{240, 3000}, {104, 500}, {150, 1000}, {440, 500}};
    for (const Case& c : cases) {
        scores.clear();
        layer->addScore(c.x);
        ASSERT_EQ(scores, std::vector<int>{c.points}) << "at once, x = " << c.x;
        // The second event has to arrive before the next case clears scores, or it would be
        // counted there.
        step(1.3);
        EXPECT_EQ(scores, (std::vector<int>{c.points, c.points})) << "when the number reaches the score, x = " << c.x;
    }
}

TEST_F(GamePhyLayerTest, MovesCountOnlyAfterTheEnding) {
    engine::EventDispatcher::getInstance().dispatchCustomEvent("event_steps_sub");
    engine::EventDispatcher::getInstance().dispatchCustomEvent("event_steps_sub");
    EXPECT_EQ(layer->getExpectedBalls(), 0);
    // Balls offered for moves that were not converted are not dropped.
    layer->addSprite("star_red_amazed.png", {240, 400});
    EXPECT_FALSE(layer->isActive());
    EXPECT_EQ(layer->getFallingBallCount(), 0u);
    // Expecting 1 rather than 3 shows that the two earlier moves are not added once the ending
    // starts.
    beginEnding(1);
    EXPECT_EQ(layer->getExpectedBalls(), 1);
}

TEST_F(GamePhyLayerTest, OneConvertedMoveFloatsDropsLandsAndReportsOnce) {
    beginEnding(1);
    step(1.3);
    Cell* cell = place({ColorRed, TypeNormal, CrushNormal}, 4, 5);
    engine::EventDispatcher::getInstance().dispatchCustomEvent("event_cell_to_phy", cell);
    // The cell leaves the board at once, so the float has to go on without it.
    cell->removeFromParent();
    double handed = now;
    while (layer->getOfferedBalls() == 0 && now - handed < 4) step(engine::Director::FRAME_INTERVAL);
    // The float lasts 2 to 3 s after the 0.2 s swell, then the bubble bursts.
    EXPECT_GE(now - handed, 2.2);
    // The limit is 3.2 + 0.4 + 0.02 = 3.62 s. The loop above gives up only at about 4 s, so a
    // piece that never drops fails here too.
    EXPECT_LE(now - handed, 3.2 + 8 * 0.05 + 0.02);
    ASSERT_EQ(layer->getFallingBallCount(), 1u);
    double dropped = now;
    while (layer->getFallingBallCount() > 0 && now - dropped < 5) step(engine::Director::FRAME_INTERVAL);
    ASSERT_EQ(layer->getFallingBallCount(), 0u) << "the ball never landed";
    double landed = now;
    ASSERT_EQ(scores.size(), 1u);
    step(2.5);
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_EQ(scores[0], scores[1]);
    ASSERT_EQ(reportTimes.size(), 1u);
    // The tolerance absorbs the frame steps: landed is read after a frame, the report is stamped
    // at the start of one.
    EXPECT_NEAR(reportTimes[0] - landed, 2.0, 0.05);

    // A ball after the report is neither scored nor reported.
    layer->addSprite("star_red_amazed.png", {240, 500});
    step(5);
    EXPECT_EQ(scores.size(), 2u);
    EXPECT_EQ(reportTimes.size(), 1u);
}

TEST_F(GamePhyLayerTest, NoPieceAtAllStillReports) {
    beginEnding(3);
    // The stagger counts once for each of the 3 converted moves. Stopping 1.9 s after that sum and
    // then adding 0.2 s brackets a report due about 2 s after it.
    step(GamePhyLayer::NO_PIECE_WAIT + 3 * GamePhyLayer::NO_PIECE_STAGGER + 1.9);
    EXPECT_TRUE(reportTimes.empty());
    step(0.2);
    ASSERT_EQ(reportTimes.size(), 1u);
    step(10);
    EXPECT_EQ(reportTimes.size(), 1u);
    EXPECT_TRUE(scores.empty());
}

TEST_F(GamePhyLayerTest, PiecesNearTheSidesRiseStraightUp) {
    struct Case {
        float x;
        bool swings;
    } cases[] = {{30, false}, {440, false}, {240, true}, {60, true}};
    beginEnding(4);
    for (const Case& c : cases) {
        Cell* cell = place({ColorRed, TypeNormal, CrushNormal}, 0, 0);
        cell->setPosition({c.x, 300});
        size_t before = layer->getChildrenCount();
        engine::EventDispatcher::getInstance().dispatchCustomEvent("event_cell_to_phy", cell);
        ASSERT_EQ(layer->getChildrenCount(), before + 1);
        // The count check above shows that one child was added, so the last child is taken as this
        // case's float.
        engine::Node* floating = layer->getChildren().back();
        float widest = 0;
        // At 60 frames a second this is 2 s, less than the 2.2 s a float lasts at least, so the
        // node is still floating whenever its position is read.
        for (int i = 0; i < 120; ++i) {
            step(engine::Director::FRAME_INTERVAL);
            widest = std::max(widest, std::abs(floating->getPositionX() - c.x));
        }
        if (c.swings) EXPECT_GT(widest, 10) << "x = " << c.x;
        else EXPECT_LT(widest, 0.01) << "x = " << c.x;
        cell->removeFromParent();
        // The next case places its cell on square (0, 0) again, so the old one is dropped from the
        // scene and from cells first.
        cells.clear();
    }
}

}  // namespace
