// The boss mode in the display: no task is counted, the boss's death orders
// the victory sequence, and running out of moves first loses the level (the
// board then ends it with its stopped code, and no task is done).
#include "engine/core/event.h"
#include "level/game_menu_layer.h"

// The boss dies once; a level that the board has already ended stays ended.
void GameMenuLayer::onEventBossDead(engine::EventCustom*) {
    if (_gameOverReceived) return;
    orderEnd(hud::END_VICTORY_ORDERED);
}
