// The victory and defeat popups on a running scene over a fresh profile:
// rewards and progress of wins in a row, the furthest level, the companion
// player a win opens, the fourth grade's chest, the two ways out of each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/engine_reset.h"
#include "model/game_map.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/core/scheduler.h"
#include "engine/render/sprite_frame.h"
#include "engine/ui/layout_loader.h"
#include "level/game_defeat_layer.h"
#include "level/game_victory_layer.h"
#include "pieces/point_self.h"
#include "profile/level_map_data.h"
#include "profile/m_time.h"
#include "shell/game_load_scene.h"
#include "shell_fixture.h"
#include "tutorial/game_guide_data.h"

namespace {

// Runs the popups on a live scene with engine state emptied before and after each test, so
// listeners, timers and cached profile data don't leak from one test into the next. Tests drive it
// by hand: win() puts up a popup, sendStars() plays the display's part, press() plays the
// player's, and frames pass only through frame() and runFor().
class EndScreensTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        resetEngine();
        // The test's own data folder stands before the shipped one, so a file a test writes there
        // takes the place of the shipped file, and the rest still comes from the shipped data.
        engine::FileUtils::getInstance().setSearchPaths(
            {(_folder / "data").string(), engine::FileUtils::findShippedDataFolder()});
        for (const char* sheet : {"sheets/pieces.plist", "sheets/effects.plist", "sheets/ui.plist"})
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet));
        // These singletons keep what they have read. Without the purge a test would see level or
        // tutorial data loaded under an earlier test's search paths.
        LevelMapData::purge();
        GameGuideData::purgeData();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        frame();
    }
    void TearDown() override {
        // Teardown goes from users to resources: the scene and its layers first, then the frames,
        // layouts and cached data they were built from, and the base fixture last, since its SetUp
        // ran first.
        resetEngine();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::LayoutLoader::purge();
        GameMap::purgeGameMap();
        LevelMapData::purge();
        GameGuideData::purgeData();
        MTime::purge();
        ShellTest::TearDown();
    }
    static void resetEngine() {
        test_support::resetEngineState();
    }
    void frame() { engine::Director::getInstance().mainLoop(engine::Director::FRAME_INTERVAL); }
    // Adding up the interval leaves t a hair off, so the 1e-9 keeps rounding from adding a frame.
    // With an interval of 1/60, 0.3 s is 18 frames; a sum just under 0.3 would otherwise run a
    // 19th.
    void runFor(double seconds) {
        for (double t = 0; t + 1e-9 < seconds; t += engine::Director::FRAME_INTERVAL) frame();
    }
    // Loads a plain 9 by 9 board of 2s under the given level number. ASSERT_TRUE returns from this
    // helper only, so after a failed load the caller still goes on, with the failure recorded.
    void playLevel(int level) {
        engine::Json doc = {{"tileMap", std::vector<std::vector<int>>(9, std::vector<int>(9, 2))},
                            {"moveLimit", 20}, {"numberOfColours", 5}, {"scoreTargets", {100, 200, 300}}};
        ASSERT_TRUE(GameMap::getInstance()->initMapFromJson(doc, level, "test level"));
    }
    // Sets up the level and then the popup for it, in that order, because the popup works on the
    // current GameMap. No frame runs here: tests read rewards and profile right after the call, so
    // both must be settled by the time it returns. The scene owns the layer, so the pointer is not
    // for use after removeFromParent().
    GameVictoryLayer* win(int level, int stars) {
        playLevel(level);
        GameVictoryLayer* layer = GameVictoryLayer::createWithStars(stars);
        EXPECT_NE(layer, nullptr);
        if (layer) scene->addChild(layer, 1000);
        return layer;
    }
    // The display's answer: every star asked for flies in.
    void sendStars(int n) {
        // Star values count from 0, so four stars are 0 to 3. All are sent without a frame between
        // them and start from the same point.
        for (int i = 0; i < n; ++i) {
            PointSelf* star = PointSelf::create();
            star->setValue(i);
            star->setPoint({240, 700});
            engine::EventDispatcher::getInstance().dispatchCustomEvent("event_game_victory_add_star", star);
        }
    }
    // Calls the handler directly with a null sender and the Ended phase, so no hit test or
    // visibility check of the button comes into it, and a handler must cope without a sender.
    static void press(void (GameVictoryLayer::*handler)(engine::Ref*, engine::Widget::TouchEventType),
                      GameVictoryLayer* layer) {
        (layer->*handler)(nullptr, engine::Widget::TouchEventType::Ended);
    }

    // Not owned here: the director keeps the running scene. A test that leaves this scene must
    // store the new one here before it calls win() again, since win() adds the layer to it.
    engine::Scene* scene = nullptr;
};

