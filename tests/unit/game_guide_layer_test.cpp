// The tutorial overlay as it is built: where its holes and finger stand,
// which touches it lets through, its speech panel, and how it moves on and
// ends. The flows through a whole level are in tests/e2e/guide_*.test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/game_map.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/render/label.h"
#include "engine/render/sprite_frame.h"
#include "engine/ui/layout_loader.h"
#include "profile/level_map_data.h"
#include "shell_fixture.h"
#include "tests/unit/engine_reset.h"
#include "tutorial/game_guide_data.h"
#include "tutorial/game_guide_layer.h"

using namespace engine;

namespace {

// Puts the overlay over a scene that records what gets past it. open() builds the overlay from a
// script, passes() sends a touch and tells whether the scene below heard it, and `heard` lists the
// overlay's events in the order they were sent.
class GameGuideLayerTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        test_support::resetEngineState();
        FileUtils::getInstance().setSearchPaths({(_folder / "data").string(), FileUtils::findShippedDataFolder()});
        for (const char* sheet : {"sheets/pieces.plist", "sheets/board.plist", "sheets/ui.plist"})
            ASSERT_TRUE(SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet));
        LevelMapData::purge();
        GameGuideData::purgeData();
        scene = Scene::create();
        Director::getInstance().runWithScene(scene);
        // What lies under the overlay: it hears every touch the overlay lets through.
        auto* below = EventListenerTouchOneByOne::create();
        below->onTouchBegan = [this](Touch*, Event*) {
            ++passed;
            return true;
        };
        EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(below, scene);
        // The names listened for here leave out the refusal event and the map's own events. A test
        // that needs those in `heard` adds listeners itself.
        for (const char* name : {GameGuideLayer::EVENT_NEXT, GameGuideLayer::EVENT_ZERO, GameGuideLayer::EVENT_DONE,
                                 GameGuideLayer::EVENT_START_COUNTDOWN, GameGuideLayer::EVENT_PASS,
                                 GameGuideLayer::EVENT_BLOCK})
            EventDispatcher::getInstance().addEventListenerWithFixedPriority(
                EventListenerCustom::create(name, [this, name](EventCustom*) { heard.push_back(name); }), 1);
        frame();
    }
    void TearDown() override {
        // The held overlays are let go first, so they are destroyed while the engine and the
        // frames they use still stand.
        held.clear();
        test_support::resetEngineState();
        SpriteFrameCache::getInstance().removeSpriteFrames();
        LayoutLoader::purge();
        GameMap::purgeGameMap();
        LevelMapData::purge();
        GameGuideData::purgeData();
        ShellTest::TearDown();
    }
    void frame() { Director::getInstance().mainLoop(Director::FRAME_INTERVAL); }
    void runFor(double seconds) {
        for (double t = 0; t + 1e-9 < seconds; t += Director::FRAME_INTERVAL) frame();
    }
    // The script and a plain level `level`; the level scene's loading of an
    // in-level entry is done here.
    // The overlay is held until the test ends, whatever it does.
    GameGuideLayer* open(const std::string& script, int level, int id = 0) {
        writeData("game/game_guide.txt", script);
        GameGuideData::purgeData();
        Json doc = {{"tileMap", std::vector<std::vector<int>>(9, std::vector<int>(9, 2))},
                    {"moveLimit", 20}, {"numberOfColours", 5}, {"scoreTargets", {100, 200, 300}}};
        GameMap::purgeGameMap();
        EXPECT_TRUE(GameMap::getInstance()->initMapFromJson(doc, level, "fixture"));
        if (id == 0) GameGuideData::getInstance()->readGuide(level);
        GameGuideLayer* guide = id == 0 ? GameGuideLayer::create() : GameGuideLayer::create(id);
        EXPECT_NE(guide, nullptr);
        held.emplace_back(guide);
        scene->addChild(guide, 100, 100);
        frame();
        return guide;
    }
    // Whether a touch at `at` got past the overlay.
    bool passes(Vec2 at) {
        int before = passed;
        RefPtr<Touch> touch(Touch::create(1, at));
        EventDispatcher::getInstance().dispatchTouch(EventTouch::Phase::Began, touch.get());
        EventDispatcher::getInstance().dispatchTouch(EventTouch::Phase::Ended, touch.get());
        frame();
        return passed > before;
    }
    template <class T>
    static T* findType(Node* root) {
        // Goes depth first and gives the first match, trying a child before its descendants; the
        // root itself is not tried. Null means there is none.
        for (Node* child : root->getChildren()) {
            if (auto* found = dynamic_cast<T*>(child)) return found;
            if (T* found = findType<T>(child)) return found;
        }
        return nullptr;
    }

    int count(const std::string& name) const { return int(std::count(heard.begin(), heard.end(), name)); }

    Scene* scene = nullptr;
    // An overlay removes itself when its tutorial ends, and these references keep it alive so a
    // test can still look at it.
    std::vector<RefPtr<GameGuideLayer>> held;
    int passed = 0;
    std::vector<std::string> heard;
};

