#pragma once
// A running scene with the UI tests' data folder on the search path, its
// small sprite sheet loaded, a finger to touch with, frames of exactly 1/60 s
// and the log lines of the test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/dispatcher.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture.h"
#include "engine/ui/layout_loader.h"
#include "tests/unit/core_fixture.h"

namespace ui_test {

inline const std::string UI_DATA_DIR = TIDEPOOL_TEST_DATA_DIR "/ui";
inline constexpr double FRAME = 1.0 / 60;

class UiTest : public core_test::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        _savedPaths = engine::FileUtils::getInstance().getSearchPaths();
        engine::FileUtils::getInstance().setSearchPaths({UI_DATA_DIR, TIDEPOOL_SOURCE_DATA_DIR});
        ASSERT_TRUE(engine::SpriteFrameCache::getInstance().addSpriteFramesWithFile("widgets.plist"));
        engine::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        if (_touch) up(_touch->getLocation());
        engine::setLogSink(nullptr);
        engine::LayoutLoader::purge();
        CoreTest::TearDown();
        // The caches go by name: left filled, this folder's "digits.png" would
        // stand in for another test's picture of that name.
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::FileUtils::getInstance().setSearchPaths(_savedPaths);
    }

    void down(engine::Vec2 at) {
        _touch = engine::Touch::create(1, at);
        dispatch(engine::EventTouch::Phase::Began);
    }
    void move(engine::Vec2 to) {
        _touch->moveTo(to);
        dispatch(engine::EventTouch::Phase::Moved);
    }
    void up(engine::Vec2 at) {
        _touch->moveTo(at);
        dispatch(engine::EventTouch::Phase::Ended);
        _touch.reset();
    }
    void tap(engine::Vec2 at) {
        down(at);
        up(at);
    }
    // Moves in steps of at most 10 points, one a frame, as the harness swipes.
    void drag(engine::Vec2 from, engine::Vec2 to) {
        down(from);
        engine::Vec2 at = from;
        while (at != to) {
            engine::Vec2 rest = to - at;
            at = rest.length() <= 10 ? to : at + rest * (10 / rest.length());
            frame(FRAME);
            move(at);
        }
    }
    void runFrames(int count) {
        for (int i = 0; i < count; ++i) frame(FRAME);
    }
    engine::Vec2 centreOf(const engine::Node* node) const {
        engine::Rect box = node->getWorldBoundingBox();
        return {box.getMidX(), box.getMidY()};
    }
    // The log lines that mention `text`.
    std::vector<std::string> logLinesWith(const std::string& text) const {
        std::vector<std::string> found;
        for (const auto& line : logLines)
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }

    std::vector<std::string> logLines;

private:
    void dispatch(engine::EventTouch::Phase phase) {
        engine::RefPtr<engine::Touch> keep = _touch;
        engine::EventDispatcher::getInstance().dispatchTouch(phase, keep.get());
    }
    engine::RefPtr<engine::Touch> _touch;
    std::vector<std::string> _savedPaths;
};

}  // namespace ui_test
