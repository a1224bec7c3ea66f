// The reward bubbles over the world map: popping, floating away, the
// launcher's draw, and the rewards paid.
#include "map_fixture.h"
#include "engine/core/random.h"
#include "profile/level_map_data.h"
#include "map/level_overstory.h"

namespace {

class MapBubbleTest : public MapTest {
protected:
    // The centre of a floating bubble's picture on screen.
    static engine::Vec2 centreOf(Bubble* bubble) {
        engine::Rect box = bubble->getPicture()->getWorldBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }
    // Idle bubbles of the layer, by whether they carry a reward.
    static int idle(LevelOverstory* layer, bool reward) {
        int n = 0;
        for (Bubble* b : layer->getBubbles())
            if (!b->isFloating() && (b->getKind() != BubbleEmpty) == reward) ++n;
        return n;
    }
};

TEST_F(MapBubbleTest, PopsOnceAndReportsOnlyARewardBubble) {
    for (Bubble_Type kind : {BubbleEmpty, BubbleCoin, BubbleConvert}) {
        EventCounter popped(Bubble::EVENT_POPPED);
        Bubble* bubble = Bubble::create();
        bubble->setAttribute(kind, {0, 0});
        scene->addChild(bubble);
        // A hidden bubble claims no touch.
        tap({240, 60});
        bubble->runBubble();
        runFor(1.0);
        engine::Vec2 at = centreOf(bubble);
        tap(at);
        tap(at);
        EXPECT_FALSE(bubble->isActive()) << kind;
        runFor(0.5);
        EXPECT_EQ(popped.count, kind == BubbleEmpty ? 0 : 1) << kind;
        if (popped.count) {
            EXPECT_EQ(popped.last, bubble);
        }
        EXPECT_FALSE(bubble->isFloating()) << kind << ": popped bubbles go idle";
        bubble->removeFromParent();
    }
}

TEST_F(MapBubbleTest, FloatsUpAndHidesUnpopped) {
    EventCounter popped(Bubble::EVENT_POPPED);
    Bubble* bubble = Bubble::create();
    bubble->setAttribute(BubbleLife, {0, 0});
    scene->addChild(bubble);
    bubble->runBubble();
    float startX = bubble->getPicture()->getPositionX();
    EXPECT_GE(startX, 40);
    EXPECT_LT(startX, 440);
    EXPECT_GE(bubble->getPicture()->getScale(), 0.5f);
    EXPECT_LT(bubble->getPicture()->getScale(), 1.5f);
    runFor(5.0);
    EXPECT_TRUE(bubble->isFloating());
    EXPECT_NEAR(bubble->getPicture()->getPositionY(), 450, 60) << "halfway up after half its time";
    runFor(5.1);
    EXPECT_FALSE(bubble->isFloating());
    EXPECT_FALSE(bubble->getCanTouch());
    EXPECT_EQ(popped.count, 0);
}

TEST_F(MapBubbleTest, TheRareDrawNeedsAnIdleRewardBubble) {
    LevelOverstory* layer = LevelOverstory::create();
    scene->addChild(layer);
    ASSERT_EQ(layer->getBubbles().size(), 12u);
    EXPECT_EQ(idle(layer, true), 7);
    EXPECT_EQ(idle(layer, false), 5);
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(layer->isCreateNoNone());
    // Every reward bubble is out: the rare draw launches nothing at all.
    EXPECT_FALSE(layer->isCreateNoNone());
    EXPECT_EQ(idle(layer, false), 5) << "no empty bubble goes with a reward that did not launch";
    // The plain draw still finds the empty ones, one at a time.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(layer->isCreateNone());
    EXPECT_FALSE(layer->isCreateNone());
    // Six seconds pass between launches; the first comes after six. The
    // layer seeds its draws from the wall clock unless the run is seeded:
    // seeded here, so that the rare draw (2 in 100) does not add a second
    // bubble to the first launch.
    engine::Random& random = engine::Random::getInstance();
    random.setSeededExplicitly(true);
    random.seed(1);
    LevelOverstory* fresh = LevelOverstory::create();
    scene->addChild(fresh);
    runFor(5.9);
    EXPECT_EQ(idle(fresh, false) + idle(fresh, true), 12);
    runFor(0.2);
    random.setSeededExplicitly(false);
    EXPECT_EQ(idle(fresh, false) + idle(fresh, true), 11);
}

// A coin bubble holds the map data's coins.
TEST_F(MapBubbleTest, PoppedRewardsArePaidWithoutACap) {
    writeData(LevelMapData::FILE_NAME, R"({"bubble_coins": 40})");
    LevelMapData::purge();
    struct Case {
        Bubble_Type kind;
        const char* what;
        int before;
        int after;
    };
    const Case cases[] = {
        {BubbleLife, "hp", 30, 31},          {BubbleCoin, "coin", 7, 47},
        {BubbleHammer, "prop_hammer", 0, 1}, {BubbleRefresh, "prop_refresh", 2, 3},
        {BubbleSwap, "prop_swap", 0, 1},     {BubbleAddMoves, "prop_add", 5, 6},
        {BubbleConvert, "prop_convert", 0, 1},
    };
    LevelOverstory* layer = LevelOverstory::create();
    scene->addChild(layer);
    // No launches of its own: another bubble could float in the way of a tap.
    layer->unscheduleAllCallbacks();
    for (const Case& c : cases) {
        store().setInt(c.what, c.before);
        Bubble* bubble = nullptr;
        for (Bubble* b : layer->getBubbles())
            if (b->getKind() == c.kind) bubble = b;
        ASSERT_NE(bubble, nullptr);
        bubble->runBubble();
        runFor(0.5);
        tap(centreOf(bubble));
        runFor(0.5);
        EXPECT_EQ(store().getInt(c.what, -1), c.after) << c.what;
        // The icon flies to its counter and goes.
        runFor(1.0);
        EXPECT_EQ(layer->getChildrenCount(), 12u) << c.what;
    }
}

}  // namespace
