// The head-up display and the level scene driven by the board's events on a
// running scene, frame by frame: the bar's climb and the grades it awards,
// the victory order and the end's judgement, combos and their coins, the
// level scene's result screens and the pre-level bonus.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/unit/engine_reset.h"
#include "board/game_layer.h"
#include "model/game_map.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/core/scheduler.h"
#include "engine/render/sprite_frame.h"
#include "engine/ui/layout_loader.h"
#include "level/game_menu_layer.h"
#include "level/game_scene.h"
#include "level/game_victory_layer.h"
#include "level/pop_layer_pause.h"
#include "pieces/cell.h"
#include "profile/level_map_data.h"
#include "popups/daily_challenge.h"
#include "profile/m_time.h"
#include "shell/audio.h"
#include "shell/game_end.h"
#include "shell_fixture.h"
#include "tutorial/game_guide_data.h"

namespace {

using engine::EventDispatcher;

// Fixture that drives a display on a running scene with a simulated clock: a test sends board
// events, steps time with frame() or runFor(), then reads the display or the events that listen()
// recorded. A test loads its level before adding the display, and calls listen() before the event
// it wants to catch.
class LevelHudTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        resetEngine();
        // The test's own folder is searched before the shipped data, so a file written with
        // writeData() takes the place of the shipped file of the same name.
        engine::FileUtils::getInstance().setSearchPaths(
            {(_folder / "data").string(), engine::FileUtils::findShippedDataFolder()});
        // The levels written here play without the shipped tutorials.
        writeData("game/game_guide.txt", "{}");
        for (const char* sheet : {"sheets/pieces.plist", "sheets/effects.plist", "sheets/ui.plist"})
            ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet));
        // Drops data read by an earlier test, so that the next access reads the files of this
        // test's folder.
        LevelMapData::purge();
        GameGuideData::purgeData();
        restart();
    }
    // A fresh running scene.
    void restart() {
        // Lets one test run several cases from a clean start. The recorded events go too, so
        // callers add a new display and call listen() again; the clock in now runs on.
        resetEngine();
        heard.clear();
        scene = engine::Scene::create();
        engine::Director::getInstance().runWithScene(scene);
        frame();
    }
    // The engine is reset first, while the sprite frames, layouts and map data are still loaded;
    // the base fixture goes last, as SetUp() began with it.
    void TearDown() override {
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
    // A fixed interval instead of real time keeps the results independent of the machine's speed.
    // The clock moves after the loop, so an event sent inside a frame is stamped with the time at
    // which that frame began.
    void frame() {
        engine::Director::getInstance().mainLoop(engine::Director::FRAME_INTERVAL);
        now += engine::Director::FRAME_INTERVAL;
    }
    // The small tolerance keeps rounding in the summed intervals from adding an extra frame at the
    // end. Zero seconds runs no frame.
    void runFor(double seconds) {
        for (double t = 0; t + 1e-9 < seconds; t += engine::Director::FRAME_INTERVAL) frame();
    }

    // Builds a 9 by 9 map with the same value in each tile. The targets are given in grade order,
    // and a fourth one is optional. A failed assertion here returns from this helper only, so the
    // calling test would carry on.
    void loadLevel(int level, std::vector<int> targets, engine::Json tasks, int moves = 20) {
        engine::Json doc = {{"tileMap", std::vector<std::vector<int>>(9, std::vector<int>(9, 2))},
                            {"moveLimit", moves}, {"numberOfColours", 5}, {"scoreTargets", targets},
                            {"task", tasks}};
        ASSERT_TRUE(GameMap::getInstance()->initMapFromJson(doc, level, "test level"));
    }
    GameMenuLayer* addDisplay() {
        GameMenuLayer* display = GameMenuLayer::create();
        EXPECT_NE(display, nullptr);
        scene->addChild(display);
        return display;
    }
    // Listeners receive the address of a local variable, so they must read the number before the
    // dispatch returns.
    static void send(const std::string& name, int value) {
        int carried = value;
        EventDispatcher::getInstance().dispatchCustomEvent(name, &carried);
    }
    // Records when each named event was sent (seconds) and what it carried.
    void listen(const std::string& name) {
        EventDispatcher::getInstance().addCustomEventListener(
            name, [this, name](engine::EventCustom* e) { heard[name].push_back({now, e->getIntValue()}); });
    }
    struct Heard {
        double at;
        int value;
    };

    // The scene made by restart(). LevelSceneTest::startLevel() puts another scene in its place
    // without updating this pointer, so those tests work on the scene it returns.
    engine::Scene* scene = nullptr;
    // Simulated seconds, advanced only by frame(). As restart() does not set it back, a test that
    // measures a delay has to subtract its own start time.
    double now = 0;
    // Events by name, in the order they were sent. Looking up a name that was not heard creates an
    // empty list, so size() and empty() work for it as well.
    std::map<std::string, std::vector<Heard>> heard;
};

