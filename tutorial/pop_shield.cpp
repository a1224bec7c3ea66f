/*
 * Ties the scene's events and a touch listener to one flag, _pass. The listener reads the flag
 * afresh at each touch, so an event takes effect from the next touch on. Opening a tutorial leaves
 * the flag as it is and only queues the overlay.
 */
#include "tutorial/pop_shield.h"

#include "engine/core/dispatcher.h"
#include "engine/core/log.h"
#include "tutorial/game_guide_layer.h"

PopShield* PopShield::create() {
    auto* shield = new PopShield();
    return engine::finishCreate(shield, shield->init());
}

bool PopShield::init() {
    if (!Layer::init()) return false;
    _pass = true;
    listen(EVENT_PASS, &PopShield::SetIsTouchTrue);
    listen(EVENT_BLOCK, &PopShield::removeGuide);
    listen(EVENT_ADD_GUIDE, &PopShield::AddGuide);
    auto* touch = engine::EventListenerTouchOneByOne::create();
    touch->setSwallowTouches(true);
    // An unclaimed touch goes on to the layers below; swallowing applies only to a claimed one.
    touch->onTouchBegan = [this](engine::Touch*, engine::Event*) { return !_pass; };
    touch->onTouchMoved = [](engine::Touch*, engine::Event*) {};
    touch->onTouchEnded = [](engine::Touch*, engine::Event*) {};
    engine::EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(touch, this);
    return true;
}

void PopShield::listen(const char* name, void (PopShield::*handler)(engine::EventCustom*)) {
    auto* listener =
        engine::EventListenerCustom::create(name, [this, handler](engine::EventCustom* event) { (this->*handler)(event); });
    engine::EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, this);
}

void PopShield::SetIsTouchTrue(engine::EventCustom*) { _pass = true; }

void PopShield::removeGuide(engine::EventCustom*) { _pass = false; }

void PopShield::AddGuide(engine::EventCustom* event) {
    // The id is copied out now, since the callback runs after the event has been handled.
    int id = event->getIntValue();
    scheduleOnce(
        [this, id](float) {
            // Removing the old overlay first keeps two tutorials from lying on top of each other.
            removeChildByTag(GUIDE_TAG);
            if (engine::Node* guide = GameGuideLayer::create(id)) addChild(guide, GUIDE_TAG, GUIDE_TAG);
        },
        GUIDE_DELAY, "PopShield::AddGuide");
}
