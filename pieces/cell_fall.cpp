// Falling: the piece answers where it can go, moves its own map entry and
// queues each step, so that its successive steps play in order while the
// board already computes the next ones.
#include "model/game_map.h"
#include "model/refill.h"
#include "model/tile_code.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/ease.h"
#include "pieces/cell.h"

using namespace engine;

namespace {
constexpr float BOUNCE_STEP = 0.08f;
constexpr float BOUNCE_REST = 0.1f;
}  // namespace

// More than a question: it also records the target, distance and portal squares of the step, which
// moveDown and moveSelf then use. Call it right before moveDown, and trust those fields only after
// it returned true, since a refusal may leave some of them changed.
bool Cell::moveDownEnable() {
    fallDistance = 1;
    throughPortal = false;
    Coord below = coord + Coord::DOWN;
    if (below.y < 0 || cellAt(below) || !checkMoveToCoord(tileAt(below))) return false;
    fallTarget = below;
    CoordType t = tileAt(below);
    if (t == tile::GAP) {
        // A gap is passed over, not entered. From row 5 with the gap in row 4 the target is row 3,
        // and the distance of 2 doubles the travel time.
        Coord further = below + Coord::DOWN;
        if (cellAt(further) || !checkMoveToCoord(tileAt(further))) return false;
        fallTarget = further;
        fallDistance = 2;
        return true;
    }
    if (tile::isPortalEntrance(t)) {
        // The exit's code is the entrance's code plus one. The piece does not rest on the exit
        // either: its target is the square below it, and that one has to be free.
        Coord exit(GameMap::getInstance()->getCoordByValue(t + 1));
        Coord out = exit + Coord::DOWN;
        if (cellAt(out) || !checkMoveToCoord(tileAt(out))) return false;
        fallTarget = out;
        portalEntry = below;
        portalExit = exit;
        throughPortal = true;
        return true;
    }
    // A portal exit is entered only through its entrance.
    return !tile::isPortal(t);
}

// Plays the step that moveDownEnable has prepared. The map entry moves at once while the animation
// is only queued, so the result tells whether another moveDown may follow before this one has been
// seen. The new check must come last because it overwrites the target moveSelf reads.
bool Cell::moveDown() {
    moveCoord(fallTarget);
    moveSelf();
    return moveDownEnable();
}

void Cell::moveLeftOrRightBottom(MDirection dir) {
    fallDistance = 1;
    // Without this reset a portal left over from an earlier check would be played instead of the
    // diagonal step.
    throughPortal = false;
    fallTarget = coord + (dir == DirRight ? Coord::RIGHT_DOWN : Coord::LEFT_DOWN);
    moveCoord(fallTarget);
    moveSelf();
}

void Cell::moveSelf() {
    // A new step cuts a landing short. Its parts run on the piece and on the sprite, so both are
    // stopped, and the squashed sprite is put back to its normal scale and place.
    if (!fallQueue.empty() && fallQueue.front().landing) {
        stopAllActionsByTag(TAG_LANDING);
        sprite->stopAllActionsByTag(TAG_LANDING);
        sprite->setScale(1);
        sprite->setPosition(Vec2::ZERO);
        // The stopped landing will never call actContinue, so its entry is removed by hand.
        fallQueue.pop_front();
        // Whatever waited behind the landing goes on.
        startFallHead();
    }
    RefPtr<Cell> keep(this);
    auto next = CallFunc::create([keep] { keep->actContinue(); });
    if (throughPortal) {
        queueMovement(Sequence::create(MoveTo::create(FALL_STEP_TIME, boardPosition(portalEntry)),
                                       Place::create(boardPosition(portalExit)),
                                       MoveTo::create(FALL_STEP_TIME, boardPosition(fallTarget)), next));
    } else {
        // Time grows with the distance, so a fall across a gap keeps the speed of a single step.
        queueMovement(Sequence::create(MoveTo::create(FALL_STEP_TIME * float(fallDistance), boardPosition(fallTarget)),
                                       next));
    }
}

void Cell::queueMovement(FiniteTimeAction* movement, bool landing) {
    if (landing) movement->setTag(TAG_LANDING);
    fallQueue.push_back({movement, landing, false});
    // A size of one means the queue was empty and nothing runs. Otherwise the movement waits until
    // actContinue reaches it.
    if (fallQueue.size() == 1) startFallHead();
}

void Cell::startFallHead() {
    // The started flag keeps the head from being run twice when several callers ask for it.
    if (fallQueue.empty() || fallQueue.front().started) return;
    fallQueue.front().started = true;
    runAction(fallQueue.front().action.get());
}

// Each queued movement must end in this call, or the queue stands still behind it. Once the queue
// is empty the piece is set exactly on its square.
void Cell::actContinue() {
    if (!fallQueue.empty()) fallQueue.pop_front();
    if (fallQueue.empty()) setPosition(boardPosition(coord));
    else startFallHead();
}

