// The board's side of the boss: it builds the boss at set-up, tells the
// crushes where the boss stands and passes their damage on, and gives the
// boss its turn between the player's moves: a jump every few moves counted
// from the level's start, an attack and a reward after every other move.
#include "board/game_layer.h"
#include "model/game_map.h"
#include "model/tile_code.h"
#include "pieces/boss.h"

namespace {

constexpr const char* BOSS_MOVE_KEY = "boss_move";
// Seconds from the boss's turn to its jump.
constexpr float BOSS_MOVE_DELAY = 1.0f;
// The boss stands where its block's four squares meet: the anchor's centre
// half a square down and to the left.
constexpr Point2 BLOCK_MIDDLE{-board::SQUARE_SIZE / 2, -board::SQUARE_SIZE / 2};

bool isBossCode(CoordType v) { return v == tile::BOSS_ANCHOR || v == tile::BOSS_COVER; }

}  // namespace

void GameLayer::createBoss() {
    Boss* boss = Boss::create();
    if (!boss) return;
    boss->setPosition(board::squareCentre(_bossAnchor) + BLOCK_MIDDLE);
    boss->setAfterMoveCallback([this] { bossMoveDone(); });
    boss->setCrushCountCallback([this](int n) { callbackUpdateCrushCellNum(n); });
    boss->setBoardOrigin(board::ORIGIN);
    boss->setcoord(_bossAnchor);
    boss->setBoardCells(&_cells);
    boss->setLandingTest([this](Coord c) { return bossMayCover(c); });
    _boardNode->addChild(boss, Z_BOSS);
    _boss = boss;
}

bool GameLayer::checkBeSideBoss(Coord c) const {
    return _gameMode == GameMap::ModeBoss && _boss && _boss->checkBeSideBoss(c);
}

void GameLayer::hurtBoss(int damage) {
    if (_boss) _boss->hurt(damage);
}

Coord GameLayer::getBossCoord() const { return _boss ? _boss->getcoord() : _bossAnchor; }

// The level's shape is kept: a boss that left a gap, a tap or the Zac home
// would leave plain ground behind it there when it jumps on. Overlays and
// ice blocks stay where they are, and a key, a stone or a zac is never
// crushed by a landing (the key is collected at its exit, the stone's
// crush writes its square, the zac is caught only beside a crush).
bool GameLayer::bossMayCover(Coord c) const {
    if (!board::isOnBoard(c) || c.y >= _effectiveRows) return false;
    CoordType v = GameMap::getInstance()->getTileMapValue(c.x, c.y);
    if (isBossCode(v)) return true;
    CoordType role = tile::roleOf(v);
    if (!tile::isBoardSquare(v) || !tile::admitsPiece(role) || tile::hasFrozenOverlay(v) || role == tile::ICE ||
        role == tile::OVERLAY_ICE || inZacHome(c))
        return false;
    Cell* cell = getCell(c);
    return !cell || (cell->isAlive() && cell->getCellType() != TypeKey && cell->getCellType() != TypeStone);
}

bool GameLayer::bossTurn() {
    if (!_boss || _boss->getHp() <= 0) return false;
    if (_bossJumping) return true;
    int s = _stepsLeft;
    if (boss::jumpsAt(GameMap::getInstance()->getMoveLimit(), s, _boss->getMoveSpace()) && _lastBossStep != s) {
        _lastBossStep = s;
        _lastBossActStep = s;
        _bossJumping = true;
        scheduleOnce([this](float) { bossMove(); }, BOSS_MOVE_DELAY, BOSS_MOVE_KEY);
        return true;
    }
    // Settle checks of the same move (after a creature turn, a prop, a
    // reshuffle) find the boss has acted already.
    if (_lastBossActStep != s) {
        _lastBossActStep = s;
        _boss->popAttack();
        _boss->popReward();
    }
    return false;
}

void GameLayer::bossMove() {
    if (_boss) _boss->moveSelf();
}

void GameLayer::bossMoveDone() {
    _bossJumping = false;
    // The pieces the boss landed on are still being crushed or falling:
    // that wave's settle check goes on from here.
    if (isFalling() || isSettling()) return;
    // Otherwise a fall fills the squares the boss left (a landing on its own
    // squares or empty ones crushed nothing) and settles the board.
    _extraPassDone = false;
    fall();
}
