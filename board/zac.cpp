// The board's side of the Zac home: it builds the house at set-up, gives
// the house's squares to it, tells matching and touches where a zac stands,
// passes the hammer's hit on and waits for walking zacs before it rests.
#include "board/game_layer.h"
#include "model/game_map.h"
#include "model/tile_code.h"
#include "engine/core/log.h"
#include "pieces/zac.h"

namespace {

bool isZacHomeCode(CoordType v) {
    CoordType role = tile::roleOf(v);
    return role == tile::ZAC_HOME_PLUS || role == tile::ZAC_HOME_BLOCK;
}

// Code 98 builds the 2 by 2 house, 97 the plus, as the house's own table
// pairs them (its count of zacs and its picture offset follow the form).
Zac::zform formOfCode(CoordType v) {
    return tile::roleOf(v) == tile::ZAC_HOME_BLOCK ? Zac::FORM_BLOCK : Zac::FORM_PLUS;
}

}  // namespace

// A board has at most one Zac home: the first square with a home code, in
// the order set-up visits squares. Its other home squares take the house's
// code before anything is drawn or placed, so that they are drawn as board
// under the house, hold no piece and admit none, whatever the level gave
// them. Further home codes elsewhere stay empty squares.
void GameLayer::createZacHome() {
    GameMap* map = GameMap::getInstance();
    for (int x = 0; x < board::COLUMNS; ++x) {
        for (int y = 0; y < _effectiveRows; ++y) {
            CoordType v = map->getTileMapValue(x, y);
            if (!isZacHomeCode(v)) continue;
            Coord c(x, y);
            if (_zac) {
                if (!_zac->isHomeCell(c)) engine::log("GameLayer: a second Zac home at %d_%d is left out", x, y);
                continue;
            }
            Zac* house = Zac::create(formOfCode(v));
            if (!house) return;
            house->setCoord(c);
            house->setStandingTest([this](Coord at) { return zacCanStandOn(at); });
            _boardNode->addChild(house, Z_ZAC);
            _zac = house;
            for (Coord home : house->getHomeCells())
                if (home != c && board::isOnBoard(home) && home.y < _effectiveRows)
                    map->setTileMapValue(home.x, home.y, tile::roleOf(v));
        }
    }
}

// Zacs land and walk where a piece may stand and the player can see them:
// on the board's rows, on a square drawn as board that admits pieces.
bool GameLayer::zacCanStandOn(Coord c) const {
    if (!board::isOnBoard(c) || c.y >= _effectiveRows) return false;
    CoordType v = GameMap::getInstance()->getTileMapValue(c.x, c.y);
    return tile::isBoardSquare(v) && tile::admitsPiece(tile::roleOf(v));
}

bool GameLayer::inZacHome(Coord c) const { return _zac && _zac->inZacCell(c); }

bool GameLayer::isZacBusy() const { return _zac && _zac->hasWorkPending(); }

void GameLayer::hitZacByHammer(Coord c) {
    if (_zac) _zac->hitByHammer(c);
}
