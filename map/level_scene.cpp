#include "map/level_scene.h"

#include "engine/core/action.h"
#include "engine/core/dispatcher.h"
#include "engine/core/scheduler.h"
#include "engine/ui/layout_loader.h"
#include "map/level_map.h"
#include "map/level_menu_layer.h"
#include "map/level_overstory.h"
#include "profile/m_time.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "tutorial/pop_shield.h"

LevelScene* LevelScene::create() { return create(0, 0, 0, LevelMap::MODE_PLAIN); }

LevelScene* LevelScene::create(int level, int addHp, int addCoin, int mode) {
    auto* scene = new LevelScene();
    return engine::finishCreate(scene, scene->initWithLevel(level, addHp, addCoin, mode));
}

LevelScene::~LevelScene() {
    if (_shield) _shield->release();
}

bool LevelScene::initWithLevel(int level, int addHp, int addCoin, int mode) {
    if (!Scene::init()) return false;
    _level = level;
    _addHp = addHp;
    _addCoin = addCoin;
    _mode = mode;

    _shield = PopShield::create();
    if (!_shield) return false;
    _shield->retain();
    addChild(_shield, SHIELD_Z);
    bool returning = mode == LevelMap::MODE_BACK_FROM_LEVEL && level != LevelMap::DAILY_CHALLENGE_LEVEL;
    // Nothing on the map reacts while it plays the return from a level; the
    // map lets touches through again when it offers the next level. The
    // daily challenge comes back without that sequence, so it never blocks.
    if (returning) _shield->SetIsTouch(false);

    _map = LevelMap::createIt(mode, level);
    if (!_map) return false;
    addChild(_map, MAP_Z);
    Audio::getInstance()->playMainBgMuseic();
    _menu = LevelMenuLayer::createIt(mode);
    if (!_menu) return false;
    addChild(_menu, MENU_Z);
    _bubbles = LevelOverstory::create();
    if (!_bubbles) return false;
    addChild(_bubbles, BUBBLES_Z);

    UserData& profile = *UserData::getInstance();
    if (profile.isUmEnterMap()) {
        profile.setUmEnterMap(false);
        profile.updateUserData();
    }
    if (returning) addLevelMenuGoldAndHp();
    return true;
}

void LevelScene::addLevelMenuGoldAndHp() {
    if (_addHp <= 0 && _addCoin <= 0) return;
    _menu->addGoldAndHp(_addHp, _addCoin);
    _map->addGoldAndHp(_menu->getCoinIconWorldPosition(), _menu->getLivesIconWorldPosition(), _addHp, _addCoin);
}

void LevelScene::onExit() {
    // The menu's clock listener must not outlive the menu. At shutdown the
    // clock may be gone already; it is not made again for this.
    if (MTime::hasInstance()) MTime::getInstance()->removeAllFuncs();
    stopAllActions();
    engine::EventDispatcher::getInstance().removeEventListenersForTarget(this);
    engine::LayoutLoader::releaseSharedState("");
    Scene::onExit();
}
