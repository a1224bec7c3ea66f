// Stand-ins for the board's handlers whose own files are still to come, so
// that the board builds, sets up and settles meanwhile. Each block names the
// file that takes it over; whoever writes that file deletes the block here.
#include "board/game_layer.h"
#include "engine/event.h"
#include "engine/log.h"

using engine::EventCustom;

// --- swap.cpp --------------------------------------------------------------
bool GameLayer::onTouchBegan(engine::Touch*, engine::Event*) { return false; }
void GameLayer::onTouchMoved(engine::Touch*, engine::Event*) {}
void GameLayer::onTouchEnded(engine::Touch*, engine::Event*) {
    _touchReleased = true;
    _dragConsumed = false;
}

// --- fall.cpp --------------------------------------------------------------
void GameLayer::onEventFallStart(EventCustom*) {}

// --- resolve.cpp -----------------------------------------------------------
void GameLayer::onEventMoveDone(EventCustom*) {}
void GameLayer::onEventCrushDone(EventCustom*) {}
void GameLayer::onEventGetSurplusSteps(EventCustom* event) { _stepsLeft = event->getIntValue(); }
// Only what the first settle needs: the board comes to rest and takes touches.
void GameLayer::checkCrushAndHint() {
    _firstSettlePending = false;
    _touchReleased = true;
    setTouchEnable(true);
}

// --- hint.cpp --------------------------------------------------------------
void GameLayer::onEventFreshDone(EventCustom*) {}

// --- props.cpp -------------------------------------------------------------
void GameLayer::onEventPropSwap(EventCustom*) {}
void GameLayer::onEventPropAdd(EventCustom*) {}
void GameLayer::onEventPropHammer(EventCustom*) {}
void GameLayer::onEventPropRefresh(EventCustom*) {}
void GameLayer::onEventPropConvert(EventCustom*) {}
void GameLayer::onEventSwapDone(EventCustom*) {}

// --- obstacles.cpp ---------------------------------------------------------
void GameLayer::onEventToGrey(EventCustom*) {}
void GameLayer::onEventAutoMoveCellDone(EventCustom*) {}
void GameLayer::updateTapNum() {}

// --- the creatures' set-up: the bomber, the boss and the Zac home ----------
void GameLayer::createBomber() { engine::log("GameLayer: bomb mode has no bomber yet"); }
void GameLayer::createBoss() { engine::log("GameLayer: boss mode has no boss yet"); }
void GameLayer::createZacHome(Coord c, CoordType) {
    engine::log("GameLayer: no Zac home yet for square %d_%d", c.x, c.y);
}
