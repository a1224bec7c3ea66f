// The creature turn's acts between the player's moves: bomb pieces sink and
// balloons rise by automatic swaps, zombies bite a neighbour and take its
// square, sharks eat a neighbour and take its square.
//
// What must hold: every act the board starts (an answer of true from
// bottleAct, balloonAct or zombieAct) ends with exactly one
// "event_auto_cell_done" from the acting piece, or the board's turn never
// ends. So a piece that finds nothing to do reports at once, a piece that
// waits for its neighbouring square waits a bounded time, and a bite whose
// victim was taken meanwhile (by a shark, a sinking bomb piece) ends in place.
#include <array>
#include <utility>

#include "model/game_map.h"
#include "model/tile_code.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/dispatcher.h"
#include "engine/core/ease.h"
#include "engine/core/random.h"
#include "pieces/cell.h"

using namespace engine;

namespace {

constexpr const char* STEP_WAIT_KEY = "auto_step_wait";
// A bomb piece or balloon waits at most this long for its neighbouring
// square to hold a piece at rest, then stays where it is: a square that the
// fall never fills (walled off, or an eaten piece's square under a blocked
// column) must not hold the board's turn for ever.
constexpr float AUTO_STEP_PATIENCE = 5.0f;
constexpr float BITE_LEAD_IN = 0.12f;
constexpr float BITE_REST = 0.24f;
constexpr float MEAL_LEAD_IN = 0.12f;
constexpr float MEAL_LUNGE = 0.12f;
constexpr float MEAL_REST = 0.24f;
constexpr int SHUFFLE_DRAWS = 20;
constexpr int MEALS_BEFORE_GREY = 3;

using Directions = std::array<MDirection, 4>;

// Left, right, up, down, shuffled by twenty coin tosses, each even draw
// exchanging two neighbouring entries.
Directions shuffledDirections() {
    Directions dirs{DirLeft, DirRight, DirUp, DirDown};
    Random& random = Random::getInstance();
    for (int i = 0; i < SHUFFLE_DRAWS; ++i)
        if (random.rand() % 2 == 0) std::swap(dirs[size_t(i % 4)], dirs[size_t((i + 1) % 4)]);
    return dirs;
}

// A square that can ever hold a piece at rest: on the board, within the
// level's rows, not closed and not a hole that pieces only pass through.
bool holdsPieces(Coord c) {
    GameMap* map = GameMap::getInstance();
    if (!board::isOnBoard(c) || c.y >= map->getEffectiveRows()) return false;
    CoordType v = map->getTileMapValue(c.x, c.y);
    return tile::admitsPiece(v) && !tile::isHole(v);
}

}  // namespace

// --- bomb pieces and balloons ------------------------------------------------------

bool Cell::bottleAct() {
    if (amazedMark) return false;
    startAutoStep(Coord::DOWN);
    return true;
}

bool Cell::balloonAct() {
    if (amazedMark) return false;
    startAutoStep(Coord::UP);
    return true;
}

void Cell::startAutoStep(Coord step) {
    autoReportOwed = true;
    autoStepWaited = 0;
    if (tryAutoStep(step)) return;
    schedule(
        [this, step](float dt) {
            autoStepWaited += dt;
            if (tryAutoStep(step)) unschedule(STEP_WAIT_KEY);
        },
        0, STEP_WAIT_KEY);
}

bool Cell::tryAutoStep(Coord step) {
    // The end of the level stops every act; nothing waits for it any more.
    if (amazedMark) {
        autoReportOwed = false;
        return true;
    }
    // A piece crushed while it waited still ends its act: the turn counts on it.
    if (!alive) return reportInPlace();
    bool patient = autoStepWaited < AUTO_STEP_PATIENCE;
    if (autoSwapping || moving) return patient ? false : reportInPlace();
    Coord target = coord + step;
    if (!holdsPieces(target)) return reportInPlace();
    Cell* next = cellAt(target);
    if (!next) return patient ? false : reportInPlace();
    if (!next->alive) return reportInPlace();
    if (next->autoSwapping || next->moving) return patient ? false : reportInPlace();
    bool sameKind = step == Coord::DOWN ? next->getIsBottle() : next->getIsBalloon();
    // One of its own kind is in the way: wait while it may still move on.
    if (sameKind) return next->autoReportOwed && patient ? false : reportInPlace();
    if (!next->movable) return reportInPlace();
    autoSwapCell(next);
    return true;
}

bool Cell::reportInPlace() {
    autoSwapOwn = true;
    autoSwapCellDone();
    return true;
}

// --- zombies -------------------------------------------------------------------------

