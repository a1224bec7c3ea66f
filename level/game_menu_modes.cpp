// Boss and bomb modes in the display. The classic mode needs none of it;
// these are the seams where the modes' own rules go: the display calls them
// from its events, and the modes fill them in.
#include "level/game_menu_layer.h"

void GameMenuLayer::onEventBossDead(engine::EventCustom*) {}
