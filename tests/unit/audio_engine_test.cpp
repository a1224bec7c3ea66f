/*
 * Exercises the AudioEngine singleton against the test data folder, mostly in silent mode, where
 * playing state, effect ids and the preload cache can be checked without a sound device. The
 * fixture opens the engine silently before each test and afterwards puts the volumes, log sink and
 * search paths back, because they are shared by the whole process. One test switches to a real
 * device to see decoding succeed and fail. Missing files are checked through a resource count,
 * undecodable ones through log lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/media/audio_engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"

using namespace engine;

namespace {

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        _savedPaths = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({TIDEPOOL_TEST_DATA_DIR});
        audio().open(true);
    }
    void TearDown() override {
        audio().end();
        // Volumes survive end(), so without this reset the last values a test set would carry over
        // into the next one.
        audio().setBackgroundMusicVolume(1);
        audio().setEffectsVolume(1);
        setLogSink(nullptr);
        FileUtils::getInstance().setSearchPaths(_savedPaths);
    }
    static AudioEngine& audio() { return AudioEngine::getInstance(); }
    std::vector<std::string> _savedPaths;
};

TEST_F(AudioEngineTest, VolumesAreClampedAndOutliveTheDevice) {
    struct Case { float in, out; };
    // Out-of-range input is cut to 0..1: -1 reads back as 0 and 2 as 1. NAN has to become 0; let
    // through, it would fail the comparison, since NaN equals nothing.
    for (Case c : {Case{-1, 0}, Case{0.25f, 0.25f}, Case{2, 1}, Case{NAN, 0}}) {
        audio().setBackgroundMusicVolume(c.in);
        audio().setEffectsVolume(c.in);
        audio().end();
        audio().open(true);
        EXPECT_EQ(audio().getBackgroundMusicVolume(), c.out) << c.in;
        EXPECT_EQ(audio().getEffectsVolume(), c.out) << c.in;
    }
}

TEST_F(AudioEngineTest, SilentMusicKeepsItsPlayingState) {
    EXPECT_TRUE(audio().isSilent());
    audio().playBackgroundMusic("audio/click.wav", true);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // Resuming what was stopped does not restart it.
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, MissingSoundsAreReportedOnceAndPlayNothing) {
    resetMissingResources();
    // A playable track goes first, so that the false below shows the failed request stopped it.
    audio().playBackgroundMusic("audio/click.wav", true);
    audio().playBackgroundMusic("audio/no_music.ogg", true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying()) << "the old music must not go on instead";
    audio().playBackgroundMusic("audio/no_music.ogg", true);
    EXPECT_EQ(audio().playEffect("audio/no_effect.wav"), 0u);
    audio().preloadEffect("audio/no_effect.wav");
    EXPECT_FALSE(audio().isEffectPreloaded("audio/no_effect.wav"));
    // Both missing names were asked for more than once, yet the count is 2: it goes by name, not
    // by request.
    EXPECT_EQ(getMissingResourceCount(), 2u);
    resetMissingResources();
}

TEST_F(AudioEngineTest, SilentEffectsGetFreshIdsAndACache) {
    audio().preloadEffect("audio/click.wav");
    EXPECT_TRUE(audio().isEffectPreloaded("audio/click.wav"));
    unsigned a = audio().playEffect("audio/click.wav");
    unsigned b = audio().playEffect("audio/click.wav", true);
    // 0 is the answer for a sound that did not play, so a usable id must differ from it as well as
    // from the other id.
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    audio().stopEffect(a);
    audio().stopEffect(12345);  // unknown ids are ignored
    audio().stopAllEffects();
    audio().unloadEffect("audio/click.wav");
    EXPECT_FALSE(audio().isEffectPreloaded("audio/click.wav"));
    audio().end();
    EXPECT_FALSE(audio().isEffectPreloaded("audio/click.wav"));
}

// Needs SDL's dummy audio driver (set by the test runner); skipped without a device.
TEST_F(AudioEngineTest, OpenDeviceDecodesAndRejectsUndecodableFiles) {
    if (!audio().open(false)) GTEST_SKIP() << "no audio device";
    std::vector<std::string> lines;
    setLogSink([&](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(audio().isSilent());
    unsigned id = audio().playEffect("audio/click.wav");
    EXPECT_NE(id, 0u);
    audio().stopEffect(id);
    EXPECT_EQ(audio().playEffect("audio/broken.wav"), 0u);
    EXPECT_EQ(audio().playEffect("audio/broken.wav"), 0u);
    // A few bytes are refused before the mixer, whose error path leaks.
    EXPECT_EQ(audio().playEffect("audio/tiny.ogg"), 0u);
    // Three failed plays give two lines, because the second try at broken.wav adds none. ASSERT
    // ends the test on any other count, before lines[1] could be read out of bounds.
    ASSERT_EQ(lines.size(), 2u) << "one line per undecodable file";
    EXPECT_NE(lines[0].find("audio/broken.wav"), std::string::npos);
    EXPECT_EQ(lines[1], "audio: cannot decode audio/tiny.ogg (too short to hold a sound)");
}

}  // namespace