// Item 3 is matched by a ColorYellow cell, so a single crushed one completes the task. Until then
// the task stays open, which suits the tests that are about something else.
const engine::Json ONE_YELLOW = engine::Json::parse(R"([{"item": 3, "quantity": 1}])");

TEST_F(LevelHudTest, TheBarClimbsAPercentAFrameAndLightsEachStarAtItsMark) {
    loadLevel(5, {1000, 2000, 3000}, ONE_YELLOW);
    GameMenuLayer* display = addDisplay();
    send("event_score_update", 3000);
    // The third target sits at 80 percent of the bar, so 1000 points stand at 26.7 and 2000 at
    // 53.3. Moving by whole percents, the bar passes these marks at 27 and 54.
    EXPECT_EQ(display->getBarTargetPercent(), 80);
    // The percent at which each grade was first seen. Two grades gained in the same frame would be
    // entered with the same percent.
    std::vector<int> litAt;
    int shown = 0;
    for (int i = 0; i < 120; ++i) {
        frame();
        int percent = int(display->getScoreBar()->getPercent());
        ASSERT_LE(percent - shown, 1) << "the bar jumped";
        shown = percent;
        while (int(litAt.size()) < display->getGrade()) litAt.push_back(percent);
    }
    EXPECT_EQ(litAt, (std::vector<int>{27, 54, 80}));
    // The bar comes to rest one step past its target of 80.
    EXPECT_EQ(shown, 81);
    EXPECT_FALSE(display->isBarAnimating());

    // The new total is 3750, and 3750 * 80 / 3000 is exactly 100.
    send("event_score_update", 750);
    EXPECT_EQ(display->getBarTargetPercent(), 100);
    runFor(1);
    EXPECT_EQ(display->getScoreBar()->getPercent(), 100);
    EXPECT_FALSE(display->isBarAnimating()) << "a full bar rests";
    EXPECT_EQ(display->getScore(), 3750);
    EXPECT_EQ(GameMenuLayer::ms_score, 3750);
}

TEST_F(LevelHudTest, TheFourthGradeNeedsAFullBarAndItsTarget) {
    // On a bar with 3000 points at 80 percent, 3750 points fill it. So 3800 fills the bar but
    // misses a fourth target of 4000, and 300 more bring 4100 and the grade. With the fourth
    // target at 3500, 3600 points pass it but reach only 96 percent, and the grade stays 3.
    struct Case {
        int fourth;
        std::vector<int> points;
        int grade;
    } cases[] = {
        {4000, {3800}, 3},        // full bar, the target not reached
        {4000, {3800, 300}, 4},   // reached later on the full bar
        {4000, {4000}, 4},        // reached as the bar fills
        {3500, {3600}, 3},        // reached with the bar at 96 percent
    };
    for (const Case& c : cases) {
        restart();
        loadLevel(5, {1000, 2000, 3000, c.fourth}, ONE_YELLOW);
        GameMenuLayer* display = addDisplay();
        for (int points : c.points) {
            // The two seconds after each event let the bar finish its climb, so the second event
            // of the two-step case arrives on a bar that is already full.
            send("event_score_update", points);
            runFor(2);
        }
        EXPECT_EQ(display->getGrade(), c.grade) << "fourth target " << c.fourth;
    }
}

