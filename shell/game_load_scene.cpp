#include "shell/game_load_scene.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/render/label.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/render/sprite.h"
#include "engine/ui/layout_loader.h"
#include "profile/user_data.h"
#include "shell/res_string.h"
#include "shell/scene_flow.h"

namespace {

constexpr const char* FONT = "arial";
constexpr float DOTS_FONT_SIZE = 25;
constexpr float TIP_FONT_SIZE = 20;
// A tip wraps in a box of this width that grows upwards from its foot; a tip
// too long for the room under the dots is set smaller, down to the least
// size that still reads.
constexpr float TIP_WIDTH = 400;
constexpr engine::Vec2 TIP_FOOT{240, 24};
constexpr float TIP_MAX_HEIGHT = 130;
constexpr float TIP_MIN_FONT_SIZE = 14;
constexpr std::array<const char*, 4> DOTS = {" ", " .", " ..", " ..."};
constexpr const char* TIP_COUNT_KEY = "nots_num";
constexpr const char* TIP_KEY = "nots_%d";
constexpr float FADE_TO_LEVEL = 1.2f;
constexpr float FADE_TO_MAP = 1.2f;
constexpr float FADE_TO_MAP_AFTER_WIN = 1.0f;
constexpr const char* START_KEY = "GameLoadScene::startGame";
constexpr const char* DOTS_KEY = "GameLoadScene::loadinAct";

// The tip count as a decimal, or 0 when the text is not a positive number
// (a missing "nots_num" reads "temp").
int parseTipCount(const std::string& text) {
    int count = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    return error == std::errc() && end == text.data() + text.size() && count > 0 ? count : 0;
}

}  // namespace

GameLoadScene* GameLoadScene::createWithLevel(int level, int mode) {
    auto* scene = new GameLoadScene();
    return engine::finishCreate(scene, scene->initWithLevel(level, mode));
}

bool GameLoadScene::initWithLevel(int level, int mode) {
    if (!Scene::init()) return false;
    if (mode != MODE_LEVEL && mode != MODE_MAP && mode != MODE_MAP_AFTER_WIN) return false;

    _content = engine::Layer::create();
    addChild(_content);
    auto* title = engine::Sprite::create("ui/game_title.png");
    title->setAnchorPoint({0.5f, 1.0f});
    title->setPosition(150, 770);
    _content->addChild(title);

    _dots = engine::Label::createWithSystemFont(DOTS[0], FONT, DOTS_FONT_SIZE);
    _dots->setName(DOTS_NAME);
    _dots->setAnchorPoint({0.0f, 0.5f});
    _dots->setPosition(194, 180);
    _content->addChild(_dots);

    addTip();

    _level = level;
    _mode = mode;
    scheduleOnce([this](float dt) { startGame(dt); }, LOADING_SECONDS, START_KEY);
    schedule([this](float dt) { loadinAct(dt); }, DOTS_INTERVAL, DOTS_KEY);
    return true;
}

void GameLoadScene::addTip() {
    const ResString* strings = ResString::getInstance();
    int count = strings ? parseTipCount(strings->get(TIP_COUNT_KEY)) : 0;
    // Without a usable count there is no tip to show; the scene goes on.
    if (count == 0) {
        engine::log("GameLoadScene: no loading tips (\"%s\" is not a positive number)", TIP_COUNT_KEY);
        return;
    }
    int pick = int(engine::Random::getInstance().lrand48() % count) + 1;
    char key[32];
    std::snprintf(key, sizeof key, TIP_KEY, pick);
    auto* tip = engine::Label::createWithSystemFont(strings->get(key), FONT, TIP_FONT_SIZE, {TIP_WIDTH, 0},
                                                    engine::TextHAlignment::CENTER);
    for (float size = TIP_FONT_SIZE; tip->getContentSize().height > TIP_MAX_HEIGHT && size > TIP_MIN_FONT_SIZE;)
        tip->setSystemFontSize(--size);
    tip->setTextColor({255, 255, 255, 255});
    tip->setAnchorPoint({0.5f, 0});
    tip->setPosition(TIP_FOOT);
    _content->addChild(tip);
}

void GameLoadScene::loadinAct(float) {
    _dotPhase = (_dotPhase + 1) % int(DOTS.size());
    _dots->setString(DOTS[size_t(_dotPhase)]);
}

engine::Scene* GameLoadScene::createNextScene() const {
    UserData& profile = *UserData::getInstance();
    switch (_mode) {
        case MODE_LEVEL:
            // Also gives a fresh profile its first lives.
            profile.getHp();
            return scene_flow::createLevel(_level);
        case MODE_MAP:
            return scene_flow::createMap(_level, 0, 0, 1);
        default:
            return scene_flow::createMap(_level - 1, profile.getAddHpByWin(), profile.getAddCoinByWin(), 1);
    }
}

void GameLoadScene::startGame(float) {
    float fade = _mode == MODE_LEVEL ? FADE_TO_LEVEL : _mode == MODE_MAP ? FADE_TO_MAP : FADE_TO_MAP_AFTER_WIN;
    engine::Scene* next = createNextScene();
    // A level that cannot be built (its file is broken) must not leave the
    // player on the loading screen for ever: the map is always there.
    if (!next) {
        engine::log("GameLoadScene: level %d could not be built; back to the world map", _level);
        next = scene_flow::createMap();
    }
    engine::Director::getInstance().replaceSceneWithFade(next, fade);
    unscheduleAllCallbacks();
}

void GameLoadScene::onExit() {
    unscheduleAllCallbacks();
    stopAllActions();
    engine::EventDispatcher::getInstance().removeEventListenersForTarget(this);
    // The scene has no layout of its own; the level or map it leads to loads
    // theirs afresh.
    engine::LayoutLoader::releaseSharedState("");
    Scene::onExit();
}