// In a cell's three numbers the first two are the column and row. The third separates squares to
// touch, here 3, 1 and 2, from one that is merely uncovered, here 0.
const char* const ONE_SWAP = R"({"guide_lv": [3],
  "lv_3": {"mode": "move", "cells": [[[2, 3, 3], [3, 3, 1], [4, 3, 0]], [[5, 5, 2]]]}})";

// A square's centre is at x = 32 + 52 * column and y = 167 + 52 * row, so [2, 3] is at (136, 323)
// and [3, 3] is at (188, 323). The positions in the other tests follow the same sum.
TEST_F(GameGuideLayerTest, SwipeSquaresAreTouchHolesAndTheFingerSwipesBetweenThem) {
    GameGuideLayer* guide = open(ONE_SWAP, 3);
    ASSERT_EQ(guide->getTouchHoles()->getChildrenCount(), 2u);
    Node* first = guide->getTouchHoles()->getChildByTag(1);
    Node* second = guide->getTouchHoles()->getChildByTag(2);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->getPosition(), Vec2(136, 323));
    EXPECT_EQ(second->getPosition(), Vec2(188, 323));
    // The uncovered-only square is cut into the stencil, but takes no touch.
    Node* uncovered = guide->getStencil()->getChildByTag(1);
    ASSERT_NE(uncovered, nullptr);
    EXPECT_EQ(uncovered->getPosition(), Vec2(240, 323));

    // The finger stands 76.8 to the right of its hole and 38.4 below it: 136 + 76.8 = 212.8 and
    // 323 - 38.4 = 284.6. At the end of the swipe it has the same offset from the second hole, 188
    // + 76.8 = 264.8.
    EXPECT_NEAR(guide->getFinger()->getPositionX(), 212.8f, 0.01f);
    EXPECT_NEAR(guide->getFinger()->getPositionY(), 284.6f, 0.01f);
    runFor(1.25);
    EXPECT_NEAR(guide->getFinger()->getPositionX(), 264.8f, 0.01f) << "the swipe ends on the second hole";
    EXPECT_NEAR(guide->getFinger()->getPositionY(), 284.6f, 0.01f);

    EXPECT_TRUE(passes({136, 323}));
    EXPECT_TRUE(passes({188, 323}));
    EXPECT_FALSE(passes({240, 323})) << "uncovered, not playable";
    EXPECT_FALSE(passes({30, 760})) << "the pause button under the veil";
}

TEST_F(GameGuideLayerTest, EachStepComesAfterTheVeilHasFadedAndTheLastEndsTheTutorial) {
    GameGuideLayer* guide = open(ONE_SWAP, 3);
    // The test sends the event that moves the tutorial on, in place of the board. The fixture
    // hears it as well, which is why EVENT_NEXT is counted twice below.
    EventDispatcher::getInstance().dispatchCustomEvent(GameGuideLayer::EVENT_NEXT, scene);
    EXPECT_EQ(guide->getStep(), 1);
    EXPECT_EQ(guide->getTouchHoles()->getChildrenCount(), 0u) << "no hole while the veil fades";
    EXPECT_EQ(guide->getStencil()->getChildByTag(1), nullptr);
    EXPECT_FALSE(passes({136, 323}));
    // Long enough for the veil to fade and the second step to be built. Its one square [5, 5] lies
    // at 32 + 260 = 292 and 167 + 260 = 427.
    runFor(2.1);
    ASSERT_EQ(guide->getTouchHoles()->getChildrenCount(), 1u);
    EXPECT_EQ(guide->getTouchHoles()->getChildByTag(1)->getPosition(), Vec2(292, 427));

    // The entry has two groups, so this second advance finds no further step, and the overlay
    // leaves within the call, before a frame runs.
    EventDispatcher::getInstance().dispatchCustomEvent(GameGuideLayer::EVENT_NEXT, scene);
    EXPECT_EQ(guide->getParent(), nullptr);
    EXPECT_EQ(count(GameGuideLayer::EVENT_NEXT), 2);
    EXPECT_EQ(count(GameGuideLayer::EVENT_DONE), 1);
    EXPECT_FALSE(UserData::getInstance()->isGuideDone(3)) << "a move tutorial is done when its level is won";
}