// The four wins are on the same level and build on each other, so their order matters. With G = 2
// and P = 4, the first win at 2 stars pays 2 * 3 + 4 = 10 coins and 2 lives; going up to 3 stars
// pays 3 * 3 + 4 = 13 and 3 lives. Repeating 3 stars or falling to 1 improves nothing and pays
// only P, and the best grade stays 3.
TEST_F(EndScreensTest, WinsInARowPayByTheGradeTheyImprove) {
    profile().getHp();
    profile().setPlayerIsOpenById(PLAYER_RED, true);
    profile().setPlayerLvById(PLAYER_RED, 2);
    profile().setPlayerIsOpenById(PLAYER_GREEN, true);
    profile().setPlayerLvById(PLAYER_GREEN, 2);
    store().setInt("curLevel", 3);
    const int G = 2, P = 2 + 2;
    struct Case {
        int stars;
        int coins, lives, best;
    } wins[] = {
        {2, 2 * (G + 1) + P, 2, 2},
        {3, 3 * (G + 1) + P, 3, 3},
        {3, P, 0, 3},
        {1, P, 0, 3},
    };
    // Running totals start from what the profile holds now, so the checks compare what each win
    // added and don't depend on the starting amounts.
    int coins = profile().getCoin(), lives = profile().getHp();
    for (const Case& c : wins) {
        GameVictoryLayer* layer = win(3, c.stars);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getCoinsWon(), c.coins) << c.stars << " stars";
        EXPECT_EQ(layer->getLivesWon(), c.lives) << c.stars << " stars";
        coins += c.coins;
        lives += c.lives;
        EXPECT_EQ(profile().getCoin(), coins);
        EXPECT_EQ(profile().getHp(), lives);
        EXPECT_EQ(profile().getAssessmentOfLevel(3), c.best);
        EXPECT_EQ(profile().getAssessment(), c.best);
        // Only the first win of the furthest level moves it on.
        EXPECT_EQ(profile().getCurLevel(), 4);
        layer->removeFromParent();
    }
}

// No companion is opened beforehand, so these are the bare amounts. A fourth grade pays like three
// stars but is stored as 4. No stars pays the same 5 and 5 while the grade stays 0, and the
// out-of-range 7 is paid and stored as one star.
TEST_F(EndScreensTest, FirstWinsByGrade) {
    struct Case {
        int stars, coins, lives, best;
    } cases[] = {{3, 5, 5, 3}, {1, 2, 0, 1}, {4, 5, 5, 4}, {0, 5, 5, 0}, {7, 2, 0, 1}};
    // Each case takes the next level, so it meets a level with no stored grade. On one shared
    // level the later cases would be paid as repeats.
    int level = 1;
    for (const Case& c : cases) {
        store().setInt("curLevel", level);
        GameVictoryLayer* layer = win(level, c.stars);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getCoinsWon(), c.coins) << c.stars;
        EXPECT_EQ(layer->getLivesWon(), c.lives) << c.stars;
        EXPECT_EQ(profile().getAssessmentOfLevel(level), c.best) << c.stars;
        EXPECT_EQ(profile().getCurLevel(), level + 1);
        layer->removeFromParent();
        ++level;
    }
}

TEST_F(EndScreensTest, ABossLevelPaysItsCoinsOnceOnItsFirstWin) {
    // Levels and coins pair up by position: level 2 pays 300, level 4 pays 700. The file must be
    // in place before the first win(), as LevelMapData was purged in SetUp and is read again from
    // here.
    writeData("map/mapdata.json", R"({"max_lv": 9, "bosslvs": [2, 4], "bosslvs_coin": [300, 700]})");
    // A win without stars leaves the grade at 0: the next win is a first
    // win again by the grade, but the boss has paid already.
    struct Case {
        int level, stars, coins;
    } wins[] = {{4, 0, 5 + 700}, {4, 3, 5}, {2, 2, 2 + 300}, {2, 3, 3}, {3, 3, 5}};
    // Level 4 pays 5 + 700 without stars, then 5 for three stars, as the stored grade was still 0.
    // Level 2 pays 2 + 300, then 3 for improving from 2 to 3 stars. Level 3 is no boss and pays a
    // plain 5.
    for (const Case& c : wins) {
        store().setInt("curLevel", c.level);
        GameVictoryLayer* layer = win(c.level, c.stars);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->getCoinsWon(), c.coins) << "level " << c.level << ", " << c.stars << " stars";
        layer->removeFromParent();
    }
    // The sum is 1020 and holds only because a fresh profile starts without coins.
    EXPECT_EQ(profile().getCoin(), 705 + 5 + 302 + 3 + 5);
}