// Tasks done with the first target out of reach of the moves left: the level
// goes on until the board stops it, and is won only with the first star.
TEST_F(LevelHudTest, VictoryIsOrderedOnlyWithTheFirstTargetInReach) {
    // Each move left counts for 1500 points when the reach is judged, and the sum must be above
    // the first target. With two moves, 2000 points give exactly 5000 and no order, while 2001
    // give 5001 and an order.
    struct Case {
        const char* what;
        int score;         // before the last task is done
        int later;         // points after it
        bool ordered;      // the display orders the victory sequence
        bool won;          // on the board's code 5
    } cases[] = {
        {"2 x 1500 + 2000 is not above 5000", 2000, 0, false, false},
        {"one point more", 2001, 0, true, true},
        {"the first star reached after the moves ran out", 2000, 3000, false, true},
    };
    for (const Case& c : cases) {
        restart();
        loadLevel(5, {5000, 6000, 7000}, ONE_YELLOW, 2);
        GameMenuLayer* display = addDisplay();
        for (const char* name : {"event_gameover", "event_steps_num", "event_game_victory", "event_game_defeat"})
            listen(name);
        send("event_score_update", c.score);
        runFor(2);
        Cell* yellow = Cell::create(ColorYellow, TypeNormal, CrushNormal);
        // This one cell completes the task, so the reach is judged with the score sent above and
        // both moves still left.
        EventDispatcher::getInstance().dispatchCustomEvent("event_cell_crush_done", yellow);
        runFor(2);
        EXPECT_TRUE(display->checkTask()) << c.what;
        EXPECT_EQ(heard["event_gameover"].size(), c.ordered ? 1u : 0u) << c.what;
        if (c.ordered) {
            EXPECT_EQ(heard["event_gameover"][0].value, 1) << c.what;
            // No move was taken, so the last count sent is still the level's two.
            EXPECT_EQ(heard["event_steps_num"].back().value, 2) << c.what;
            // An ordered victory is settled here; the steps below are for a level that plays on to
            // its last move.
            continue;
        }
        // The board takes the last two moves, and the points come after.
        EventDispatcher::getInstance().dispatchCustomEvent("event_steps_sub", scene);
        EventDispatcher::getInstance().dispatchCustomEvent("event_steps_sub", scene);
        EXPECT_EQ(display->getMovesLeft(), 0);
        if (c.later) send("event_score_update", c.later);
        runFor(3);
        // In the third case the score now stands at 5000, the first target, yet no order is given:
        // the result has to wait for the board's own stop.
        EXPECT_TRUE(heard["event_gameover"].empty()) << c.what;
        send("event_gameover_done", level_end::STOPPED);
        // Longer than the one second the display waits between the end code and the result.
        runFor(1.5);
        EXPECT_EQ(heard["event_game_victory"].size(), c.won ? 1u : 0u) << c.what;
        EXPECT_EQ(heard["event_game_defeat"].size(), c.won ? 0u : 1u) << c.what;
    }
}

TEST_F(LevelHudTest, TheLastZacCaughtWinsOnceTheFirstStarIsReached) {
    const engine::Json zacTask = engine::Json::parse(R"([{"item": 98, "quantity": 4}])");
    for (bool starFirst : {true, false}) {
        restart();
        loadLevel(5, {1000, 2000, 3000}, zacTask);
        GameMenuLayer* display = addDisplay();
        for (const char* name : {"event_gameover", "event_game_victory"}) listen(name);
        if (starFirst) {
            send("event_score_update", 1500);
            runFor(2);
        }
        // The event carries how many are still to be caught: 3 leaves the task open and 0
        // completes it.
        send("event_update_tap", 3);
        EXPECT_FALSE(display->checkTask());
        send("event_update_tap", 0);
        // Without points there is no order yet, although 20 moves are left. This task waits for
        // the star itself, not for a score within reach of it.
        EXPECT_EQ(heard["event_gameover"].size(), starFirst ? 1u : 0u);
        // The catch's points follow its count; they bring the first star.
        send("event_score_update", 2000);
        runFor(2);
        ASSERT_EQ(heard["event_gameover"].size(), 1u) << starFirst;
        EXPECT_EQ(heard["event_gameover"][0].value, level_end::SPECIALS);
        // A zac counted during the victory sequence leaves its end alone.
        send("event_gameover_done", level_end::FINISHED);
        // A repeated count of zero would set the end code back, or order a second victory, if the
        // display did not ignore it once the end has begun.
        send("event_update_tap", 0);
        EXPECT_EQ(display->getEndCode(), level_end::FINISHED);
        runFor(1.5);
        EXPECT_EQ(heard["event_gameover"].size(), 1u);
        EXPECT_EQ(heard["event_game_victory"].size(), 1u) << starFirst;
    }
}