// One group of cells gives a prop tutorial two steps: the prop's button first, then the square.
const char* const HAMMER = R"({"guide_lv": [11],
  "lv_11": {"mode": "prop", "prop": 1, "desc": "prop_hammer.csb", "cells": [[[4, 4, 0]]]}})";

TEST_F(GameGuideLayerTest, APropTutorialTeachesFirstThenPointsAtTheButtonAndTheSquareToTap) {
    GameGuideLayer* guide = open(HAMMER, 11);
    EXPECT_FALSE(guide->isReady());
    EXPECT_FALSE(passes({78, 57})) << "nothing passes while the teaching popup is up";
    auto* confirm = dynamic_cast<Widget*>(guide->findDescendantByName("Button_queding"));
    ASSERT_NE(confirm, nullptr);
    guide->menuCallbackYes(confirm, Widget::TouchEventType::Ended);
    runFor(0.3);
    // A second press while the popup is closing must change nothing. The tutorial has to become
    // ready once and still point at the button, not at the step after it.
    guide->menuCallbackYes(confirm, Widget::TouchEventType::Ended);
    runFor(1.0);
    EXPECT_TRUE(guide->isReady());
    EXPECT_EQ(guide->findDescendantByName("Button_queding"), nullptr) << "the popup is gone, once";

    Node* button = guide->getTouchHoles()->getChildByTag(1);
    ASSERT_NE(button, nullptr);
    // The hole follows the button's place on the screen, which is not a whole number, hence the
    // tolerance.
    EXPECT_NEAR(button->getPositionX(), 78.05f, 0.01f);
    EXPECT_NEAR(button->getPositionY(), 57.08f, 0.01f);
    EXPECT_TRUE(passes({78, 57}));

    EventDispatcher::getInstance().dispatchCustomEvent(GameGuideLayer::EVENT_NEXT, scene);
    runFor(2.1);
    // One square to tap, even with d 0: a touch hole, and the finger taps.
    Node* square = guide->getTouchHoles()->getChildByTag(1);
    ASSERT_NE(square, nullptr);
    EXPECT_EQ(square->getPosition(), Vec2(240, 375));
    EXPECT_TRUE(passes({240, 375}));
    // Button and square are done, so this advance ends the tutorial and the level is marked at
    // once, unlike a move tutorial.
    EventDispatcher::getInstance().dispatchCustomEvent(GameGuideLayer::EVENT_NEXT, scene);
    EXPECT_EQ(guide->getParent(), nullptr);
    EXPECT_TRUE(UserData::getInstance()->isGuideDone(11)) << "a prop tutorial is done at its end";
}

TEST_F(GameGuideLayerTest, OnABossLevelTheTargetStepsHighlightGoesAndTheBossSpeaks) {
    // Written before open(), because LevelMapData was purged in SetUp and takes its boss lists
    // from this file when it is next read.
    writeData("map/mapdata.json", R"({"max_lv": 20, "bosslvs": [5], "boshiBosslvs": [5]})");
    GameGuideLayer* guide = open(R"({"guide_lv": [5], "lv_5": {"mode": "0", "modes": ["target"],
        "1": {"id": 0, "number": 1, "descs": ["Hit_the_boss_with_lines!"]}}})",
                                 5);
    Node* highlight = guide->getTouchHoles()->getChildByTag(1);
    ASSERT_NE(highlight, nullptr);
    // The highlight is still there but parked off the left edge, so nothing on the board is lit.
    EXPECT_EQ(highlight->getPosition(), Vec2(-200, 0));
    Node* panel = guide->findDescendantByName("Image_xiaobg");
    ASSERT_TRUE(panel && panel->isVisibleInTree());
    EXPECT_FALSE(guide->findDescendantByName("Image_renyu2")->isVisible());
    bool boss = false;
    for (Node* child : panel->getParent()->getChildren())
        boss = boss || child->getShownFrameName() == std::optional<std::string>("UI_TJL_boshi.png");
    EXPECT_TRUE(boss) << "the boss's picture stands in the speaker's place";
    auto* text = findType<Label>(guide);
    ASSERT_NE(text, nullptr);
    // Scripts write spaces as underscores, and the panel turns them back.
    EXPECT_EQ(text->getString(), "Hit the boss with lines!");
    EXPECT_TRUE(guide->findDescendantByName("Image_renyijianzi")->isVisible()) << "a touch anywhere goes on";

    // The touch is swallowed by the overlay and still ends the tutorial, so the scene below hears
    // nothing while EVENT_DONE is sent.
    EXPECT_FALSE(passes({240, 400}));
    EXPECT_EQ(heard, (std::vector<std::string>{GameGuideLayer::EVENT_START_COUNTDOWN, GameGuideLayer::EVENT_DONE}));
    EXPECT_EQ(guide->getParent(), nullptr);
}