// The furthest level is set once and then moves by the wins alone: 3 and 4 lie behind it, 5 moves
// it to 6, the second win of 5 changes nothing, and 6 moves it to 7. Levels 3, 4, 5 and 6 then
// hold 2 stars each, which makes the total of 8; level 5 counts once though it was won twice.
TEST_F(EndScreensTest, OnlyWinningTheFurthestLevelMovesItOn) {
    store().setInt("curLevel", 5);
    struct Case {
        int level, furthestAfter;
    } cases[] = {{3, 5}, {4, 5}, {5, 6}, {5, 6}, {6, 7}};
    for (const Case& c : cases) {
        GameVictoryLayer* layer = win(c.level, 2);
        EXPECT_EQ(profile().getCurLevel(), c.furthestAfter) << "won level " << c.level;
        layer->removeFromParent();
    }
    // Total stars count the levels up to the furthest one.
    EXPECT_EQ(profile().getAssessment(), 2 * 4);
}

// Opened players stay open from case to case, so the second win of level 40 has nothing left to
// open. An `opens` of 0 means no one, because ids start at 1 and the loop never meets it.
TEST_F(EndScreensTest, AWinOpensTheNextCompanionPlayer) {
    struct Case {
        int level, opens;
    } cases[] = {{8, 0}, {9, PLAYER_YELLOW}, {40, PLAYER_GREEN}, {40, 0}, {61, PLAYER_RED}, {80, PLAYER_PURPLE}};
    for (const Case& c : cases) {
        // The state before the win is kept, with id 1 at index 0, so the check also catches a win
        // that closes a player or opens a second one.
        std::vector<bool> before;
        for (int id = 1; id <= UserData::PLAYER_COUNT; ++id) before.push_back(profile().getPlayerIsOpenById(id));
        GameVictoryLayer* layer = win(c.level, 1);
        for (int id = 1; id <= UserData::PLAYER_COUNT; ++id)
            EXPECT_EQ(profile().getPlayerIsOpenById(id), before[size_t(id - 1)] || id == c.opens)
                << "player " << id << " after level " << c.level;
        layer->removeFromParent();
    }
    // Both are asked after all the wins, so this tells that they hold by then, not which win
    // brought them.
    EXPECT_TRUE(profile().isCanGetHp());
    EXPECT_TRUE(profile().isCanGetProp());
}

TEST_F(EndScreensTest, TheFourthGradeKeepsNextLevelInTheChest) {
    GameVictoryLayer* layer = win(1, 4);
    engine::Widget* next = layer->widget(GameVictoryLayer::NEXT_BUTTON);
    engine::Widget* chest = layer->widget(GameVictoryLayer::CHEST_BUTTON);
    ASSERT_NE(next, nullptr);
    ASSERT_NE(chest, nullptr);
    // Neither way on is offered yet: the chest waits for the stars, and the next button waits for
    // the chest.
    EXPECT_FALSE(next->isVisible());
    EXPECT_FALSE(chest->isVisible());
    // The popup asks for its stars only after a short delay, somewhere between 0.15 and 0.25 s, so
    // stars sent sooner would come before the request.
    runFor(0.3);
    sendStars(4);
    runFor(0.5);
    // The last star landed: the chest has dropped in with its finger.
    EXPECT_TRUE(chest->isVisible());
    EXPECT_NE(chest->getChildByName("finger"), nullptr);
    EXPECT_FALSE(next->isVisible());
    press(&GameVictoryLayer::menuCallbackBaoXiang, layer);
    EXPECT_FALSE(chest->isVisible());
    // Together with the next wait this brackets the moment: the button must come between 0.45 and
    // 0.55 s after the chest is tapped. A change to that delay in the popup has to be matched
    // here.
    runFor(0.45);
    EXPECT_FALSE(next->isVisible());
    runFor(0.1);
    EXPECT_TRUE(next->isVisible());
}

