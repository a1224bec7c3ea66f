// The board's obstacles: frozen overlays and ice blocks that break (once the
// level has really begun) and leave plain ground in the level's tile map,
// and what a crushed piece does to its four neighbours (ice blocks,
// creatures, taps).
#include "board/game_layer.h"
#include "model/game_map.h"
#include "model/tile_code.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/dispatcher.h"
#include "profile/user_data.h"
#include "shell/audio.h"

using namespace engine;

namespace {

constexpr const char* BROKEN_OVERLAY_FRAME = "star_ice2_broken.png";
constexpr float OVERLAY_BREAK_WAIT = 0.3f;
constexpr float OVERLAY_FALL_TIME = 0.3f;
constexpr Point2 OVERLAY_FALL{0, -50};
constexpr MEffect EFFECT_OVERLAY = 10;
constexpr MEffect EFFECT_ICE = 11;

// Codes of a square whose frozen overlay is still whole (with nothing
// frozen on top of it).
constexpr CoordType OVERLAY_PIECE_FIRST = 400;
constexpr CoordType OVERLAY_PIECE_LAST = 499;
bool isBreakableOverlay(CoordType v) {
    return v == tile::OVERLAY || (v >= OVERLAY_PIECE_FIRST && v <= OVERLAY_PIECE_LAST);
}

bool levelStarted() { return UserData::getInstance()->isLevelStarted(); }

}  // namespace

bool GameLayer::resetIceCoord(Coord c) {
    GameMap* map = GameMap::getInstance();
    if (!levelStarted() || !isBreakableOverlay(map->getTileMapValue(c.x, c.y))) return false;
    EventDispatcher::getInstance().dispatchCustomEvent("event_ice_crush", this);
    auto it = _overlays.find(coordKey(c));
    if (it != _overlays.end()) {
        RefPtr<Sprite> overlay = it->second;
        _overlays.erase(it);
        overlay->setSpriteFrame(BROKEN_OVERLAY_FRAME);
        overlay->runAction(Sequence::create(
            DelayTime::create(OVERLAY_BREAK_WAIT),
            Spawn::create(FadeOut::create(OVERLAY_FALL_TIME), MoveBy::create(OVERLAY_FALL_TIME, OVERLAY_FALL)),
            RemoveSelf::create()));
        playEffect(EFFECT_OVERLAY);
    }
    ++_scoreOverlays;
    map->setTileMapValue(c.x, c.y, tile::PLAIN);
    return true;
}

bool GameLayer::resetSnowCoord(Coord c) {
    if (!levelStarted()) return false;
    GameMap* map = GameMap::getInstance();
    CoordType v = map->getTileMapValue(c.x, c.y);
    // Ice frozen onto an overlay leaves the overlay for a later crush.
    if (v == tile::ICE) map->setTileMapValue(c.x, c.y, tile::PLAIN);
    else if (v == tile::OVERLAY_ICE) map->setTileMapValue(c.x, c.y, tile::OVERLAY);
    else return false;
    ++_scoreIce;
    playEffect(EFFECT_ICE);
    return true;
}

int GameLayer::checkAroundSnow(Cell* cell) {
    if (!cell) return 0;
    RefPtr<Cell> keep(cell);
    GameMap* map = GameMap::getInstance();
    int points = 0;
    for (Coord d : {Coord::LEFT, Coord::RIGHT, Coord::UP, Coord::DOWN}) {
        Coord c = cell->getCoord() + d;
        if (!board::isOnBoard(c)) continue;
        CoordType v = map->getTileMapValue(c.x, c.y);
        Cell* beside = getCell(c);
        if (v == tile::ICE || v == tile::OVERLAY_ICE) {
            // The ice block's crush leaves the overlay under it whole.
            if (beside) points += crushACell(beside, false);
        } else if (v == tile::TAP) {
            Tap* tap = getTap(c);
            if (!tap) continue;
            bool open = !tap->getTapState();
            _tapCount += open ? 1 : -1;
            updateTapNum();
            tap->setTapState(open);
        } else if (beside && (beside->getCellType() == TypeZombie || beside->getCellType() == TypeShark)) {
            points += crushACell(beside, false);
        }
    }
    return points;
}

void GameLayer::updateTapNum() {
    if (_hasTaps) EventDispatcher::getInstance().dispatchCustomEvent("event_update_tap", &_tapCount);
}
