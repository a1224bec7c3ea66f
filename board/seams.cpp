// Stand-ins for the board's handlers whose own files are still to come, so
// that the board builds, sets up and settles meanwhile. Each block names the
// file that takes it over; whoever writes that file deletes the block here.
#include "board/game_layer.h"
#include "engine/event.h"
#include "engine/log.h"

using engine::EventCustom;

// --- fall.cpp --------------------------------------------------------------
void GameLayer::onEventFallStart(EventCustom*) {}

// --- resolve.cpp -----------------------------------------------------------
void GameLayer::onEventMoveDone(EventCustom*) {}
void GameLayer::onEventCrushDone(EventCustom*) {}
void GameLayer::onEventGetSurplusSteps(EventCustom* event) { _stepsLeft = event->getIntValue(); }
void GameLayer::addLabelAtlasAction(int, Point2) {}
// Only what the first settle needs: the board comes to rest and takes touches.
void GameLayer::checkCrushAndHint() {
    _firstSettlePending = false;
    _touchReleased = true;
    setTouchEnable(true);
}

// --- hint.cpp --------------------------------------------------------------
void GameLayer::onEventFreshDone(EventCustom*) {}
void GameLayer::cleanHint() {}

// --- props.cpp -------------------------------------------------------------
void GameLayer::onEventPropSwap(EventCustom*) {}
void GameLayer::onEventPropAdd(EventCustom*) {}
void GameLayer::onEventPropHammer(EventCustom*) {}
void GameLayer::onEventPropRefresh(EventCustom*) {}
void GameLayer::onEventPropConvert(EventCustom*) {}
void GameLayer::onEventSwapDone(EventCustom*) {}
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

// --- the creatures' set-up: the bomber, the boss and the Zac home ----------
void GameLayer::createBomber() { engine::log("GameLayer: bomb mode has no bomber yet"); }
void GameLayer::createBoss() { engine::log("GameLayer: boss mode has no boss yet"); }
void GameLayer::createZacHome(Coord c, CoordType) {
    engine::log("GameLayer: no Zac home yet for square %d_%d", c.x, c.y);
}