bool Cell::zombieAct() {
    if (amazedMark || moving) return false;
    if (getSharkZombieCanNotMove() >= 1) {
        setSharkZombieCanNotMove(getSharkZombieCanNotMove() - 1);
        return false;
    }
    autoReportOwed = true;
    auto canBite = [this](MDirection dir) {
        Cell* c = cellAt(coord + directionOffset(dir));
        return c && c->type == TypeNormal && !c->bittenByZombie && c->alive && !c->pendingFall;
    };
    MDirection chosen = DirNone;
    for (MDirection dir : shuffledDirections()) {
        if (canBite(dir)) {
            chosen = dir;
            break;
        }
    }
    if (chosen == DirNone) {
        reportInPlace();
        return true;
    }
    Coord victimSquare = coord + directionOffset(chosen);
    RefPtr<Cell> self(this), victim(cellAt(victimSquare));
    if (chosen == DirRight) sprite->setFlippedX(true);
    EventDispatcher::getInstance().dispatchCustomEvent("event_cell_fall_start", this);
    setAnimation(TAG_EATING);
    runAction(Sequence::create(
        DelayTime::create(BITE_LEAD_IN), CallFunc::create([self, victim, victimSquare] {
            self->biteNow(victim.get(), victimSquare);
        }),
        DelayTime::create(BITE_REST), CallFunc::create([self] {
            self->endEatLook();
            EventDispatcher::getInstance().dispatchCustomEvent("event_cell_fall_done", self.get());
        })));
    return true;
}

void Cell::biteNow(Cell* victim, Coord victimSquare) {
    // The victim must still stand where it was chosen, beside the zombie,
    // unbitten and at rest, and the zombie itself at rest; otherwise the
    // bite missed (a shark ate the victim, a bomb piece swapped one of them
    // away) and the zombie stays.
    Coord gap(victimSquare.x - coord.x, victimSquare.y - coord.y);
    bool beside = gap.x * gap.x + gap.y * gap.y == 1;
    bool ready = alive && !autoSwapping && !moving && beside && cellAt(victimSquare) == victim && victim->alive &&
                 victim->type == TypeNormal && !victim->bittenByZombie && !victim->autoSwapping && !victim->moving;
    if (!ready) {
        reportInPlace();
        return;
    }
    victim->setBittenByZombie();
    EventDispatcher::getInstance().dispatchCustomEvent("event_zombie_bite", victim);
    autoSwapCell(victim);
}

void Cell::endEatLook() {
    sprite->stopAllActionsByTag(TAG_EATING);
    sprite->setFlippedX(false);
    sprite->setSpriteFrame(imagePath);
}

// --- sharks ----------------------------------------------------------------------------

bool Cell::sharkAct() {
    if (!sharkActive || moving) return false;
    if (getSharkZombieCanNotMove() >= 1) {
        setSharkZombieCanNotMove(getSharkZombieCanNotMove() - 1);
        return false;
    }
    // A bitten piece can be eaten too; the test is on moving, not on a
    // landing still owed, and a piece in an automatic swap is not there yet.
    auto canEat = [this](MDirection dir) {
        Cell* c = cellAt(coord + directionOffset(dir));
        return c && c->type == TypeNormal && c->alive && !c->moving && !c->autoSwapping;
    };
    MDirection chosen = DirNone;
    for (MDirection dir : shuffledDirections()) {
        if (canEat(dir)) {
            chosen = dir;
            break;
        }
    }
    if (chosen == DirNone) return false;

    // The meal is settled now, so that every other act of this turn sees
    // the victim gone and the shark on its square: the victim leaves the
    // map, the shark's entry moves there and its old square waits for the
    // fall. The pictures follow: the lunge, then the victim vanishes. While
    // it lunges the shark counts as moving automatically, so that no bomb
    // piece or balloon swaps with it.
    RefPtr<Cell> self(this), victim(cellAt(coord + directionOffset(chosen)));
    Coord from = coord;
    victim->setShakeAte(true);
    if (boardCells) boardCells->erase(coordKey(victim->coord));
    swapCoord(victim->coord);
    autoSwapping = true;

    if (chosen == DirRight) sprite->setFlippedX(true);
    setAnimation(TAG_EATING);
    setPosition(boardPosition(from));
    Coord d = directionOffset(chosen);
    Vec2 lunge(float(d.x) * board::SQUARE_SIZE, float(d.y) * board::SQUARE_SIZE);
    runAction(Sequence::create(DelayTime::create(MEAL_LEAD_IN), EaseIn::create(MoveBy::create(MEAL_LUNGE, lunge), 1),
                               CallFunc::create([self, victim] { self->eatNow(victim.get()); }),
                               DelayTime::create(MEAL_REST), CallFunc::create([self] {
                                   self->endEatLook();
                                   self->autoSwapping = false;
                                   self->setPosition(boardPosition(self->coord));
                               })));

    if (++sharkBites >= MEALS_BEFORE_GREY) {
        sharkBites = 0;
        EventDispatcher::getInstance().dispatchCustomEvent("event_cell_to_grey", this);
        sharkActive = false;
    }
    return true;
}

void Cell::eatNow(Cell* victim) {
    // Its crush hides it and reports it a moment later; the map entry is
    // already the shark's.
    if (victim) victim->crush();
}