// The coins of each combo are the map data's.
TEST_F(LevelHudTest, CombosPayCoinsAndTheResultWaitsForTheBanner) {
    writeData(LevelMapData::FILE_NAME, R"({"combo_coins": [2, 6, 10]})");
    LevelMapData::purge();
    loadLevel(5, {1000, 2000, 3000}, ONE_YELLOW);
    GameMenuLayer* display = addDisplay();
    // The amount is paid per event and not summed over smaller combos. A combo of 1 pays nothing,
    // and 7 pays the last entry just as 4 does.
    struct Case {
        int combo, coins;
    } cases[] = {{1, 0}, {2, 2}, {3, 6}, {4, 10}, {7, 10}};
    for (const Case& c : cases) {
        int before = UserData::getInstance()->getCoin();
        send("event_combo", c.combo);
        runFor(2);
        EXPECT_EQ(UserData::getInstance()->getCoin() - before, c.coins) << "combo " << c.combo;
        EXPECT_EQ(display->getCoins(), UserData::getInstance()->getCoin());
    }

    for (int combo : {1, 3}) {
        // No level is loaded again: the new display uses the map loaded at the start of the test.
        restart();
        display = addDisplay();
        listen("event_game_defeat");
        double start = now;
        send("event_combo", combo);
        send("event_gameover_done", level_end::STOPPED);
        // Long enough for the slower case, where the banner's 1.2 seconds and the wait of one
        // second add up to 2.2. A combo of 1 has no banner to wait for.
        runFor(3);
        ASSERT_EQ(heard["event_game_defeat"].size(), 1u) << "combo " << combo;
        // One second after the code, or after the banner's 1.2 s (to within
        // the frames in which the banner and the wait begin).
        double expected = combo < 2 ? 1.0 : 2.2;
        EXPECT_NEAR(heard["event_game_defeat"][0].at - start, expected, 0.05) << "combo " << combo;
        send("event_gameover_done", level_end::FINISHED);
        runFor(2);
        EXPECT_EQ(heard["event_game_defeat"].size(), 1u) << "the result is sent once";
    }
}

class LevelSceneTest : public LevelHudTest {
protected:
    // The map is loaded before the scene is created from it. The frame at the end lets the
    // director carry out the change of scene, so the level is running when this returns.
    GameScene* startLevel(int level) {
        loadLevel(level, {100, 200, 300}, ONE_YELLOW);
        GameScene* game = GameScene::createWithLevel(level);
        EXPECT_NE(game, nullptr);
        engine::Director::getInstance().replaceScene(game);
        frame();
        return game;
    }
    template <class T>
    static int count(engine::Node* node) {
        // Looks at direct children only, and the cast also counts classes derived from T.
        int n = 0;
        for (engine::Node* child : node->getChildren()) n += dynamic_cast<T*>(child) != nullptr;
        return n;
    }
};

TEST_F(LevelSceneTest, OneVictoryScreenWithTheGradeOfTheVictory) {
    GameScene* game = startLevel(3);
    listen("event_victory_hide_main");
    send("event_game_victory", 2);
    EXPECT_EQ(heard["event_victory_hide_main"].size(), 1u);
    EXPECT_EQ(game->getVictoryGrade(), 2);
    EventDispatcher::getInstance().dispatchCustomEvent("event_add_victory_layer", game->getBoard());
    // Sent twice within one frame, before the pending screen is added, so a second request must
    // not lead to a second screen.
    EventDispatcher::getInstance().dispatchCustomEvent("event_add_victory_layer", game->getBoard());
    frame();
    EXPECT_FALSE(game->isVictoryLayerPending());
    int screens = 0;
    for (engine::Node* child : game->getChildren())
        if (child->getClassName() == "GameVictoryLayer") {
            ++screens;
            EXPECT_EQ(child->getLocalZOrder(), GameScene::Z_RESULT);
        }
    EXPECT_EQ(screens, 1);
}

