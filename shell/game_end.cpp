/*
 * Builds an opaque black layer with one picture, then lets a one-shot timer register the touch
 * listener that fades to the map, so until the timer fires this layer has no listener of its own.
 */
#include "shell/game_end.h"

#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/render/sprite.h"
#include "shell/scene_flow.h"

namespace {
constexpr float FADE_TO_MAP = 1.0f;
}

GameEnd* GameEnd::create() {
    auto* layer = new GameEnd();
    return engine::finishCreate(layer, layer->init());
}

bool GameEnd::init() {
    if (!initWithColor({0, 0, 0, 255}, 480, 800)) return false;
    auto* picture = engine::Sprite::create("ui/game_end.jpg");
    // Half of 480 by 800, the middle of the layer.
    picture->setPosition(240, 400);
    addChild(picture);
    scheduleOnce([this](float dt) { delayToReg(dt); }, TOUCH_GUARD_SECONDS, "GameEnd::delayToReg");
    return true;
}

void GameEnd::delayToReg(float) {
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
        // The scene changes at the next frame; a touch in between must not
        // start a second change.
        if (!_leaving) {
            _leaving = true;
            engine::Director::getInstance().replaceSceneWithFade(scene_flow::createMap(), FADE_TO_MAP);
        }
        // Claimed even when already leaving, so that with swallowing on, later touches do not fall
        // through to the level beneath.
        return true;
    };
    engine::EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, this);
}
