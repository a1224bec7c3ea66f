/*
 * Tests the boss at three levels: the bare rules in namespace boss, a Boss node working on the
 * fixture's own map of pieces, and a whole GameLayer whose boss takes turns. The bare rules need
 * no setup. For a single Boss the level is loaded first, because the boss takes its numbers from
 * it, and pieces are put into the shared map that attacks, rewards and jumps work on. On a
 * GameLayer the tests set the moves left, ask for a turn and run frames until the board takes
 * touches again.
 */
#include <gtest/gtest.h>

#include <set>

#include "board/game_layer.h"
#include "model/game_map.h"
#include "model/tile_code.h"
#include "board_fixture.h"
#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/render/label_atlas.h"
#include "pieces/boss.h"

using board_test::BoardTest;
using board_test::filledRows;
using board_test::Rows;

namespace {

// --- the rules ------------------------------------------------------------------------

TEST(BossRules, BesideTheBlockIsTheRingAroundItAndTheBlockItself) {
    // The anchor is the top right square of the block, as y grows upwards. All 81 squares are
    // asked, so a square too many fails the test as surely as a missing one. Square (6, 6) touches
    // the block only at a corner and stays out.
    Coord anchor(5, 5);
    std::set<std::pair<int, int>> beside;
    for (int x = 0; x < 9; ++x)
        for (int y = 0; y < 9; ++y)
            if (boss::isBesideBlock(anchor, {x, y})) beside.insert({x, y});
    std::set<std::pair<int, int>> expected{// the block: each square has a block square beside it
                                           {4, 4}, {5, 4}, {4, 5}, {5, 5},
                                           // left and right, above and below, no corners
                                           {3, 4}, {3, 5}, {6, 4}, {6, 5}, {4, 6}, {5, 6}, {4, 3}, {5, 3}};
    EXPECT_EQ(beside, expected);
}

TEST(BossRules, JumpsEveryMoveSpaceMovesMadeNeverBeforeTheFirst) {
    std::vector<int> at;
    // The arguments are the move limit, the moves left and the move space. With 17 left, 3 moves
    // have been made, so the first jump falls there; with 20 left none has been made, and that
    // does not count as a multiple of 3.
    for (int s = 20; s >= 0; --s)
        if (boss::jumpsAt(20, s, 3)) at.push_back(s);
    EXPECT_EQ(at, (std::vector<int>{17, 14, 11, 8, 5, 2}));
    EXPECT_FALSE(boss::jumpsAt(20, 20, 5)) << "no move made yet";
    EXPECT_FALSE(boss::jumpsAt(20, 23, 3)) << "moves added above the limit";
    EXPECT_FALSE(boss::jumpsAt(20, 10, 0)) << "a move space of 0 never jumps";
}

TEST(BossRules, AJumpAnchorsTheBlockInsideColumnsAndRowsOneToEight) {
    std::set<int> seen;
    for (long a = 0; a < 100; ++a) {
        // The two draws run through different sequences, so column and row do not simply move
        // together.
        Coord c = boss::anchorFromDraws(a * 7919 + 3, a);
        ASSERT_GE(c.x, 2);
        ASSERT_LE(c.x, 8);
        ASSERT_GE(c.y, 2);
        ASSERT_LE(c.y, 8);
        seen.insert(c.x);
        // The block reaches one square left of and below its anchor, so an anchor of at least 2
        // keeps its squares at 1 or more.
        for (Coord square : boss::blockOf(c)) ASSERT_GE(std::min(square.x, square.y), 1);
    }
    // All seven columns from 2 to 8 must come up, so a range cut short fails here even though each
    // single anchor is in bounds.
    EXPECT_EQ(seen.size(), 7u);
    auto block = boss::blockOf({3, 7});
    EXPECT_EQ(block[0], Coord(3, 7));
    EXPECT_EQ(block[1], Coord(2, 7));
    EXPECT_EQ(block[2], Coord(3, 6));
    EXPECT_EQ(block[3], Coord(2, 6));
}

TEST(BossRules, DrawsPickTheLineWhoseShareHoldsThem) {
    boss::Table t;
    // The shares are laid end to end. Attacks: shark up to 0.1, zombie up to 0.3, snow up to 0.6,
    // nothing beyond. Rewards: five steps up to 0.5, area up to 0.75, nothing beyond. A draw of
    // exactly 0.1 is still a shark, so the upper end belongs to the line.
    t.shark = {2, 0.1f};
    t.zombie = {1, 0.2f};
    t.snow = {3, 0.3f};
    t.fiveSteps = {1, 0.5f};
    t.fiveCrush = {1, 0.25f};
    struct Case {
        float r;
        boss::Attack attack;
        boss::Reward reward;
    } cases[] = {
        {0.0f, boss::Attack::Shark, boss::Reward::FiveSteps},  {0.1f, boss::Attack::Shark, boss::Reward::FiveSteps},
        {0.25f, boss::Attack::Zombie, boss::Reward::FiveSteps}, {0.55f, boss::Attack::Snow, boss::Reward::Area},
        {0.6f, boss::Attack::Snow, boss::Reward::Area},         {0.7f, boss::Attack::None, boss::Reward::Area},
        {0.76f, boss::Attack::None, boss::Reward::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(boss::attackFor(c.r, t), c.attack) << c.r;
        EXPECT_EQ(boss::rewardFor(c.r, t), c.reward) << c.r;
    }
    // The stripes' line has probability 0: not even a draw of 0 lands on it.
    EXPECT_EQ(boss::piecesFor(t, boss::Attack::Snow, 2), 2);
    // The last argument is how many pieces are available, and the smaller number wins: snow asks
    // for 3 and gets 2 above, while the shark asks for 2 out of 10 and gets 2.
    EXPECT_EQ(boss::piecesFor(t, boss::Attack::Shark, 10), 2);
    EXPECT_EQ(boss::piecesFor(t, boss::Attack::None, 10), 0);
}

TEST(BossRules, TheDefaultTableNeverAttacksOrRewards) {
    // Only the three reward counts at 1, every probability 0.
    boss::Table t;
    t.fiveSteps.count = t.fourCrush.count = t.fiveCrush.count = 1;
    // The draw of 0 is the one to watch. The upper end of a share belongs to its line, so a line
    // with probability 0 has to be passed over or it would catch this draw.
    for (float r : {0.0f, 1e-9f, 0.5f, 0.999f}) {
        EXPECT_EQ(boss::attackFor(r, t), boss::Attack::None);
        EXPECT_EQ(boss::rewardFor(r, t), boss::Reward::None);
    }
}

TEST(BossRules, ALandingCrushesATenthOfASecondApartAndFadesHalfTheirSpan) {
    EXPECT_EQ(boss::landingDelays(0), std::vector<float>{});
    std::vector<float> four = boss::landingDelays(4);
    ASSERT_EQ(four.size(), 4u);
    // Four pieces crush at 0, 0.1, 0.2 and 0.3. The fade for four is 0.2, and with nothing landed
    // on there are no delays and no fade.
    for (size_t i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(four[i], 0.1f * float(i));
    EXPECT_FLOAT_EQ(boss::landingFade(0), 0);
    EXPECT_FLOAT_EQ(boss::landingFade(4), 0.2f);
}

// --- the boss on a board ---------------------------------------------------------------

class BossTest : public BoardTest {
protected:
    void SetUp() override {
        // The base comes first because it resets the engine and builds the scene. Its TearDown
        // removes the sprite frames again, so they are added anew for each test.
        BoardTest::SetUp();
        addFrames({Boss::PICTURE_FRAME, Boss::HURT_FRAME, "boss_laugh_1.png", "boss_angry_0.png",
                   "boss_angry_1.png", "star_shark.png", "star_zombie.png", "star_ice.png", "plusorx.png"});
    }
    // A boss level; the boss anchored at (5, 5) unless the rows say otherwise.
    void loadBossLevel(const engine::Json& extra = engine::Json::object()) {
        Rows rows = filledRows(2);
        // Rows are listed top first while y grows upwards, so the row for y is 8 - y: the anchor
        // (5, 5) goes to rows[3][5], and the covers go to (4, 5), (5, 4) and (4, 4).
        rows[8 - 5][5] = tile::BOSS_ANCHOR;
        rows[8 - 5][4] = rows[8 - 4][5] = rows[8 - 4][4] = tile::BOSS_COVER;
        engine::Json doc = {{"gameModeName", "Classic boss"}};
        // Values in extra replace the defaults, here and again in loadLevel(), so a test can also
        // change the move limit.
        doc.update(extra);
        loadLevel(rows, doc);
    }
    // Call this after loadBossLevel(), since the boss takes its hit points and its table from the
    // loaded level. The boss gets a pointer to the fixture's map, so pieces may be placed, changed
    // or cleared after it is made.
    Boss* makeBoss(Coord anchor = {5, 5}) {
        Boss* boss = Boss::create();
        boss->setcoord(anchor);
        boss->setBoardCells(&cells);
        boss->setPosition(board::squareCentre(anchor) - Point2(26, 26));
        boardNode->addChild(boss);
        return boss;
    }
    // Plain pieces on every square outside the boss's block at (5, 5).
    void fillPieces() {
        for (int x = 0; x < 9; ++x)
            for (int y = 0; y < 9; ++y)
                if (!boss::isInBlock({5, 5}, {x, y}))
                    place({CellColor(1 + (x + y) % 5), TypeNormal, CrushNormal}, x, y);
    }
    // The floating damage numbers on the boss, by their text.
    static std::vector<std::string> damageShown(Boss* boss) {
        std::vector<std::string> shown;
        for (engine::Node* child : boss->getChildren()) {
            // The hit point display is a LabelAtlas child as well, so it has to be told apart by
            // its pointer. The order of the children is kept, because the tests read back() as the
            // newest number.
            auto* label = dynamic_cast<engine::LabelAtlas*>(child);
            if (label && label != boss->getHpLabel()) shown.push_back(label->getString());
        }
        return shown;
    }
    int count(const std::function<bool(const Cell*)>& test) const {
        int n = 0;
        for (const auto& [key, cell] : cells) n += test(cell.get());
        return n;
    }
};

TEST_F(BossTest, TakesItsNumbersFromTheLevelAndShowsItsHitPoints) {
    loadBossLevel({{"bossHp", 750}, {"bossMove", 3}, {"bossSharkNum", 2}, {"bossSharkProbability", 0.25}});
    Boss* boss = makeBoss();
    EXPECT_EQ(boss->getHp(), 750);
    EXPECT_EQ(boss->getMoveSpace(), 3);
    EXPECT_EQ(boss->getTable().shark.count, 2);
    EXPECT_FLOAT_EQ(boss->getTable().shark.probability, 0.25f);
    EXPECT_EQ(boss->getHpLabel()->getString(), "750");
    EXPECT_EQ(boss->getPicture()->getShownFrameName().value_or(""), Boss::PICTURE_FRAME);
    // A new boss counts its reward as taken, so popReward() gives nothing until a first hurt()
    // opens it.
    EXPECT_TRUE(boss->isRewardTaken());
}

TEST_F(BossTest, AHitShakesTheBossAndAnOverkillLeavesZeroAndOneDeath) {
    loadBossLevel({{"bossHp", 100}});
    Boss* boss = makeBoss();
    int* deaths = countEvents(Boss::DEAD_EVENT);

    boss->hurt(30);
    EXPECT_EQ(boss->getHp(), 70);
    EXPECT_EQ(boss->getHpLabel()->getString(), "70");
    EXPECT_EQ(boss->getPicture()->getShownFrameName().value_or(""), Boss::HURT_FRAME);
    EXPECT_FALSE(boss->isRewardTaken());
    // A short way into the shake the picture is off its rest place, which gives the second hit
    // something to put back.
    runFor(0.05);
    EXPECT_GT(boss->getPicture()->getPositionY(), 0);
    // A second hit mid-shake starts the shake again from the rest place.
    boss->hurt(20);
    EXPECT_EQ(boss->getPicture()->getPositionY(), 0);
    runFor(0.45);
    EXPECT_NEAR(boss->getPicture()->getPositionY(), 0, 1e-3);

    // 50 hit points are left (100 - 30 - 20), so this hit goes far past zero. The death count is
    // read with no frame run in between, so the event has to go out within hurt() itself.
    boss->hurt(500);
    EXPECT_EQ(boss->getHp(), 0);
    EXPECT_EQ(boss->getHpLabel()->getString(), "0");
    EXPECT_EQ(*deaths, 1);
    EXPECT_EQ(damageShown(boss).back(), "500") << "the full damage is shown";
    boss->hurt(10);
    EXPECT_EQ(*deaths, 1);
    EXPECT_EQ(damageShown(boss).back(), "500") << "a dead boss takes no more hits";
    // Long enough for the floating numbers to be gone; the hit point label stays but is not in the
    // list.
    runFor(0.6);
    EXPECT_TRUE(damageShown(boss).empty()) << "the numbers float away";
}

TEST_F(BossTest, EachHitAllowsOneReward) {
    // With probability 1 every draw lands on this reward, so the counts below depend only on
    // whether a reward is open.
    loadBossLevel({{"boss5stepsNum", 1}, {"boss5stepsProbability", 1.0}});
    fillPieces();
    Boss* boss = makeBoss();
    auto marked = [this] { return count([](const Cell* c) { return c->getCellAddForm().kind == 2; }); };
    boss->popReward();
    EXPECT_EQ(marked(), 0) << "the first reward waits for the first hit";
    boss->hurt(1);
    boss->popReward();
    EXPECT_EQ(marked(), 1);
    boss->hurt(1);
    boss->popReward();
    EXPECT_EQ(marked(), 2) << "two hits, two rewards";
    boss->popReward();
    EXPECT_EQ(marked(), 2) << "a second reward without a hit gives nothing";
    for (const auto& [key, cell] : cells)
        if (cell->getCellAddForm().kind == 2) {
            EXPECT_EQ(cell->getCellAddForm().number, 5);
        }
}

// Each row gives one line of the table probability 1 and leaves the others at 0, so a single
// attack or reward can happen and its count is exact.
TEST_F(BossTest, RewardsAndAttacksChangeAsManyOrdinaryPiecesAsTheTableSays) {
    struct Case {
        engine::Json table;
        std::function<bool(const Cell*)> changed;
        int expected;
    } cases[] = {
        {{{"bossSharkNum", 3}, {"bossSharkProbability", 1.0}},
         [](const Cell* c) { return c->getCellType() == TypeShark && c->getSharkZombieCanNotMove() == 1; }, 3},
        {{{"bossZombieNum", 2}, {"bossZombieProbability", 1.0}},
         [](const Cell* c) { return c->getCellType() == TypeZombie && c->getSharkZombieCanNotMove() == 1; }, 2},
        {{{"bossSnowNum", 4}, {"bossSnowProbability", 1.0}},
         [](const Cell* c) {
             // Ice has to show in two places: the piece's type and the code of its square in the
             // level map.
             return c->getCellType() == TypeIce &&
                    GameMap::getInstance()->getTileMapValue(c->getCoord().x, c->getCoord().y) == tile::ICE;
         },
         4},
        {{{"boss4crushNum", 5}, {"boss4crushProbability", 1.0}},
         [](const Cell* c) { return c->getCrushType() == CrushRow || c->getCrushType() == CrushColumn; }, 5},
        {{{"boss5curshNum", 2}, {"boss5crushProbability", 1.0}},
         [](const Cell* c) { return c->getCrushType() == CrushArea; }, 2},
    };
    for (const Case& c : cases) {
        // Map and stage both hold the pieces, so both are emptied between cases. The level is then
        // loaded again before a new boss is made, because the boss picks up its table from there.
        cells.clear();
        boardNode->removeAllChildren();
        loadBossLevel(c.table);
        fillPieces();
        Boss* boss = makeBoss();
        boss->popAttack();
        // Opens the reward; without a hit popReward() would do nothing and the reward rows would
        // count 0.
        boss->hurt(1);
        boss->popReward();
        EXPECT_EQ(count(c.changed), c.expected) << c.table.dump();
    }
}

TEST_F(BossTest, AttacksAndRewardsStopAtTheOrdinaryPiecesThereAre) {
    // Nine sharks are asked for, but only the plain red piece can change, so the attack must stop
    // after one.
    loadBossLevel({{"bossSharkNum", 9}, {"bossSharkProbability", 1.0}});
    place({ColorRed, TypeNormal, CrushNormal}, 0, 0);
    place({ColorBlue, TypeNormal, CrushRow}, 1, 0);
    place({ColorNone, TypeKey, CrushNormal}, 2, 0);
    Boss* boss = makeBoss();
    boss->popAttack();
    EXPECT_EQ(at(0, 0)->getCellType(), TypeShark);
    EXPECT_EQ(at(1, 0)->getCellType(), TypeNormal) << "a special is no candidate";
    EXPECT_EQ(at(2, 0)->getCellType(), TypeKey);
    // The map is emptied, not replaced, so the boss's pointer to it stays good for the next call.
    cells.clear();
    boss->popAttack();  // no piece at all: nothing to do
}

TEST_F(BossTest, TheDefaultTableLeavesEveryPieceAsItWas) {
    // The 300 single hits below leave plenty of hit points, so the boss stays alive and each round
    // opens a new reward.
    loadBossLevel({{"bossHp", 100000}});
    fillPieces();
    Boss* boss = makeBoss();
    for (int i = 0; i < 300; ++i) {
        boss->hurt(1);
        boss->popAttack();
        boss->popReward();
    }
    EXPECT_EQ(count([](const Cell* c) {
                  return c->getCellType() != TypeNormal || c->getCrushType() != CrushNormal ||
                         c->getCellAddForm().kind != 0;
              }),
              0);
}

// The anchor the next jump takes with the generator as it stands.
Coord nextJumpAnchor(uint64_t seed) {
    // Seeds, takes the two draws a jump takes, then seeds again so that moveSelf() meets the same
    // two. They are drawn in separate statements because C++ does not fix the order in which
    // arguments are evaluated. Nothing may draw from the generator between this call and the jump.
    engine::Random::getInstance().seed(seed);
    long a = engine::Random::getInstance().lrand48();
    long b = engine::Random::getInstance().lrand48();
    engine::Random::getInstance().seed(seed);
    return boss::anchorFromDraws(a, b);
}

TEST_F(BossTest, AJumpOntoFourPiecesCrushesThemInTurnAndFadesEachWay) {
    loadBossLevel();
    Coord to = nextJumpAnchor(11);
    // A jump back onto the starting square would leave nothing to check for the squares the boss
    // has left.
    ASSERT_NE(to, Coord(5, 5));
    std::vector<Cell*> landed;
    // Placed in the order of blockOf(), which is the order in which the delays are expected to
    // rise.
    for (Coord c : boss::blockOf(to)) landed.push_back(place({ColorRed, TypeNormal, CrushNormal}, c.x, c.y));
    Boss* boss = makeBoss();
    int crushCounted = 0, afterMoves = 0;
    boss->setCrushCountCallback([&](int n) { crushCounted += n; });
    boss->setAfterMoveCallback([&] { ++afterMoves; });
    Point2 from = boss->getPosition();

    boss->moveSelf();
    EXPECT_EQ(boss->getcoord(), to);
    EXPECT_EQ(crushCounted, 4);
    // No frame has run yet: moveSelf() marks the pieces and sets their delays at once, and only
    // the picture of the boss follows later.
    for (size_t i = 0; i < landed.size(); ++i) {
        EXPECT_FALSE(landed[i]->isAlive());
        EXPECT_FLOAT_EQ(landed[i]->getCrushDelay(), 0.1f * float(i));
    }
    GameMap* map = GameMap::getInstance();
    // The old and the new block may overlap, and shared squares belong to the boss's new place.
    for (Coord c : boss::blockOf({5, 5}))
        if (!boss::isInBlock(to, c)) {
            EXPECT_EQ(map->getTileMapValue(c.x, c.y), tile::PLAIN);
        }
    // After a jump all four squares carry BOSS_ANCHOR, unlike a loaded level, where three of them
    // are BOSS_COVER.
    for (Coord c : boss::blockOf(to)) EXPECT_EQ(map->getTileMapValue(c.x, c.y), tile::BOSS_ANCHOR);

    // Time since the jump at the checks below: 0.1 s is midway through the fade out, 0.25 s is
    // past the move, 0.45 s is past the fade in, 0.9 s is just before the callback and 1.05 s just
    // after it.
    runFor(0.1);
    EXPECT_LT(boss->getOpacity(), 200) << "fading out over 0.2 s";
    EXPECT_EQ(boss->getPosition(), from);
    runFor(0.15);
    EXPECT_EQ(boss->getPosition(), board::ORIGIN + Point2(float(to.x), float(to.y)) * board::SQUARE_SIZE);
    runFor(0.2);
    EXPECT_EQ(boss->getOpacity(), 255);
    runFor(0.45);
    EXPECT_EQ(afterMoves, 0);
    runFor(0.15);
    EXPECT_EQ(afterMoves, 1) << "one second after the jump";
}

TEST_F(BossTest, AJumpOntoEmptySquaresMovesAtOnceAndCrushesNothing) {
    loadBossLevel();
    Coord to = nextJumpAnchor(5);
    Boss* boss = makeBoss();
    int crushCounted = 0;
    boss->setCrushCountCallback([&](int n) { crushCounted += n; });
    boss->moveSelf();
    // With no piece crushed the fade takes no time, so two frames are enough for the boss to
    // arrive at full opacity.
    frame();
    frame();
    EXPECT_EQ(crushCounted, 0);
    EXPECT_EQ(boss->getPosition(), board::ORIGIN + Point2(float(to.x), float(to.y)) * board::SQUARE_SIZE);
    EXPECT_EQ(boss->getOpacity(), 255);
}

TEST_F(BossTest, JumpsLandInsideTheBoardAndWhereTheBoardAllows) {
    loadBossLevel();
    Boss* boss = makeBoss();
    // No frames run between the jumps: getcoord() changes inside moveSelf(), so the landing
    // squares can be checked without waiting for the fades.
    for (int i = 0; i < 200; ++i) {
        boss->moveSelf();
        ASSERT_GE(boss->getcoord().x, 2);
        ASSERT_GE(boss->getcoord().y, 2);
    }
    // A test that allows only the left half: every landing keeps to it, or
    // the boss stays where it is.
    boss->setLandingTest([](Coord c) { return c.x <= 4; });
    Coord last = boss->getcoord();
    for (int i = 0; i < 100; ++i) {
        boss->moveSelf();
        Coord c = boss->getcoord();
        // The boss may start in the right half, so staying put has to be accepted as well as a
        // landing in columns up to 4.
        ASSERT_TRUE(c.x <= 4 || c == last) << c.x << "," << c.y;
        last = c;
    }
}

// --- the boss's turn on the board --------------------------------------------------------

class BossBoardTest : public BossTest {
protected:
    void TearDown() override {
        // The generator is a singleton that outlives the test, so the flag set in build() is taken
        // back here.
        engine::Random::getInstance().setSeededExplicitly(false);
        BossTest::TearDown();
    }
    // Needs a loaded level, as the board takes its boss and pieces from it. The generator is
    // seeded before create(), so that the draws made while the board is built start from the same
    // point on every run.
    GameLayer* build() {
        engine::Random::getInstance().seed(7);
        engine::Random::getInstance().setSeededExplicitly(true);
        GameLayer* layer = GameLayer::create();
        scene->addChild(layer);
        // The first settle check has run: the boss takes its turns from now on.
        runFor(1.1);
        return layer;
    }
    // The jump, its landing's wave and whatever cascades it sets off take a
    // few seconds; false when the board never gives the touch back.
    bool runUntilAtRest(GameLayer* layer) {
        // The touch may still be on when this is called, and the loop would then end before the
        // board had moved. Switched off first, it comes back only when the board has settled. The
        // wait is at most 100 * 0.1 = 10 seconds of board time.
        layer->setTouchEnable(false);
        for (int i = 0; i < 100 && !layer->getTouchEnable(); ++i) runFor(0.1);
        return layer->getTouchEnable();
    }
    static void setSteps(int steps) {
        // The event carries a pointer to the local count, so it is valid only while the dispatch
        // runs.
        engine::EventDispatcher::getInstance().dispatchCustomEvent("event_steps_num", &steps);
    }
};

TEST_F(BossBoardTest, JumpsEveryFewMovesCountedFromTheStartAndActsInPlaceOtherwise) {
    // Snow with probability 1 and one piece makes every turn in place add exactly one ice, so the
    // number of ice pieces tells whether the boss acted.
    loadBossLevel({{"bossMove", 3}, {"moveLimit", 20}, {"bossSnowNum", 1}, {"bossSnowProbability", 1.0}});
    GameLayer* layer = build();
    ASSERT_NE(layer->getBoss(), nullptr);
    auto iceCount = [layer] {
        // Counts in the layer's own map; the fixture's cells are not used by this board.
        int n = 0;
        for (const auto& [key, cell] : layer->getCellMap()) n += cell->getCellType() == TypeIce;
        return n;
    };
    std::vector<int> jumps;
    for (int s = 19; s >= 1; --s) {
        setSteps(s);
        // Read afresh for every move, since a landing and the cascades after it can change how
        // much ice there is.
        int ice = iceCount();
        if (layer->bossTurn()) {
            jumps.push_back(s);
            EXPECT_EQ(iceCount(), ice) << "a jump is the boss's whole turn";
            EXPECT_TRUE(layer->bossTurn()) << "the board waits for the jump";
            EXPECT_TRUE(runUntilAtRest(layer)) << "the board comes to rest after the jump at " << s;
            // The moves left have not changed, so the boss has had its turn for this move and must
            // not jump again.
            EXPECT_FALSE(layer->bossTurn());
        } else {
            EXPECT_EQ(iceCount(), ice + 1) << "an attack in place at " << s;
            // Asking again at the same number of moves left must neither hold up the board nor
            // bring a second attack.
            EXPECT_FALSE(layer->bossTurn());
            EXPECT_EQ(iceCount(), ice + 1) << "once a move";
        }
    }
    EXPECT_EQ(jumps, (std::vector<int>{17, 14, 11, 8, 5, 2}));
}

TEST_F(BossBoardTest, CrushesBesideTheBossHurtItAndTheBoardFollowsItsJumps) {
    loadBossLevel({{"bossHp", 1000}});
    GameLayer* layer = build();
    Boss* boss = layer->getBoss();
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->getPosition(), board::squareCentre({5, 5}) - Point2(26, 26));
    EXPECT_EQ(boss->getcoord(), Coord(5, 5));
    // Square (3, 4) lies left of the block's lower row, while (3, 3) touches it only at a corner.
    EXPECT_TRUE(layer->checkBeSideBoss({3, 4}));
    EXPECT_FALSE(layer->checkBeSideBoss({3, 3}));
    layer->hurtBoss(40);
    EXPECT_EQ(boss->getHp(), 960);
    EXPECT_EQ(layer->getBossCoord(), Coord(5, 5));
    for (Coord c : boss::blockOf({5, 5})) EXPECT_EQ(layer->getCell(c), nullptr);

    // Jumps directly, without bossTurn() and its count of moves. The board must then come to rest
    // before its squares are looked at, as falling pieces are still filling the gaps.
    layer->bossMove();
    ASSERT_TRUE(runUntilAtRest(layer));
    Coord now = layer->getBossCoord();
    EXPECT_EQ(now, boss->getcoord());
    EXPECT_TRUE(layer->checkBeSideBoss(now + Coord(1, 0)));
    // The squares it left are filled again, and none under it holds a piece.
    for (Coord c : boss::blockOf(now)) EXPECT_EQ(layer->getCell(c), nullptr);
    for (Coord c : boss::blockOf({5, 5}))
        if (!boss::isInBlock(now, c)) {
            // Squares shared by both blocks are left out, because the boss still covers them and
            // they must stay empty.
            EXPECT_NE(layer->getCell(c), nullptr) << c.x << "," << c.y;
        }
}

}  // namespace