TEST_F(LevelSceneTest, TheLastLevelOfTheMapEndsTheGameInstead) {
    // Taken from the level list, so the test still holds when levels are added. The assertion
    // guards against an empty list, which would give level 0.
    int last = LevelMapData::getInstance()->getMaxLevel();
    ASSERT_GT(last, 0);
    GameScene* game = startLevel(last);
    listen("event_victory_hide_main");
    send("event_game_victory", 3);
    frame();
    EXPECT_TRUE(heard["event_victory_hide_main"].empty());
    EXPECT_EQ(count<GameEnd>(game), 1);
}

// The daily challenge ends on its own result: its grade recorded, its
// coins paid at once (none left due for the map), shown once; its close
// button leaves for the map.
TEST_F(LevelSceneTest, TheDailyChallengeShowsItsResultAndPaysItsCoins) {
    GameScene* game = startLevel(daily::LEVEL);
    UserData* profile = UserData::getInstance();
    int coins = profile->getCoin();
    send("event_daily_result", 2);
    // The repeated result must neither pay again nor add a second screen, so the coins below are
    // those of two stars, once.
    send("event_daily_result", 2);
    frame();
    EXPECT_FALSE(profile->getDailyFightReward());
    EXPECT_EQ(profile->getDailyFightMaxGrade(), 2);
    EXPECT_EQ(profile->getCoin(), coins + 2 * daily_challenge::COINS_PER_STAR);
    EXPECT_EQ(count<GameVictoryLayer>(game), 1);
    for (engine::Node* child : game->getChildren()) EXPECT_NE(child->getClassName(), "GameDefeatLayer");
}

TEST_F(LevelSceneTest, TheBonusIsTakenOnceAndReachesTheDisplayAfterTheTaskPopup) {
    // The bonus waits in the profile. Building the scene moves it out, which sets the profile to
    // 0, and the display receives it later.
    UserData::getInstance()->setRandomProp(5);
    GameScene* game = startLevel(3);
    EXPECT_EQ(UserData::getInstance()->getRandomProp(), 0) << "taken when the scene is built";
    EXPECT_TRUE(game->hasRandomProp());
    EXPECT_EQ(game->getDisplay()->getRandomProp(), 0);
    runFor(5);
    EXPECT_EQ(game->getDisplay()->getRandomProp(), 5) << "applied once the task popup has closed";

    // The profile's bonus was used up by the first scene, so a second try starts without one.
    GameScene* retry = startLevel(3);
    EXPECT_FALSE(retry->hasRandomProp());
}

TEST_F(LevelSceneTest, WithATutorialToComeTheBonusWaitsForItsEnd) {
    // Replaces the empty guide written by SetUp(). It must be in place before startLevel(), as the
    // scene already knows on creation that a tutorial is to come.
    writeData("game/game_guide.txt", R"({"guide_lv": [3], "lv_3": {"mode": "move", "cells": [[[3, 4, 3]]]}})");
    UserData::getInstance()->setRandomProp(2);
    GameScene* game = startLevel(3);
    EXPECT_TRUE(game->isGuidePending());
    runFor(5);
    EXPECT_EQ(game->getDisplay()->getRandomProp(), 0) << "the task popup has closed, the tutorial runs";
    EventDispatcher::getInstance().dispatchCustomEvent("event_guide_done", game);
    // No frame runs in between: the bonus is applied while the event is being handled.
    EXPECT_EQ(game->getDisplay()->getRandomProp(), 2);
}

TEST_F(LevelSceneTest, MusicSwitchedOffInThePausePopupStaysOffInTheNextLevel) {
    // The saved setting is written before initAudio(), and the assertion makes sure the music
    // really is on; otherwise the checks for silence below would prove nothing.
    UserData::getInstance()->setMusicOnOff(true);
    Audio::getInstance()->initAudio();
    ASSERT_TRUE(Audio::getInstance()->isMusicOn());
    GameScene* game = startLevel(3);
    PopLayerPause* pause = PopLayerPause::create();
    game->addChild(pause);
    pause->menuCallbackMusic(pause, engine::Widget::TouchEventType::Ended);
    EXPECT_FALSE(Audio::getInstance()->isMusicOn());

    // Starting another level must not turn the music back on, neither in the player nor in the
    // saved setting.
    startLevel(4);
    EXPECT_FALSE(Audio::getInstance()->isMusicOn());
    EXPECT_FALSE(UserData::getInstance()->getMusicOnOff());
}

}  // namespace