TEST_F(EndScreensTest, StarsAskedForAfterInitAndLastOneShowsTheGlows) {
    std::vector<int> asked;
    // Registered before win(), so a request sent during the popup's creation would be caught too
    // and fail the check for an empty list.
    engine::EventDispatcher::getInstance().addCustomEventListener(
        "event_add_victory_layer_star", [&](engine::EventCustom* e) {
            EXPECT_EQ(e->getPayload(), engine::EventCustom::Payload::IntValue);
            asked.push_back(e->getIntValue());
        });
    GameVictoryLayer* layer = win(1, 2);
    runFor(0.15);
    EXPECT_TRUE(asked.empty());
    runFor(0.1);
    // One event carries the number of stars, here 2; it is not one event for each star.
    EXPECT_EQ(asked, std::vector<int>{2});
    engine::Widget* coinGlow = layer->widget("Image_jinbiguang");
    ASSERT_NE(coinGlow, nullptr);
    // The glow is still off after the request, which shows that it waits for the stars to land and
    // not for a timer alone.
    EXPECT_FALSE(coinGlow->isVisible());
    sendStars(2);
    runFor(1.0);
    EXPECT_TRUE(coinGlow->isVisible());
    EXPECT_TRUE(layer->widget("Image_xing1")->isVisible());
    EXPECT_TRUE(layer->widget("Image_xing2")->isVisible());
    // The third star's place stays, empty: a faint star in its bubble; no
    // place for the fourth grade.
    EXPECT_TRUE(layer->widget("Image_pao3")->isVisible());
    EXPECT_LT(layer->widget("Image_xing3")->getOpacity(), 255);
    EXPECT_EQ(layer->widget("Image_xing1")->getOpacity(), 255);
    EXPECT_FALSE(layer->widget("Image_pao4")->isVisible());
}

TEST_F(EndScreensTest, NextLevelHandsTheRewardsToTheLoadingSceneAndStopsAtTheLastLevel) {
    int last = LevelMapData::getInstance()->getMaxLevel();
    // With a last level of 1 the first case would wrongly expect a level 2, so the test stops here
    // instead.
    ASSERT_GT(last, 1);
    struct Case {
        int level, next;
    } cases[] = {{1, 2}, {last, last}};
    for (const Case& c : cases) {
        store().setInt("curLevel", c.level);
        GameVictoryLayer* layer = win(c.level, 2);
        press(&GameVictoryLayer::menuCallbackNextLevel, layer);
        EXPECT_FALSE(layer->isMenuEnabled());
        // The map already stands at the next level when the handler returns, before the scene
        // changes. On the last level it stays where it is.
        EXPECT_EQ(GameMap::getInstance()->getLevel(), c.next);
        // The rewards travel to the loading scene through the profile. They are compared with the
        // layer before frames run, because the layer goes away with its scene.
        EXPECT_EQ(profile().getAddHpByWin(), layer->getLivesWon());
        EXPECT_EQ(profile().getAddCoinByWin(), layer->getCoinsWon());
        runFor(1.1);
        auto* loading = dynamic_cast<GameLoadScene*>(engine::Director::getInstance().getRunningScene());
        ASSERT_NE(loading, nullptr);
        EXPECT_EQ(loading->getLevel(), c.next);
        EXPECT_EQ(loading->getMode(), GameLoadScene::MODE_MAP_AFTER_WIN);
        // The loading scene is replaced before it can go on to the map, and `scene` is set again
        // so the next win() has a live scene to join.
        scene = engine::Scene::create();
        engine::Director::getInstance().replaceScene(scene);
        frame();
    }
}

// Level 3 is lost while level 7 is the furthest, so the two ways out can be told apart: restart
// stays on the running scene, close loads 7.
TEST_F(EndScreensTest, DefeatClosesToTheFurthestLevelOrPlaysAgainAtOnce) {
    store().setInt("curLevel", 7);
    playLevel(3);
    GameDefeatLayer* layer = GameDefeatLayer::create();
    ASSERT_NE(layer, nullptr);
    scene->addChild(layer, 1000);
    EXPECT_NE(layer->widget("Image_qianting"), nullptr);
    EXPECT_NE(layer->widget("Image_xiabg"), nullptr);
    // Restart may take the layer out of the scene, which would free it. This reference keeps it
    // alive for the getParent() and isVisible() checks below.
    engine::RefPtr<GameDefeatLayer> keep(layer);
    layer->menuCallbackRestart(nullptr, engine::Widget::TouchEventType::Ended);
    frame();
    EXPECT_EQ(engine::Director::getInstance().getRunningScene(), scene);
    bool entered = false;
    // The entry popup is recognised only by its place at z-order 3, so a change of that order must
    // be made here too.
    for (engine::Node* child : scene->getChildren()) entered |= child->getLocalZOrder() == 3;
    // Gone at once for the entry popup; kept when no entry popup could be
    // made, so the ended level keeps a way out.
    EXPECT_EQ(layer->getParent() == nullptr, entered);
    EXPECT_EQ(layer->isVisible(), !entered);

    // A new layer is needed for the second way out, since the first may be gone or hidden by now.
    GameDefeatLayer* again = GameDefeatLayer::create();
    scene->addChild(again, 1000);
    again->menuCallbackClose(nullptr, engine::Widget::TouchEventType::Ended);
    runFor(1.3);
    auto* loading = dynamic_cast<GameLoadScene*>(engine::Director::getInstance().getRunningScene());
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getLevel(), 7);
    EXPECT_EQ(loading->getMode(), GameLoadScene::MODE_MAP);
}

}  // namespace