// A text that is a key of the strings table is replaced by its entry, and other text is shown as
// written; both lose their underscores. The text "0" means no panel at all. An icon shows only
// where the list names a frame, so "0" and a missing list give none.
TEST_F(GameGuideLayerTest, EveryTutorialSpeaksItsTextFromTheStringsTableWithItsIcon) {
    writeData("strings.json", R"({"guide_swipe": "Swipe_the_crab!"})");
    struct Case {
        int level;
        const char* text;
        const char* icons;
        const char* shown;  // null: no panel
        const char* icon;
    };
    for (const Case& c : {Case{1, "Swipe_down!", "", "Swipe down!", nullptr},
                          Case{2, "guide_swipe", R"(, "icons": [["star_red.png", 6]])", "Swipe the crab!", "star_red.png"},
                          Case{2, "guide_swipe", R"(, "icons": ["0"])", "Swipe the crab!", nullptr},
                          Case{8, "0", "", nullptr, nullptr}}) {
        // The icons part brings its own leading comma or is empty, so the object stays valid JSON
        // either way.
        std::string script = std::string(R"({"guide_lv": [)") + std::to_string(c.level) + "], \"lv_" +
                             std::to_string(c.level) + R"(": {"mode": "0", "modes": ["move"],
            "1": {"cells": [[[2, 3, 3]]], "descs": [")" + c.text + "\"]" + c.icons + "}}}";
        GameGuideLayer* guide = open(script, c.level);
        Node* panel = guide->findDescendantByName("Image_xiaobg");
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->isVisibleInTree(), c.shown != nullptr) << c.level;
        auto* label = findType<Label>(guide);
        EXPECT_EQ(label ? label->getString() : "", c.shown ? c.shown : "") << c.text;
        // The icon is found by its tag 3700 under the panel's root, and the cast gives null when
        // the step has none.
        auto* icon = dynamic_cast<Sprite*>(guide->findDescendantByName("Panel_root")->getChildByTag(3700));
        EXPECT_EQ(icon ? icon->getShownFrameName().value_or("") : "", c.icon ? c.icon : "") << c.icons;
        if (icon) {
            // Six font sizes in from the box's top-left corner: (190 - 130 + 120, 70 + 60).
            EXPECT_EQ(icon->getPosition(), Vec2(180, 130));
        }
        // Takes the overlay off the scene before the next case opens another, so two never stand
        // there together; `held` still owns it.
        guide->removeFromParent();
    }
}

// Spots light squares up without making them playable: [2, 4] is uncovered at (136, 375) and [6,
// 4] at (344, 375), yet there is no touch hole, and a touch on a spot is swallowed.
TEST_F(GameGuideLayerTest, ATargetStepsSpotsUncoverTheSquaresItsTextNames) {
    GameGuideLayer* guide = open(R"({"guide_lv": [3], "lv_3": {"mode": "0", "modes": ["target"],
        "1": {"id": 0, "number": 1, "descs": ["Sharks!"], "spots": [[2, 4], [6, 4]]}}})",
                                 3);
    std::vector<Vec2> uncovered;
    for (Node* child : guide->getStencil()->getChildren())
        if (child != guide->getTouchHoles()) uncovered.push_back(child->getPosition());
    EXPECT_EQ(uncovered, (std::vector<Vec2>{{136, 375}, {344, 375}}));
    EXPECT_EQ(guide->getTouchHoles()->getChildrenCount(), 0u);
    EXPECT_TRUE(guide->getFinger()->isVisible());
    // Beside the first spot, bobbing toward it.
    EXPECT_NEAR(guide->getFinger()->getPositionX(), 186, 2);
    EXPECT_NEAR(guide->getFinger()->getPositionY(), 325, 2);
    EXPECT_FALSE(passes({136, 375}));
    EXPECT_EQ(heard, (std::vector<std::string>{GameGuideLayer::EVENT_START_COUNTDOWN, GameGuideLayer::EVENT_DONE}));
}