void Cell::actDone() {
    if (!pendingFall) return;
    RefPtr<Cell> keep(this);
    // The landing takes its turn in the queue, so landingStep runs after the steps queued before
    // it.
    queueMovement(Sequence::create(DelayTime::create(0), CallFunc::create([keep] { keep->landingStep(); })), true);
}

void Cell::landingStep() {
    if (fallQueue.size() != 1) {
        // More movements wait: no bounce, the piece is still on its way.
        actContinue();
        return;
    }
    // The flags are cleared before the bounce, so the piece counts as settled while it still
    // plays. The landing entry stays at the head until the bounce ends after 3 * 0.08 + 0.1 = 0.34
    // seconds, which lets moveSelf find and cancel it.
    pendingFall = false;
    moving = false;
    autoCreating = false;
    RefPtr<Cell> keep(this);
    auto squash = [](Vec2 scale, Vec2 offset) {
        return EaseOut::create(Spawn::create(ScaleTo::create(BOUNCE_STEP, scale.x, scale.y),
                                             MoveTo::create(BOUNCE_STEP, offset)),
                               1);
    };
    Action* bounce = Sequence::create(squash({1.2f, 0.8f}, {0, -6}), squash({0.9f, 1.1f}, {0, 3}),
                                      squash({1, 1}, {0, 0}), DelayTime::create(BOUNCE_REST),
                                      CallFunc::create([keep] { keep->actContinue(); }));
    bounce->setTag(TAG_LANDING);
    sprite->runAction(bounce);
}

// Expects coord to be set already and the node to stand where the new piece enters; it slides from
// there to its square. autoCreating lasts until the landing, while moving ends with this first
// step.
void Cell::setAutoCreateState() {
    autoCreated = true;
    autoCreating = true;
    moving = true;
    pendingFall = true;
    RefPtr<Cell> keep(this);
    queueMovement(Sequence::create(EaseIn::create(MoveTo::create(FALL_STEP_TIME, boardPosition(coord)), 1),
                                   CallFunc::create([keep] { keep->moving = false; }),
                                   CallFunc::create([keep] { keep->actContinue(); })));
}

void Cell::setMovingCheckTime() {
    // With a limit of 10, nine calls only count and the tenth clears moving and sets the piece on
    // its square.
    if (movingChecks == MOVING_CHECK_LIMIT - 1) {
        movingChecks = 0;
        moving = false;
        setPosition(boardPosition(coord));
    } else {
        ++movingChecks;
    }
}

bool Cell::checkRightOrLeftBottom() {
    auto freeBelow = [this](Coord offset) {
        CoordType t = getMapValueAtCoord(offset);
        // The tile is looked up by offset but the piece by absolute coordinate. The comparison
        // with GAP shuts out the gap and every code above it, so diagonal steps never use what
        // moveDownEnable handles for straight falls.
        return checkMoveToCoord(t) && t < tile::GAP && t != tile::LOCK && !cellAt(coord + offset);
    };
    rightBottomFree = freeBelow(Coord::RIGHT_DOWN);
    leftBottomFree = freeBelow(Coord::LEFT_DOWN);
    return rightBottomFree || leftBottomFree;
}

bool Cell::checkRightAndLeftWall() {
    auto open = [this](Coord offset) {
        CoordType t = getMapValueAtCoord(offset);
        Cell* there = cellAt(coord + offset);
        // A movable neighbour does not count as a wall, since it may still leave the square.
        return checkMoveToCoord(t) && t != tile::LOCK && (!there || there->movable);
    };
    if (open(Coord::RIGHT)) {
        rightWall = false;
    } else {
        // Of two pieces facing each other across a blocked square, only the
        // younger one (or the left one, at equal age) sees a wall here.
        Cell* beyond = cellAt(coord + Coord::RIGHT + Coord::RIGHT);
        rightWall = !beyond || !beyond->movable || beyond->age <= age;
    }
    leftWall = !open(Coord::LEFT);
    return rightWall || leftWall;
}

// Returns true when the column above c is blocked. c itself is not examined, and the nearest piece
// decides without a look at what lies above it. For a piece in row 5 of 9 at most four squares are
// tried; finding nothing counts as open.
bool Cell::checkUpCell(Coord c) {
    for (int step = 0; step < boardRows - coord.y; ++step) {
        c = c + Coord::UP;
        if (Cell* above = cellAt(c)) return !above->movable;
        CoordType t = tileAt(c);
        if (!checkMoveToCoord(t)) return true;
        // New pieces come in here: the column is open up to it.
        if (refill::feedsSquareBelow(t)) return false;
    }
    return false;
}
