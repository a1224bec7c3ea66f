/*
 * Drives the loading scene and the end screen through the real director, frame by frame, and
 * checks when they leave and which scene follows. Time is simulated: the fixture steps the main
 * loop and counts the seconds itself, so nothing waits on a clock. Engine state is global, so it
 * is reset around each test, and again between cases that run a scene. Touches go straight to the
 * dispatcher between frames.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/unit/engine_reset.h"
#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/core/scheduler.h"
#include "engine/core/transition.h"
#include "level/game_scene.h"
#include "level/pop_layer_task.h"
#include "map/level_scene.h"
#include "shell/game_end.h"
#include "shell/game_load_scene.h"
#include "shell_fixture.h"

namespace {

constexpr double FRAME = engine::Director::FRAME_INTERVAL;

class SceneFlowTest : public ShellTest {
protected:
    // The engine is reset after the base fixture is up and, in TearDown, before the base goes
    // down, so the two nest.
    void SetUp() override {
        ShellTest::SetUp();
        resetEngine();
    }
    void TearDown() override {
        resetEngine();
        ShellTest::TearDown();
    }
    static void resetEngine() {
        test_support::resetEngineState();
    }
    static engine::Director& director() { return engine::Director::getInstance(); }
    // Whole frames until `seconds` of game time have passed since the start.
    void runUntil(double seconds) {
        // The target is an absolute time, not a duration, so a time already reached runs no frame.
        // The small tolerance absorbs rounding in the summed frames, which could otherwise cost
        // one extra frame.
        while (_now + 1e-9 < seconds) {
            director().mainLoop(FRAME);
            _now += FRAME;
        }
    }
    void tap() {
        auto* touch = engine::Touch::create(0, {240, 400});
        engine::EventDispatcher::getInstance().dispatchTouch(engine::EventTouch::Phase::Began, touch);
        engine::EventDispatcher::getInstance().dispatchTouch(engine::EventTouch::Phase::Ended, touch);
    }
    // Game time since the last reset. It must go back to 0 whenever the engine is reset within a
    // test, or later targets would count as already reached.
    double _now = 0;
};

TEST_F(SceneFlowTest, LoadingCyclesTheDotsAndLeavesAfterThreeSecondsByMode) {
    struct Case {
        int mode;
        double fade;
        const char* next;
        int level, addHp, addCoin;
    };
    // After a win the map focuses one level lower, 7 giving 6, and carries the profile's rewards
    // of 3 and 40. The plain map mode runs with the same profile values and must still pass 0 for
    // both.
    const Case cases[] = {
        {GameLoadScene::MODE_LEVEL, 1.2, "GameScene", 7, 0, 0},
        {GameLoadScene::MODE_MAP, 1.2, "LevelScene", 7, 0, 0},
        {GameLoadScene::MODE_MAP_AFTER_WIN, 1.0, "LevelScene", 6, 3, 40},
    };
    struct Dots {
        double at;
        const char* text;
    };
    // The text changes every 0.2 seconds through four steps, and the samples fall mid-step so that
    // a frame of rounding does not matter. At 2.9 seconds 14 steps have passed, and 14 modulo 4 is
    // 2, hence two dots.
    const Dots dots[] = {{0.1, " "}, {0.3, " ."}, {0.5, " .."}, {0.7, " ..."}, {0.9, " "}, {2.9, " .."}};
    // A level scene cannot start without its task popup (it leaves for the
    // map): an empty one of its own.
    std::filesystem::create_directories(_folder / "data/csb");
    std::ofstream(_folder / "data/csb" / PopLayerTask::LAYOUT) << R"({"root": {"kind": "Panel"}})";
    for (const Case& c : cases) {
        resetEngine();
        _now = 0;
        profile().setAddHpByWin(3);
        profile().setAddCoinByWin(40);
        GameLoadScene* loading = GameLoadScene::createWithLevel(7, c.mode);
        ASSERT_NE(loading, nullptr);
        director().runWithScene(loading);
        engine::Node* label = loading->findDescendantByName(GameLoadScene::DOTS_NAME);
        ASSERT_NE(label, nullptr);
        for (const Dots& d : dots) {
            runUntil(d.at);
            EXPECT_EQ(label->getShownText(), d.text) << "mode " << c.mode << " at " << d.at;
        }
        runUntil(2.97);
        EXPECT_FALSE(director().isInTransition()) << "mode " << c.mode;
        // The checks bracket each moment by a few frames instead of naming an exact one. With a
        // fade of 1.2 the transition must still run two frames before 4.2 seconds and be over
        // three frames after it.
        runUntil(3.0 + 2 * FRAME);
        ASSERT_TRUE(director().isInTransition()) << "mode " << c.mode;
        runUntil(3.0 + c.fade - 2 * FRAME);
        EXPECT_TRUE(director().isInTransition()) << "mode " << c.mode << ": the fade lasts " << c.fade;
        runUntil(3.0 + c.fade + 3 * FRAME);
        engine::Scene* next = director().getRunningScene();
        ASSERT_FALSE(director().isInTransition()) << "mode " << c.mode;
        EXPECT_EQ(next->getClassName(), c.next) << "mode " << c.mode;
        if (auto* map = dynamic_cast<LevelScene*>(next)) {
            EXPECT_EQ(map->getFocusLevel(), c.level);
            EXPECT_EQ(map->getAddHp(), c.addHp);
            EXPECT_EQ(map->getAddCoin(), c.addCoin);
            EXPECT_EQ(map->getMode(), 1);
        }
        if (auto* level = dynamic_cast<GameScene*>(next)) {
            EXPECT_EQ(level->getLevel(), c.level);
        }
        // Once gone it never leaves again.
        runUntil(10);
        EXPECT_EQ(director().getRunningScene(), next) << "mode " << c.mode;
    }
    EXPECT_EQ(GameLoadScene::createWithLevel(7, 3), nullptr) << "an unknown mode";
}

TEST_F(SceneFlowTest, LoadingShowsOneTipWhenTheCountIsUsable) {
    struct Case {
        const char* count;
        bool shown;
    };
    // Only a quoted whole number above zero yields a tip. The bare 3 fails because the string
    // table answers "temp" for values that are not texts.
    for (Case c : {Case{"\"3\"", true}, Case{"\"0\"", false}, Case{"\"3 tips\"", false}, Case{"3", false}}) {
        purgeSingletons();
        writeData("strings.json", std::string(R"({"nots_1": "tip one", "nots_2": "tip two", "nots_3": "tip three",)") +
                                      R"( "nots_num": )" + c.count + "}");
        GameLoadScene* loading = GameLoadScene::createWithLevel(1, GameLoadScene::MODE_MAP);
        ASSERT_NE(loading, nullptr);
        std::vector<std::string> texts;
        // The tip is searched among the grandchildren of the scene, leaving out the dots label,
        // which shows text too.
        for (engine::Node* layer : loading->getChildren())
            for (engine::Node* child : layer->getChildren())
                if (auto text = child->getShownText(); text && child->getName() != GameLoadScene::DOTS_NAME)
                    texts.push_back(*text);
        if (!c.shown) {
            EXPECT_TRUE(texts.empty()) << c.count;
            continue;
        }
        ASSERT_EQ(texts.size(), 1u) << c.count;
        // Which of the three tips appears is left open, so any of them passes.
        EXPECT_TRUE(texts[0] == "tip one" || texts[0] == "tip two" || texts[0] == "tip three") << texts[0];
    }
}

TEST_F(SceneFlowTest, EndScreenIgnoresTouchesForTwoSecondsThenGoesToTheMap) {
    engine::Scene* level = engine::Scene::create();
    level->addChild(GameEnd::create());
    director().runWithScene(level);
    runUntil(1.9);
    tap();
    // Stopping one frame short of two seconds shows that the tap at 1.9 was dropped and started
    // nothing.
    runUntil(2.0 - FRAME);
    EXPECT_EQ(director().getRunningScene(), level);
    EXPECT_FALSE(director().isInTransition());
    runUntil(2.05);
    // Two taps in a row, with no frame between them, must still end in one ordinary change to the
    // map. By 3.2 seconds, over a second after the taps, the fade has finished.
    tap();
    tap();
    runUntil(2.1);
    EXPECT_TRUE(director().isInTransition());
    runUntil(3.2);
    EXPECT_EQ(director().getRunningScene()->getClassName(), "LevelScene");
}

}  // namespace
