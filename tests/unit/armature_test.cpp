/*
 * Plays armatures from a small test file at 60 frames a second and compares poses and events with
 * the frames they are due on. SetUp points the file search at the test data and loads the file,
 * playLogged starts a movement whose callbacks write into events, and runFrames passes time. Most
 * tests then compare the whole log, so that extra, lost or misordered events fail as well. The
 * others cover unloading, callbacks that change what is playing, unknown names and the reasons
 * given for malformed files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/media/armature.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

// The test data plays at 10 frames a second, so one frame of a movement lasts six of these.
constexpr double FRAME = 1.0 / 60.0;
const char* const BURST = "armature/burst.ExportJson";

class ArmatureTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Saved before being replaced, as the search paths belong to a shared object and TearDown
        // has to put them back.
        _savedPaths = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({TIDEPOOL_TEST_DATA_DIR});
        // A fatal failure here makes the test framework skip the test body, so the tests can rely
        // on the data being loaded.
        ASSERT_TRUE(ArmatureDataManager::getInstance().addArmatureFileInfo(BURST));
    }
    void TearDown() override {
        CoreTest::TearDown();
        ArmatureDataManager::getInstance().removeAll();
        TextureCache::getInstance().removeAllTextures();
        // A sink set by a test may refer to that test's own variables, so it must not be left for
        // the next one.
        setLogSink(nullptr);
        FileUtils::getInstance().setSearchPaths(_savedPaths);
    }

    // Plays `movement` on a new armature, logging every callback with its frame.
    Armature* playLogged(const std::string& movement, int loop = ArmatureAnimation::LOOP_AS_DATA) {
        Armature* a = Armature::create("burst");
        scene->addChild(a);
        a->getAnimation()->setMovementEventCallFunc([this](Armature*, MovementEventType type, const std::string& m) {
            // Indexed by the event type's number, so the order must match that of the enum.
            const char* names[] = {"START", "COMPLETE", "LOOP_COMPLETE"};
            events.push_back(std::to_string(frames) + " " + names[int(type)] + " " + m);
        });
        // Yields lines such as "24 spark:spark@4": the test's frame, the bone, the event and the
        // movement's own frame.
        a->getAnimation()->setFrameEventCallFunc([this](Bone* bone, const std::string& event, int frame) {
            events.push_back(std::to_string(frames) + " " + bone->getBoneName() + ":" + event + "@" +
                             std::to_string(frame));
        });
        // The start is reported on the next frame and not from within play, so a test can still
        // replace the callbacks on the armature it gets back.
        a->getAnimation()->play(movement, loop);
        return a;
    }
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) frame(FRAME);
    }

    std::vector<std::string> _savedPaths;
    std::vector<std::string> events;
};

TEST_F(ArmatureTest, LoadsAFileOnceWithItsSheets) {
    auto& manager = ArmatureDataManager::getInstance();
    EXPECT_TRUE(manager.isFileLoaded(BURST));
    // Adding a file that is already loaded succeeds.
    EXPECT_TRUE(manager.addArmatureFileInfo(BURST));
    std::shared_ptr<const ArmatureData> data = manager.getArmatureData("burst");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->frameRate, 10);
    ASSERT_EQ(data->bones.size(), 2u);
    EXPECT_EQ(data->bones[1].parent, "ring");
    EXPECT_EQ(data->getAnimation("spin")->duration, 4);
    EXPECT_NE(SpriteFrameCache::getInstance().getSpriteFrameByName("burst_ring.png"), nullptr);

    Armature* a = Armature::create("burst");
    ASSERT_EQ(a->getBones().size(), 2u);
    EXPECT_EQ(a->getBone("spark")->getParent(), a->getBone("ring"));
    EXPECT_EQ(a->getBone("spark")->getLocalZOrder(), 1);
    EXPECT_EQ(a->getBone("ring")->getDisplay()->getShownFrameName(), "burst_ring.png");
    EXPECT_FALSE(a->getBone("spark")->getDisplay()->isVisible());

    // Made before the file leaves, it keeps its data.
    manager.removeArmatureFileInfo(BURST);
    EXPECT_FALSE(manager.getArmatureData("burst"));
    EXPECT_EQ(SpriteFrameCache::getInstance().getSpriteFrameByName("burst_ring.png"), nullptr);
    scene->addChild(a);
    a->getAnimation()->play("pop");
    runFrames(60);
    EXPECT_TRUE(a->getAnimation()->isComplete());
    EXPECT_TRUE(a->getBone("spark")->getDisplay()->isVisible()) << "its pictures were found when it was made";
}

TEST_F(ArmatureTest, PlaysOnceWithExactTimingAndInterpolation) {
    Armature* a = playLogged("pop");
    Bone* ring = a->getBone("ring");
    Bone* spark = a->getBone("spark");
    EXPECT_EQ(ring->getScaleX(), 0) << "the first frame shows at once";
    // What both bones should look like at one frame, counted from the start of the test. Opacity
    // is a float because exact values such as 8.5 fall between whole steps, and the check allows a
    // difference of 1.
    struct Pose { int frame; float ringScale; float ringOpacity; bool sparkShown; float sparkX; };
    // 10 frames a second: keyframe 4 at 0.4 s (frame 24), 5 at 0.5 s (30), the end at 1 s (60).
    const Pose poses[] = {{15, 0.5f, 255, false, 0}, {23, 23 / 30.f, 255, false, 0}, {24, 0.8f, 255, true, 10},
                          {30, 1, 255, true, 10},    {45, 1, 128, true, 10},        {48, 1, 102, true, 20},
                          {59, 1, 8.5f, true, 20},     {60, 1, 0, true, 20},          {90, 1, 0, true, 20}};
    // The ring grows evenly over 30 frames, so frame 15 gives 0.5, then fades over the next 30, so
    // frame 48 gives 255 * 12 / 30 = 102. The spark's position is not blended: it is still 10 at
    // frame 45 and 20 at 48.
    for (const Pose& p : poses) {
        // Plays only the frames missing since the previous pose, so the table has to be in rising
        // order.
        runFrames(p.frame - frames);
        SCOPED_TRACE("frame " + std::to_string(p.frame));
        EXPECT_NEAR(ring->getScaleX(), p.ringScale, 1e-4);
        EXPECT_NEAR(ring->getOpacity(), p.ringOpacity, 1);
        EXPECT_EQ(spark->getDisplay()->isVisible(), p.sparkShown);
        EXPECT_NEAR(spark->getPositionX(), p.sparkX, 1e-4);
        EXPECT_EQ(a->getAnimation()->isComplete(), p.frame >= 60);
    }
    EXPECT_EQ(events, (std::vector<std::string>{"1 START pop", "1 ring:start@0", "24 spark:spark@4",
                                                "30 ring:peak@5", "60 COMPLETE pop"}));
}

TEST_F(ArmatureTest, LoopsAsTheDataSaysOrOnceWhenAsked) {
    Armature* a = playLogged("spin");
    // 12 frames are 0.2 s, half of the 0.4 s turn.
    runFrames(12);
    EXPECT_NEAR(a->getBone("ring")->getRotation(), 180, 1e-3);
    EXPECT_EQ(a->getAnimation()->getCurrentFrameIndex(), 2);
    // Goes on to frame 61 in all, past the second pass's end at 48 and short of the third's at 72.
    runFrames(61 - frames);
    // 4 frames at 10 a second: each pass ends at 0.4 s, and frame 0 of the next comes with it.
    EXPECT_EQ(events, (std::vector<std::string>{"1 START spin", "1 ring:turn@0", "24 LOOP_COMPLETE spin",
                                                "24 ring:turn@0", "48 LOOP_COMPLETE spin", "48 ring:turn@0"}));
    EXPECT_TRUE(a->getAnimation()->isPlaying());

    events.clear();
    // Playing the movement that is already running starts it over, and a loop value of 0 overrides
    // the data. The pass ends 24 frames from here with COMPLETE, and no further turn event
    // follows.
    a->getAnimation()->play("spin", 0);
    int start = frames;
    runFrames(30);
    EXPECT_EQ(events, (std::vector<std::string>{std::to_string(start + 1) + " START spin",
                                                std::to_string(start + 1) + " ring:turn@0",
                                                std::to_string(start + 24) + " COMPLETE spin"}));
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    // The angle stays at 360 and does not fall back to 0, which would be the pose of the first
    // frame.
    EXPECT_NEAR(a->getBone("ring")->getRotation(), 360, 1e-3) << "a finished movement keeps its last pose";
}

TEST_F(ArmatureTest, CallbacksMayRemoveTheArmatureOrPlayAgain) {
    Armature* a = playLogged("pop");
    a->getAnimation()->setFrameEventCallFunc(nullptr);
    a->getAnimation()->setMovementEventCallFunc([&](Armature* armature, MovementEventType type, const std::string&) {
        // The armature leaves the scene from within its own update, at frame 60. The test does not
        // touch it afterwards.
        if (type == MovementEventType::COMPLETE) armature->removeFromParent();
    });
    Armature* b = playLogged("pop");
    b->getAnimation()->setMovementEventCallFunc(nullptr);
    b->getAnimation()->setFrameEventCallFunc([&](Bone*, const std::string& event, int) {
        // Starting another movement from an event ends this update's work on the old one.
        if (event == "peak") b->getAnimation()->play("spin");
        events.push_back(event);
    });
    runFrames(61);
    // Only b is left in the scene.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(b->getAnimation()->getCurrentMovementID(), "spin");
    // The peak at frame 30 switches to spin, which sends turn at its start and once more after its
    // first pass of 24 frames. The old movement sends nothing more. Turn is logged after peak,
    // although play is called before peak is noted, because play itself sends no events.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "spark", "peak", "turn", "turn"}));
}

TEST_F(ArmatureTest, UnknownNamesGiveQuietNodes) {
    resetMissingResources();
    Armature* none = Armature::create("no_such_armature");
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(none->getBones().empty());
    none->getAnimation()->play("anything");
    EXPECT_FALSE(none->getAnimation()->isPlaying());
    Armature* a = Armature::create("burst");
    a->getAnimation()->play("no_such_movement");
    EXPECT_FALSE(a->getAnimation()->isPlaying());
    // One for the armature and one for the movement. Asking an armature without bones to play adds
    // nothing to the count.
    EXPECT_EQ(getMissingResourceCount(), 2u);
    resetMissingResources();
}

TEST_F(ArmatureTest, MalformedFilesAreRejectedWithAReason) {
    // These two helpers wrap a fragment in the smallest file that reaches the part under test, so
    // that each case shows only what is wrong with it.
    auto bones = [](const std::string& list) {
        return R"({"armatures": [{"name": "a", "bones": )" + list + "}]}";
    };
    // The default duration of 10 puts a keyframe at 11 out of range; the duration case passes 0
    // instead.
    auto track = [](const std::string& keys, int duration = 10) {
        return R"({"armatures": [{"name": "a", "bones": [{"name": "b"}], "animations": [{"name": "m", "duration": )" +
               std::to_string(duration) + R"(, "tracks": {"b": )" + keys + "}}]}]}";
    };
    // The reason is a piece of text that the error must contain, which shows that the file was
    // rejected for the intended fault and not for another one.
    struct Case { std::string json; const char* reason; };
    const Case cases[] = {
        {"[]", "root"},
        {"{}", "no armatures"},
        {R"({"sheets": "x.plist", "armatures": [{"name": "a"}]})", "sheets"},
        {R"({"armatures": [{"bones": []}]})", "needs a name"},
        {R"({"armatures": [{"name": "a"}, {"name": "a"}]})", "second armature"},
        {R"({"armatures": [{"name": "a", "frameRate": 0}]})", "frameRate"},
        {bones(R"([{"name": "b"}, {"name": "b"}])"), "second bone"},
        {bones(R"([{"name": "c", "parent": "d"}, {"name": "d"}])"), "parent \"d\""},
        {bones(R"([{"name": "b", "opacity": 300}])"), "opacity"},
        {bones(R"([{"name": "b", "anchor": [1]}])"), "anchor"},
        {track("[]"), "non-empty"},
        {track(R"([{"x": 1}])"), "\"frame\" is required"},
        {track(R"([{"frame": 11}])"), "frame"},
        {track(R"([{"frame": 2}, {"frame": 2}])"), "frame order"},
        {track(R"([{"frame": 0, "easing": "bounce"}])"), "bounce"},
        {track(R"([{"frame": 0}])", 0), "duration"},
        {R"({"armatures": [{"name": "a", "animations": [{"name": "m", "tracks": {"ghost": [{"frame": 0}]}}]}]})",
         "no bone \"ghost\""},
    };
    for (const Case& c : cases) {
        std::string error;
        std::optional<Json> json = parseJson(c.json, &error);
        // Each case must be readable JSON, so that the rejection comes from the armature parser.
        ASSERT_TRUE(json) << c.json;
        EXPECT_FALSE(parseArmatureFile(*json, &error)) << c.json;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.json << " -> " << error;
    }

    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    // Cleared so that the count below comes from these two files alone.
    resetMissingResources();
    EXPECT_FALSE(ArmatureDataManager::getInstance().addArmatureFileInfo("armature/absent.ExportJson"));
    EXPECT_FALSE(ArmatureDataManager::getInstance().addArmatureFileInfo("armature/burst0.plist"));
    EXPECT_FALSE(ArmatureDataManager::getInstance().isFileLoaded("armature/burst0.plist"));
    EXPECT_EQ(getMissingResourceCount(), 1u);
    // The two failures are told apart: the absent file is counted as missing and logs nothing
    // here, while the one with the wrong content logs a line with its name and is not counted.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("armature/burst0.plist"), std::string::npos);
    resetMissingResources();
}

}  // namespace
