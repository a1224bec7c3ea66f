// Time, boss and bomb modes in the display, and the random pre-level bonus
// that the display applies. The classic mode needs none of it; these are the
// seams where the modes' own rules go: the display calls them from set-up,
// pause and its events, and the modes fill them in.
#include "engine/core/log.h"
#include "level/game_menu_layer.h"

void GameMenuLayer::setRandomProp(RandomProp prop) {
    _randomProp = prop;
    engine::log("GameMenuLayer: the pre-level bonus %d is not applied in this build", prop);
}

void GameMenuLayer::addTimeModeBanner() {}
void GameMenuLayer::onEventStartCountDown(engine::EventCustom*) {}
void GameMenuLayer::stopCountDown() {}
void GameMenuLayer::onEventBossDead(engine::EventCustom*) {}
