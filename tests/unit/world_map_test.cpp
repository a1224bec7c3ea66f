// The world map scene coming back from a level: the avatar's move, the
// rewards, the boss preview, what is offered next (the entry popup, a star
// gate), and the menu's clock listener that ends with the map.
#include <string>

#include "engine/app/message_box.h"
#include "engine/render/sprite.h"
#include "map_fixture.h"
#include "popups/pop_layer_unlock.h"
#include "map/level_map.h"
#include "map/level_scene.h"
#include "map/map_rules.h"
#include "tutorial/pop_shield.h"

namespace {

// The return tests store the player's progress, create a map scene for the level just played, swap
// it in and step a simulated clock, reading positions and events between steps. Progress must be
// stored before the scene is created, since the scene takes what it offers from it. The helpers
// look from outside, finding the flying rewards and the unlock popup among the scene's direct
// children. Most waits stand just before or just after a step of the map's sequence, so a changed
// delay in the map shows up here as a failed check.
class WorldMapTest : public MapTest {
protected:
    void TearDown() override {
        // Message boxes are not tied to a test's scene, so one left open could still be reported
        // by isMessageBoxShown in the next test.
        engine::closeMessageBoxes();
        MapTest::TearDown();
    }
    LevelScene* enter(LevelScene* map) {
        EXPECT_NE(map, nullptr);
        director().replaceScene(map);
        // One frame lets the director carry out the swap, so callers get a scene that is already
        // running.
        frame();
        return map;
    }
    // The scene's own children showing a frame (the rewards fly there).
    static int countFrames(const engine::Node* scene, const std::string& frame) {
        // Icons nested deeper, inside the map or a menu, are not counted.
        int n = 0;
        for (engine::Node* child : scene->getChildren()) n += child->getShownFrameName() == frame ? 1 : 0;
        return n;
    }
    static PopLayerUnlock* findUnlock(const engine::Node* node) {
        // Looks one level down and gives null when there is no popup, which the tests also use to
        // show that it has closed.
        for (engine::Node* child : node->getChildren())
            if (auto* popup = dynamic_cast<PopLayerUnlock*>(child)) return popup;
        return nullptr;
    }
    // World coordinates are used because the result serves as a tap point and is compared with
    // children of the scene, while the node itself may sit in a scrolled parent.
    static engine::Vec2 centre(const engine::Node* node) {
        engine::Rect box = node->getWorldBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }
    // A small map of its own: seven levels up the sea, bosses on 3 and 6.
    void writeBossMap() {
        writeData("map/mapdata.json", R"({"max_lv": 7, "bosslvs": [3, 6], "bosslvs_coin": [300, 600]})");
        std::string objects;
        // Level lv stands at y = 300 + 400 * (lv - 1), so level 4 is at 1500, level 6 at 2300 and
        // level 7 at 2700. The names follow lv % 3, which has to agree with the bosslvs list
        // above. The map is 100 rows of 32, or 3200 high, which leaves room above level 7.
        for (int lv = 1; lv <= 7; ++lv) {
            std::string name = lv % 3 == 0 ? "boss" : "yun";
            objects += "<object id=\"" + std::to_string(lv) + "\"><properties><property name=\"name\" value=\"" +
                       name + "\"/><property name=\"x\" value=\"200\"/><property name=\"y\" value=\"" +
                       std::to_string(300 + 400 * (lv - 1)) + "\"/><property name=\"lv\" value=\"" +
                       std::to_string(lv) + "\"/></properties></object>";
        }
        writeData("LvMaps.tmx", "<?xml version=\"1.0\"?><map width=\"15\" height=\"100\" tilewidth=\"32\" "
                                "tileheight=\"32\"><objectgroup name=\"maps\">" +
                                    objects + "</objectgroup></map>");
    }
};

TEST_F(WorldMapTest, BackFromAFirstWinTheAvatarMovesTheRewardsFlyAndTheNextLevelIsOffered) {
    store().setInt("curLevel", 8);
    EventCounter offered(LevelMap::EVENT_NEXT_LEVEL);
    LevelScene* scene = enter(LevelScene::create(7, 3, 40, LevelMap::MODE_BACK_FROM_LEVEL));
    LevelMap* map = scene->getMap();
    engine::Vec2 node7 = map->getLevelNode(7)->getPosition(), node8 = map->getLevelNode(8)->getPosition();
    engine::Vec2 lift{0, 60};
    // The limit is 6 and not near zero because enter has already run a frame, in which the avatar
    // may have set off.
    EXPECT_LT(map->getAvatar()->getPosition().distance(node7 + lift), 6) << "the avatar starts at the level won";
    // IsTouch is true when the map accepts touches, so false means blocked.
    EXPECT_FALSE(scene->getShield()->IsTouch()) << "the map is blocked while it plays the return";
    runFor(0.85);
    EXPECT_LT(map->getAvatar()->getPosition().distance(node8 + lift), 0.01f);
    runFor(0.7);
    EXPECT_EQ(countFrames(scene, "UI_WIN_xin.png"), 1);
    EXPECT_EQ(countFrames(scene, "UI_GP_jinbiicon.png"), 7);
    // They rise from the node of the level won, where it stands on screen.
    engine::Vec2 won = centre(map->getLevelNode(7));
    for (engine::Node* child : scene->getChildren()) {
        if (child->getShownFrameName() == std::string("UI_GP_jinbiicon.png")) {
            EXPECT_LT(child->getPosition().distance(won), 45) << "a coin far from the node";
        }
    }
    runFor(0.3);
    runFor(1.5);
    EXPECT_EQ(countFrames(scene, "UI_WIN_xin.png"), 0) << "the rewards are gone once they arrived";
    EXPECT_EQ(countFrames(scene, "UI_GP_jinbiicon.png"), 0);
    EXPECT_FLOAT_EQ(map->getScrollView()->getContentOffset().y,
                    map_rules::scrollOffsetFor(node8.y, map->getScrollHeight()))
        << "scrolled to the level offered";
    // This waits for a reading of the test clock, not for a length of time. The waits above add up
    // to about 3.35 s, so about 1.2 s remain, and the offer has to come between 4.55 and 4.65 s.
    runFor(4.55 - now);
    EXPECT_EQ(offered.count, 0);
    runFor(0.1);
    EXPECT_EQ(offered.count, 1) << "4.2 s after the scroll the next level is offered";
    EXPECT_EQ(offered.last, map);
    EXPECT_TRUE(scene->getShield()->IsTouch());
}

TEST_F(WorldMapTest, BackFromTheDailyChallengeOnlyScrolls) {
    store().setInt("curLevel", 5);
    EventCounter offered(LevelMap::EVENT_NEXT_LEVEL);
    LevelScene* scene = enter(LevelScene::create(LevelMap::DAILY_CHALLENGE_LEVEL, 0, 0, LevelMap::MODE_BACK_FROM_LEVEL));
    EXPECT_TRUE(scene->getShield()->IsTouch()) << "nothing will release a blocked map";
    // Six seconds is well past the moment a won level makes its offer, so a count of zero means no
    // offer and not a late one.
    runFor(6.0);
    EXPECT_EQ(offered.count, 0);
    LevelMap* map = scene->getMap();
    EXPECT_FLOAT_EQ(map->getScrollView()->getContentOffset().y,
                    map_rules::scrollOffsetFor(map->getLevelNode(5)->getPositionY(), map->getScrollHeight()));
}

TEST_F(WorldMapTest, BackFromABossLevelPreviewsTheNextBoss) {
    writeBossMap();
    struct Case {
        int played;
        float previewY;  // the preview's scroll target
    };
    // After the last boss there is no preview: the map stays on the level it offers.
    for (Case c : {Case{3, 300 + 400 * 5 - 40 + 132}, Case{6, 300 + 400 * 6 - 40}}) {
        store().setInt("curLevel", c.played + 1);
        // A new counter for each case starts at zero, and it is listening before the scene exists.
        EventCounter offered(LevelMap::EVENT_NEXT_LEVEL);
        LevelScene* scene = enter(LevelScene::create(c.played, 0, 0, LevelMap::MODE_BACK_FROM_LEVEL));
        LevelMap* map = scene->getMap();
        auto offsetFor = [map](float y) { return map_rules::scrollOffsetFor(y, map->getScrollHeight()); };
        // The second case starts with the clock already past 3 s, so the times below are measured
        // from this point.
        double start = now;
        runFor(1.45);
        EXPECT_TRUE(map->getScrollView()->isTouchEnabled());
        runFor(0.1);
        // Dragging is locked between 1.45 and 1.55 s in both cases, even when there is no further
        // boss to show.
        EXPECT_FALSE(map->getScrollView()->isTouchEnabled()) << c.played << ": no dragging during the preview";
        runFor(2.45 - (now - start));
        EXPECT_FLOAT_EQ(map->getScrollView()->getContentOffset().y, offsetFor(c.previewY)) << c.played;
        // By 3.2 s the map has to be back on the level it offers, with dragging restored and the
        // offer sent exactly once.
        runFor(3.2 - (now - start));
        EXPECT_FLOAT_EQ(map->getScrollView()->getContentOffset().y, offsetFor(map->getScrollTargetY())) << c.played;
        EXPECT_TRUE(map->getScrollView()->isTouchEnabled());
        EXPECT_EQ(offered.count, 1) << c.played;
    }
}

TEST_F(WorldMapTest, AClosedGateOffersTheUnlockPopupOrTheGateTutorial) {
    // Level 5's gate is closed; one star opens a gate the map does not list.
    store().setInt("curLevel", 5);
    store().setInt("level_lock_5", 1);
    store().setInt("assessment", 1);
    LevelScene* scene = enter(LevelScene::create(4, 0, 0, LevelMap::MODE_BACK_FROM_LEVEL));
    // Long enough for the offer, which the first test places at about 4.6 s.
    runFor(4.7);
    PopLayerUnlock* popup = findUnlock(scene);
    ASSERT_NE(popup, nullptr);
    // Gives the popup time to finish opening, so that the button's centre is its final place.
    runFor(0.6);
    tap(centre(popup->widget(PopLayerUnlock::UNLOCK_BUTTON)));
    runFor(1.0);
    EXPECT_EQ(findUnlock(scene), nullptr);
    EXPECT_EQ(store().getInt("level_lock_5", -1), 2) << "the opened gate is stored";

    // The gate of level 16 has a tutorial instead.
    writeData("map/mapdata.json", R"({"max_lv": 20})");
    // The level data read for the first scene is kept between scenes. Without the purge the new
    // mapdata.json would not be read for level 16.
    LevelMapData::purge();
    store().setInt("curLevel", 16);
    store().setInt("level_lock_16", 1);
    int guide = 0;
    auto* listener = engine::EventDispatcher::getInstance().addCustomEventListener(
        LevelMap::EVENT_ADD_GUIDE, [&guide](engine::EventCustom* e) { guide = e->getIntValue(); });
    scene = enter(LevelScene::create(15, 0, 0, LevelMap::MODE_BACK_FROM_LEVEL));
    runFor(4.7);
    EXPECT_EQ(guide, LevelMap::GUIDE_GATE_ID);
    EXPECT_EQ(findUnlock(scene), nullptr);
    // The listener writes to a local variable by reference, so it must be gone before the test
    // returns.
    engine::EventDispatcher::getInstance().removeEventListener(listener);
}

TEST_F(WorldMapTest, TheMenusClockListenerEndsWithTheMap) {
    enter(LevelScene::create());
    EXPECT_EQ(MTime::getInstance()->getFuncCount(), 1u);
    director().replaceScene(engine::Scene::create());
    // The old map has to drop its listener within two frames of the swap.
    frame();
    frame();
    EXPECT_EQ(MTime::getInstance()->getFuncCount(), 0u);
    // Ticks after the map went call nothing (a dangling listener would be
    // caught by the sanitizers here).
    store().setInt("hp", 20);
    MTime::getInstance()->updateHP();
    MTime::getInstance()->hpCD();
}

TEST_F(WorldMapTest, ATapLocksTheNodesForHalfASecond) {
    LevelScene* scene = enter(LevelScene::create());
    runFor(1.0);
    LevelMap* map = scene->getMap();
    engine::Button* node = map->getLevelNode(1);
    EventCounter opened(LevelMap::EVENT_FINGER_FALSE);
    // The callback is called directly, so scrolling and hit testing play no part in what is
    // counted.
    auto press = [&] {
        map->menuLvCallback(node, engine::Widget::TouchEventType::Began);
        map->menuLvCallback(node, engine::Widget::TouchEventType::Ended);
    };
    struct Step {
        double wait;
        int opened;
    };
    // The presses come at 0, 0.2, 0.45 and 0.55 s, and only the first and last get through. The
    // last comes just 0.1 s after an ignored press, so ignored presses must not extend the lock.
    for (Step step : {Step{0, 1}, Step{0.2, 1}, Step{0.25, 1}, Step{0.1, 2}}) {
        runFor(step.wait);
        press();
        EXPECT_EQ(opened.count, step.opened) << "at " << now;
    }
}

class UnlockPopupTest : public WorldMapTest {};

TEST_F(UnlockPopupTest, StarsAgainstTheGate) {
    struct Case {
        int level, have;
        int percent;
        const char* label;
        bool opens;
    };
    // The percentage is cut, not rounded: 44 of 45 is 97.8 and shows as 97. It stops at 100, while
    // the label keeps the real numbers, as in 500/229. Level 7 has no gate of its own in the data
    // and asks for one star.
    const Case cases[] = {
        {16, 44, 97, "44/45", false},
        {16, 45, 100, "45/45", true},
        {79, 500, 100, "500/229", true},
        {7, 0, 0, "0/1", false},
    };
    for (const Case& c : cases) {
        store().setInt("assessment", c.have);
        int called = 0, value = 0;
        // The reference keeps the popup alive after it leaves the scene, so getParent can still be
        // read below.
        engine::RefPtr<PopLayerUnlock> popup = PopLayerUnlock::createWithTarget(c.level);
        ASSERT_TRUE(popup);
        popup->setCallback([&](int v) {
            ++called;
            value = v;
        });
        // The callback must hand back this number, 160 for level 16, which tells it apart from the
        // level itself.
        popup->setCallbackVar(c.level * 10);
        scene->addChild(popup.get());
        runFor(0.6);
        EXPECT_FLOAT_EQ(popup->widgetLoadingBar(PopLayerUnlock::PROGRESS_BAR)->getPercent(), float(c.percent));
        EXPECT_EQ(popup->widgetTextAtlas(PopLayerUnlock::STARS_LABEL)->getString(), c.label);
        float barWidth = popup->widgetLoadingBar(PopLayerUnlock::PROGRESS_BAR)->getContentSize().width;
        // The marker follows the cut percentage, so at 44 of 45 it stands at 97 hundredths of the
        // bar.
        EXPECT_FLOAT_EQ(popup->widget(PopLayerUnlock::STAR_MARKER)->getPositionX(), c.percent * barWidth / 100);
        engine::Vec2 button = centre(popup->widget(PopLayerUnlock::UNLOCK_BUTTON));
        tap(button);
        frame();
        EXPECT_EQ(engine::isMessageBoxShown(), !c.opens) << c.label;
        // A second press while it closes (or after the refusal) changes nothing.
        engine::closeMessageBoxes();
        tap(button);
        runFor(1.0);
        EXPECT_EQ(called, c.opens ? 1 : 0) << c.label;
        if (c.opens) {
            EXPECT_EQ(value, c.level * 10);
        }
        EXPECT_EQ(popup->getParent() == nullptr, c.opens) << c.label << ": closes only when it opened the gate";
        engine::closeMessageBoxes();
        // Only a refused popup is still in the scene here.
        if (popup->getParent()) {
            // Closing without unlocking calls nothing.
            tap(centre(popup->widget(PopBaseLayer::CLOSE_BUTTON)));
            runFor(1.0);
            EXPECT_EQ(popup->getParent(), nullptr);
            EXPECT_EQ(called, 0);
        }
    }
}

}  // namespace