TEST_F(GameGuideLayerTest, ARefusedTouchIsAnsweredAndTheStepsTextComesBack) {
    writeData("strings.json", R"({"guide_refused": "Not that one!"})");
    GameGuideLayer* guide = open(R"({"guide_lv": [3], "lv_3": {"mode": "0", "modes": ["move"],
        "1": {"cells": [[[2, 3, 3], [3, 3, 1]]], "descs": ["Swipe_it"]}}})",
                                 3);
    // By now the finger has left the first square, so the check that it is back at the start shows
    // a restart and not a finger that never moved.
    runFor(1.0);
    EXPECT_FALSE(passes({400, 700}));
    auto* label = findType<Label>(guide);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Not that one!");
    // The finger starts the swipe again from its first square.
    EXPECT_EQ(guide->getFinger()->getPosition(), Vec2(212.8f, 284.6f));
    // The answer gives way to the step's own text within 3.1 s. The label is looked up again, as
    // the panel may have made a new one for the changed text.
    runFor(3.1);
    label = findType<Label>(guide);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getString(), "Swipe it");
    // The board's refusal of a swipe in the hole is answered the same way.
    EventDispatcher::getInstance().dispatchCustomEvent(GameGuideLayer::EVENT_REFUSED);
    // No frame runs in between: the answer must be up when the dispatch returns.
    EXPECT_EQ(findType<Label>(guide)->getString(), "Not that one!");
}

// The entry is opened by its id and needs no place in guide_lv. Its number 2 asks for two touches,
// which may land anywhere on the screen and still reach the shop below. After the second one the
// overlay is gone.
TEST_F(GameGuideLayerTest, TheShopTutorialLetsEveryTouchThroughAndCountsIt) {
    GameGuideLayer* guide = open(R"({"lv_1019": {"mode": "0", "modes": ["popShop"],
        "1": {"id": 3, "number": 2, "descs": ["0"]}}})",
                                 4, 1019);
    Node* highlight = guide->getTouchHoles()->getChildByTag(1);
    ASSERT_NE(highlight, nullptr);
    EXPECT_EQ(highlight->getPosition(), Vec2(246, 459));
    EXPECT_TRUE(passes({10, 10}));
    // The second step has to be in place before the next touch, or that touch would not count.
    runFor(2.1);
    EXPECT_TRUE(passes({470, 790}));
    EXPECT_EQ(count(GameGuideLayer::EVENT_NEXT), 2);
    EXPECT_EQ(count(GameGuideLayer::EVENT_DONE), 1);
    EXPECT_EQ(guide->getParent(), nullptr);
}

