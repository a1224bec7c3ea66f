// Stand-ins for the board's handlers whose own files are still to come, so
// that the board builds, sets up and settles meanwhile. Each block names the
// file that takes it over; whoever writes that file deletes the block here.
#include "board/game_layer.h"
#include "engine/dispatcher.h"
#include "engine/event.h"
#include "engine/log.h"

using engine::EventCustom;

// --- props.cpp -------------------------------------------------------------
void GameLayer::onEventPropSwap(EventCustom*) {}
void GameLayer::onEventPropAdd(EventCustom*) {}
void GameLayer::onEventPropHammer(EventCustom*) {}
void GameLayer::onEventPropRefresh(EventCustom*) {}
void GameLayer::onEventPropConvert(EventCustom*) {}
void GameLayer::onEventSwapDone(EventCustom*) {}
void GameLayer::addRandomProp() {}
// A prop's target is taken only once props are built.
void GameLayer::usePropOn(Cell*) {}

// --- obstacles.cpp ---------------------------------------------------------
void GameLayer::onEventToGrey(EventCustom*) {}
void GameLayer::onEventAutoMoveCellDone(EventCustom*) {}
// No creature yet: no zac stands anywhere, nothing is beside a boss.
bool GameLayer::inZacHome(Coord) const { return false; }
bool GameLayer::checkBeSideBoss(Coord) const { return false; }
void GameLayer::hurtBoss(int) {}
Coord GameLayer::getBossCoord() const { return _bossAnchor; }
// No creature takes a turn yet, and none comes back.
bool GameLayer::checkBottle() { return false; }
void GameLayer::addBottle() {}
void GameLayer::addBomber() {}
void GameLayer::addBalloon() {}
bool GameLayer::bossTurn() { return false; }
bool GameLayer::isZacBusy() const { return false; }

// --- the creatures' set-up: the bomber, the boss and the Zac home ----------
void GameLayer::createBomber() { engine::log("GameLayer: bomb mode has no bomber yet"); }
void GameLayer::createBoss() { engine::log("GameLayer: boss mode has no boss yet"); }
void GameLayer::createZacHome(Coord c, CoordType) {
    engine::log("GameLayer: no Zac home yet for square %d_%d", c.x, c.y);
}
