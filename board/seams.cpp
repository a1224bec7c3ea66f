// The one place for the stand-ins of what the board does not do yet: the
// boss, so that the board builds, sets up and settles meanwhile. Each block
// names the file that takes it over; whoever writes that file deletes the
// block here, and the last one deletes this file.
#include "board/game_layer.h"
#include "engine/core/dispatcher.h"
#include "engine/core/event.h"
#include "engine/core/log.h"
#include "pieces/cell.h"

using engine::EventCustom;

// --- obstacles.cpp ---------------------------------------------------------
// No boss yet: nothing is beside one.
bool GameLayer::checkBeSideBoss(Coord) const { return false; }
void GameLayer::hurtBoss(int) {}
Coord GameLayer::getBossCoord() const { return _bossAnchor; }
bool GameLayer::bossTurn() { return false; }

// --- the boss's set-up ------------------------------------------------------
void GameLayer::createBoss() { engine::log("GameLayer: boss mode has no boss yet"); }