TEST_F(GameGuideLayerTest, TheMapsSequencesPassTheirHoleAndBlockTheMapAsTheyEnd) {
    // The highlight stands at the sub-mode's pos[0]: (100, 200).
    const char* const MAP_STEPS = R"({"lv_1020": {"mode": "0", "modes": ["shengji", "shengji", "shengji"],
        "1": {"cells": [[[0, 0, 0]]], "pos": [[100, 200]]}, "2": {"cells": [[[0, 0, 0]]]},
        "3": {"cells": [[[0, 0, 0]]]}},
      "lv_1021": {"mode": "0", "modes": ["update_player"], "1": {"cells": [[[0, 0, 0]]], "pos": [[100, 200]]}},
      "lv_1022": {"mode": "0", "modes": ["haiouTalk"], "1": {"id": 0, "number": 1}}})";
    // The fixture doesn't listen for these three, so they are added here and land in the same
    // list.
    for (const char* name : {GameGuideLayer::EVENT_NEXT_LEVEL, GameGuideLayer::EVENT_UPGRADE,
                             GameGuideLayer::EVENT_MENU_CLOSE})
        EventDispatcher::getInstance().addEventListenerWithFixedPriority(
            EventListenerCustom::create(name, [this, name](EventCustom*) { heard.push_back(name); }), 1);

    // The upgrade tour: a touch outside its hole does nothing, one inside
    // moves on, and the last one hands the map its next level.
    // Each highlight shrinks from the whole screen onto its place first.
    GameGuideLayer* tour = open(MAP_STEPS, 4, 1020);
    runFor(0.5);
    EXPECT_FALSE(passes({400, 600}));
    EXPECT_TRUE(heard.empty());
    for (int mode = 0; mode < 3; ++mode) {
        // False here means the touch was swallowed, yet it moves the tour on. The same point works
        // three times although only the first sub-mode gives a pos, because a sub-mode without one
        // keeps the position before it.
        EXPECT_FALSE(passes({100, 200})) << mode;
        // Covers the fade and the next highlight's shrinking; a touch before that would miss the
        // hole.
        runFor(2.5);
    }
    EXPECT_EQ(count(GameGuideLayer::EVENT_UPGRADE), 1);
    EXPECT_EQ(count(GameGuideLayer::EVENT_BLOCK), 1);
    EXPECT_EQ(count(GameGuideLayer::EVENT_NEXT_LEVEL), 1);
    EXPECT_EQ(count(GameGuideLayer::EVENT_MENU_CLOSE), 1);
    EXPECT_EQ(count(GameGuideLayer::EVENT_NEXT), 3);
    EXPECT_EQ(tour->getParent(), nullptr);

    // A player's card: the touch on it goes through and the overlay leaves,
    // telling the shield a level is offered.
    heard.clear();
    GameGuideLayer* card = open(MAP_STEPS, 4, 1021);
    runFor(0.5);
    EXPECT_FALSE(passes({400, 600}));
    // Unlike the tour, this sub-mode lets the touch inside its hole through, so the card below
    // gets it.
    EXPECT_TRUE(passes({100, 200}));
    EXPECT_EQ(card->getParent(), nullptr);
    EXPECT_EQ(heard, std::vector<std::string>{GameGuideLayer::EVENT_PASS});

    // The gull's talk: the first touch blocks the map and removes the
    // overlay without ending a tutorial.
    heard.clear();
    GameGuideLayer* talk = open(MAP_STEPS, 4, 1022);
    EXPECT_FALSE(passes({240, 400}));
    EXPECT_EQ(talk->getParent(), nullptr);
    // Comparing the whole list also shows that neither EVENT_NEXT nor EVENT_DONE was sent.
    EXPECT_EQ(heard, std::vector<std::string>{GameGuideLayer::EVENT_BLOCK});
}

// The three scripts give a listed level without an entry, a target entry without steps and a move
// entry without cells. In each case the overlay must leave by itself and send EVENT_DONE, or the
// level would stay waiting for a tutorial that never starts.
TEST_F(GameGuideLayerTest, AListedTutorialWithoutStepsLetsTheLevelGoOn) {
    for (const char* script : {R"({"guide_lv": [3]})", R"({"guide_lv": [3], "lv_3": {"mode": "target"}})",
                               R"({"guide_lv": [3], "lv_3": {"mode": "move", "cells": []}})"}) {
        heard.clear();
        GameGuideLayer* guide = open(script, 3);
            frame();
        EXPECT_EQ(guide->getParent(), nullptr) << script;
        EXPECT_EQ(heard, std::vector<std::string>{GameGuideLayer::EVENT_DONE}) << script;
    }
}

// Each search goes on behind the inserted text, so "aaa" with a to aa becomes six letters and
// ends; searching from the same place again would never finish. An empty pattern leaves the text
// alone for the same reason.
TEST(GuideTextTest, ReplaceAllScansOnAfterWhatItInserted) {
    struct Case {
        std::string s, from, to, expected;
    };
    for (Case c : {Case{"Swap_two_pieces", "_", " ", "Swap two pieces"}, Case{"aaa", "a", "aa", "aaaaaa"},
                   Case{"no gaps", "_", " ", "no gaps"}, Case{"x", "", "y", "x"}, Case{"__", "_", "", ""}}) {
        std::string s = c.s;
        // The text is changed in place and the same string is handed back, so the addresses must
        // be equal.
        EXPECT_EQ(&GameGuideLayer::replace_all(s, c.from, c.to), &s);
        EXPECT_EQ(s, c.expected) << c.s;
    }
}

}  // namespace
