#include "app/app_delegate.h"

#include <cmath>

#include "model/game_map.h"
#include "engine/core/action.h"
#include "engine/media/audio_engine.h"
#include "engine/core/clock.h"
#include "engine/core/director.h"
#include "engine/harness/harness.h"
#include "engine/core/log.h"
#include "engine/app/message_box.h"
#include "engine/render/sprite_frame.h"
#include "engine/store/store.h"
#include "engine/render/texture.h"
#include "engine/ui/layout_loader.h"
#include "level/game_scene.h"
#include "profile/level_map_data.h"
#include "map/level_scene.h"
#include "profile/m_time.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "shell/intro_scene.h"
#include "shell/language.h"
#include "shell/main_thread_queue.h"
#include "shell/notice_helper.h"
#include "shell/res_path.h"
#include "shell/res_string.h"
#include "shell/sdk_func.h"
#include "shell/time_mark.h"
#include "tutorial/game_guide_data.h"

namespace {

// Usage-report events of the background and the foreground.
constexpr int REPORT_ENTER_BACKGROUND = 8111;
constexpr int REPORT_ENTER_FOREGROUND = 8112;
constexpr const char* PROFILE_RECOVERED_TEXT = "profile_recovered";
constexpr const char* PROFILE_IN_USE_TEXT = "profile_in_use";
constexpr const char* PROFILE_SET_ASIDE_TEXT = "profile_set_aside";
constexpr const char* PROFILE_NOT_SAVED_TEXT = "profile_not_saved";
constexpr const char* SAVING_FAILED_TEXT = "saving_failed";

UserData& profile() { return *UserData::getInstance(); }

int wallClockSecond() { return int(std::floor(engine::getWallClockSeconds())); }

// The first getInstance runs the clock's init once, then launch runs it
// again: the second catch-up sees no time passed.
void startLivesClock() { MTime::getInstance()->init(); }

// The seconds until the lives are full; ends the lives clock's ticking.
int secondsUntilFull() { return MTime::getInstance()->getSecondUntilFull(); }

// Back from the background: the lives clock counts the time away and ticks
// again (it stopped when the seconds until full were handed over).
void resumeLivesClock() { MTime::getInstance()->netTime("0"); }

// The intro, unless the command line starts the run further on: on the
// world map, or straight in a level (built as the loading scene builds it).
engine::Scene* createFirstScene() {
    const engine::HarnessOptions& options = engine::Harness::getOptions();
    // A run that skips the intro still needs the sprite sheets it loads.
    if (options.level || options.map) {
        const ResPath* paths = ResPath::getInstance();
        IntroScene::loadSharedSpriteSheets(paths ? paths->getPathCount() : 0);
    }
    if (options.level) {
        int level = *options.level;
        GameMap::purgeGameMap();
        if (!GameMap::getInstance()->initMap(1, level)) {
            engine::log("level %d cannot be played: %s", level, GameMap::getInstance()->getLoadError().c_str());
            return nullptr;
        }
        profile().getHp();
        GameScene* scene = GameScene::createWithLevel(level);
        if (!scene) engine::log("level %d cannot be played: its level scene could not be built", level);
        return scene;
    }
    if (options.map) return LevelScene::create();
    return IntroScene::createScene();
}

// A profile the store could not read was set aside, not lost (and what
// could be read of it was kept); a profile it could not write, or that
// another copy of the game has open, is played without saving. The player
// is told in every case.
void tellAboutTheProfileStore() {
    const engine::KeyValueStore& store = engine::KeyValueStore::getInstance();
    if (const auto& setAside = store.getSetAsidePath()) {
        if (store.getRecoveredKeyCount() > 0)
            engine::showMessageBox("", ResString::getInstance()->getFilled(PROFILE_RECOVERED_TEXT, "path", *setAside));
        else
            engine::showMessageBox("", ResString::getInstance()->getFilled(PROFILE_SET_ASIDE_TEXT, "path", *setAside));
    } else if (store.isInUseElsewhere()) {
        engine::showMessageBox("", ResString::getInstance()->get(PROFILE_IN_USE_TEXT));
    } else if (store.isOpen() && !store.isPersistent()) {
        engine::showMessageBox("", ResString::getInstance()->get(PROFILE_NOT_SAVED_TEXT));
    }
}

// Saving that fails during play (another program holds the file, the disk
// is full) keeps the game going on what it has; the player is told once.
void tellWhenSavingFails() {
    engine::KeyValueStore::getInstance().setSavingFailedObserver([](const std::string&) {
        engine::showMessageBox("", ResString::getInstance()->get(SAVING_FAILED_TEXT));
    });
}

}  // namespace

std::unique_ptr<engine::ApplicationDelegate> createApplicationDelegate() { return std::make_unique<AppDelegate>(); }

bool AppDelegate::applicationDidFinishLaunching() {
    // The Java side's callbacks hand their work to this thread.
    MainThreadQueue::getInstance().setMainThread();
    MainThreadQueue::getInstance().scheduleDrain();

    // The view and its surface (8 bits a channel, 24-bit depth, 8-bit
    // stencil) are the engine's window; the game sets the design size,
    // stretched to the screen without keeping the aspect ratio, and the rate.
    engine::Director& director = engine::Director::getInstance();
    director.setDesignResolutionSize({DESIGN_WIDTH, DESIGN_HEIGHT});
    director.setAnimationInterval(engine::Director::FRAME_INTERVAL);

    logTimeMark("APP_START");
    UserData::setSoundSwitch(&SDKFunc::IsOpenVoice);
    profile().initUserData();
    chooseLanguageAtLaunch(engine::Harness::getOptions().language);
    startLivesClock();
    logTimeMark("APP_END");

    engine::Scene* first = createFirstScene();
    if (!first) return false;
    director.runWithScene(first);
    tellAboutTheProfileStore();
    tellWhenSavingFails();
    return true;
}

void AppDelegate::applicationDidEnterBackground() {
    engine::Director::getInstance().stopAnimation();
    Audio::getInstance()->pauseBgMusic();
    SDKFunc::umengAction(REPORT_ENTER_BACKGROUND, profile().getCurLevel());
    int seconds = secondsUntilFull();
    profile().setLastExitTime(wallClockSecond());
    NoticeHelper::getInstance()->setHelperState(true);
    NoticeHelper::getInstance()->setHelperSecondToFull(seconds > 0 ? seconds : SECONDS_TO_FULL_WHEN_FULL);
}

void AppDelegate::applicationWillEnterForeground() {
    engine::Director::getInstance().startAnimation();
    Audio::getInstance()->resumeBgMusic();
    SDKFunc::umengAction(REPORT_ENTER_FOREGROUND, profile().getCurLevel());
    NoticeHelper::getInstance()->setHelperState(false);
    resumeLivesClock();
}

AppDelegate::~AppDelegate() {
    MainThreadQueue::getInstance().unscheduleDrain();
    NoticeHelper::purge();
    LevelMapData::purge();
    ResPath::purge();
    ResString::purge();
    Audio::purge();
    GameGuideData::purgeData();
    MTime::purge();
    UserData::purgeUserData();

    engine::ActionManager::getInstance().removeAllActions();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    engine::TextureCache::getInstance().removeAllTextures();
    engine::LayoutLoader::purge();
    engine::Director::getInstance().end();
    engine::AudioEngine::getInstance().end();
}

void AppDelegate::gameState(int state) { SDKFunc::gameState(state); }
