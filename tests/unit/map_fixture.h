#pragma once
// The world map's tests: a fresh profile, the shipped data behind a data
// folder of the test's own, the shared sprite sheets loaded, a running scene
// and a frame clock; every engine singleton emptied between tests.
#include <cmath>

#include "engine/core/action.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/core/files.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/render/sprite_frame.h"
#include "engine/render/texture.h"
#include "profile/level_map_data.h"
#include "profile/m_time.h"
#include "shell/intro_scene.h"
#include "shell_fixture.h"

class MapTest : public ShellTest {
protected:
    static constexpr double FRAME = engine::Director::FRAME_INTERVAL;

    void SetUp() override {
        ShellTest::SetUp();
        resetEngine();
        engine::FileUtils::getInstance().setSearchPaths(
            {(_folder / "data").string(), engine::FileUtils::findShippedDataFolder()});
        IntroScene::loadSharedSpriteSheets(ResPath::getInstance()->getPathCount());
        scene = engine::Scene::create();
        director().runWithScene(scene);
        frame();
    }
    void TearDown() override {
        resetEngine();
        MTime::purge();
        LevelMapData::purge();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        ShellTest::TearDown();
    }
    static void resetEngine() {
        director().reset();
        engine::ActionManager::getInstance().removeAllActions();
        engine::Scheduler::getInstance().unscheduleAll();
        engine::EventDispatcher::getInstance().removeAllEventListeners();
        engine::AutoreleasePool::getInstance().drain();
    }
    static engine::Director& director() { return engine::Director::getInstance(); }

    void frame() {
        director().mainLoop(FRAME);
        now += FRAME;
    }
    void runFor(double seconds) {
        double end = now + seconds;
        while (now + 1e-9 < end) frame();
    }
    static void touch(engine::EventTouch::Phase phase, engine::Touch* t) {
        engine::EventDispatcher::getInstance().dispatchTouch(phase, t);
    }
    // A touch that begins and ends at one point.
    static void tap(engine::Vec2 at) {
        auto* t = engine::Touch::create(0, at);
        touch(engine::EventTouch::Phase::Began, t);
        touch(engine::EventTouch::Phase::Ended, t);
    }
    // Counts the custom events of one name until the returned guard goes.
    struct EventCounter {
        explicit EventCounter(const std::string& name) {
            listener = engine::EventDispatcher::getInstance().addCustomEventListener(
                name, [this](engine::EventCustom* e) {
                    ++count;
                    last = e->getUserObject();
                });
        }
        ~EventCounter() {
            if (listener) engine::EventDispatcher::getInstance().removeEventListener(listener);
        }
        engine::EventListenerCustom* listener = nullptr;
        int count = 0;
        engine::Ref* last = nullptr;
    };

    engine::Scene* scene = nullptr;
    double now = 0;
};
