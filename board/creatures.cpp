// The creatures between the player's moves: the creature turn (bomb pieces
// sink and go off at the bottom, balloons rise, zombies bite, sharks eat)
// and the wait for its acts, the grey phase a shark's third meal starts,
// balloons coming back, and the bomb mode's bombers.
#include "board/game_layer.h"
#include "model/game_map.h"
#include "engine/core/actions_interval.h"
#include "engine/core/dispatcher.h"
#include "engine/core/ease.h"
#include "engine/core/event.h"
#include "engine/core/random.h"
#include "pieces/bomber.h"
#include "pieces/effects.h"

using engine::EventCustom;

namespace {

// A bomb piece this low goes off at the creature turn instead of sinking.
// Row 1 in the level's design, whose row 0 is the bombs' lock squares; a
// bomb piece that fell into row 0 of a board without them goes off too.
constexpr int BOMB_GOES_OFF_ROW = 1;
// The blast of a bomb piece going off, where it drops: the square below.
constexpr const char* BOMB_BLAST = "star/wuxiao_baozha_lizi_1.plist";
constexpr int GREY_MOVES = 3;
// With fewer moves left than this a bomb level calls its second bomber.
constexpr int SECOND_BOMBER_STEPS = 11;

// A plain piece turned into a bomb piece or a balloon swells once, so that
// the change is seen where it happens.
constexpr float TURN_SWELL = 1.3f;
constexpr float TURN_SWELL_TIME = 0.15f;

void turnInto(Cell* cell, CellType type) {
    cell->transformCellType(type);
    cell->getSprite()->setScale(TURN_SWELL);
    cell->getSprite()->runAction(engine::EaseOut::create(engine::ScaleTo::create(TURN_SWELL_TIME, 1), 2));
}

// A piece that a bomber or a coming-back balloon may turn into its own kind.
bool isPlainPiece(const Cell* cell) {
    return cell && cell->isAlive() && !cell->getToDelete() && cell->getCellType() == TypeNormal &&
           cell->getCellColor() != ColorNone &&
           (cell->getCrushType() == CrushNormal || cell->getCrushType() == CrushSwapped);
}

}  // namespace

// --- the creature turn ---------------------------------------------------------------

bool GameLayer::checkBottle() {
    // The pieces are taken in scan order first, so that one moved on by an
    // act (a balloon rising into a row not scanned yet) acts once.
    struct Actor {
        engine::RefPtr<Cell> cell;
        int row;
    };
    std::vector<Actor> actors;
    for (int y = 0; y < _effectiveRows; ++y) {
        for (int x = 0; x < board::COLUMNS; ++x) {
            Cell* cell = getCell({x, y});
            if (!cell || !cell->isAlive() || cell->getToDelete()) continue;
            CellType type = cell->getCellType();
            if (type == TypeBomb || type == TypeBalloon || type == TypeZombie || type == TypeShark)
                actors.push_back({cell, y});
        }
    }
    if (actors.empty()) return false;

    // Acts may end at once, inside this scan; the turn's end is judged after it.
    _creatureScan = true;
    int crushes = 0;
    for (Actor& actor : actors) {
        Cell* cell = actor.cell.get();
        if (!cell->isAlive() || cell->getToDelete()) continue;
        switch (cell->getCellType()) {
            case TypeBomb:
                if (actor.row <= BOMB_GOES_OFF_ROW) {
                    ++_crushedCount;
                    ++_bombPiecesCollected;
                    ++crushes;
                    cell->crush();
                    addSelfRemovingParticles(_boardNode, BOMB_BLAST,
                                             board::squareCentre(cell->getCoord() + Coord::DOWN));
                } else {
                    ++_autoMovesStarted;
                    if (!cell->bottleAct()) --_autoMovesStarted;
                }
                break;
            case TypeBalloon:
                ++_autoMovesStarted;
                if (!cell->balloonAct()) --_autoMovesStarted;
                break;
            case TypeZombie:
                ++_autoMovesStarted;
                if (!cell->zombieAct()) --_autoMovesStarted;
                break;
            case TypeShark:
                if (cell->sharkAct()) {
                    ++_crushedCount;
                    ++crushes;
                }
                break;
            default: break;
        }
    }
    _creatureScan = false;
    if (_autoMovesDone >= _autoMovesStarted) _autoMovesStarted = _autoMovesDone = 0;
    bool waiting = _autoMovesStarted > 0 || crushes > 0;
    // Nothing may be swapped under a creature's act: the touch comes back
    // with the settle check that ends the turn.
    if (waiting) setTouchEnable(false);
    return waiting;
}

bool GameLayer::isCreatureTurnPending() const { return _autoMovesStarted > _autoMovesDone; }

void GameLayer::onEventAutoMoveCellDone(EventCustom*) {
    ++_autoMovesDone;
    if (_creatureScan || _autoMovesDone < _autoMovesStarted) return;
    _autoMovesStarted = _autoMovesDone = 0;
    // A wave of the same turn (a bomb going off, a shark's meal) still to
    // fall ends in a settle check of its own.
    if (isFalling() || isSettling()) return;
    checkCrushAndHint();
}

// --- the grey phase ------------------------------------------------------------------

void GameLayer::endGreyPhase() {
    if (!_greyFlag) return;
    _greyFlag = false;
    engine::EventDispatcher::getInstance().dispatchCustomEvent("event_cell_grey_to_normal", this);
}

void GameLayer::onEventToGrey(EventCustom*) {
    if (_greyFlag) return;
    _greyFlag = true;
    _greyCountdown = GREY_MOVES;
}

// --- balloons coming back ------------------------------------------------------------

int GameLayer::getNoTempCol() {
    auto holdsPlainPiece = [this](int x) {
        for (int y = 0; y < _effectiveRows; ++y)
            if (isPlainPiece(getCell({x, y}))) return true;
        return false;
    };
    bool any = false;
    for (int x = 0; x < board::COLUMNS && !any; ++x) any = holdsPlainPiece(x);
    if (!any) return NO_SQUARE;
    engine::Random& random = engine::Random::getInstance();
    for (;;) {
        int x = random.randomInt(0, board::COLUMNS - 1);
        if (holdsPlainPiece(x)) return x;
    }
}

void GameLayer::addBalloon() {
    if (_balloonCount <= 0) return;
    int x = getNoTempCol();
    if (x == NO_SQUARE) return;
    for (int y = 0; y < _effectiveRows; ++y) {
        Cell* cell = getCell({x, y});
        if (!isPlainPiece(cell)) continue;
        turnInto(cell, TypeBalloon);
        --_balloonCount;
        return;
    }
}

// --- the bomb mode's bombers --------------------------------------------------------

void GameLayer::createBomber() {
    Bomber* bomber = Bomber::create();
    if (!bomber) return;
    _bombers.pushBack(bomber);
    addChild(bomber);
}

void GameLayer::addBottle() {
    // Once for each resolved move (and once at the start): the settle check
    // that ends a creature turn comes here again for the same move.
    if (_stepsLeft == _stepsAtLastBomber) return;
    _stepsAtLastBomber = _stepsLeft;
    if (_bombers.empty()) return;
    auto* first = static_cast<Bomber*>(_bombers.at(0));
    int avoid = static_cast<Bomber*>(_bombers.at(_bombers.size() == 1 ? 0 : 1))->getColumn();
    int top = _effectiveRows - 1;
    for (engine::Node* node : _bombers) {
        auto* bomber = static_cast<Bomber*>(node);
        int column = bomber->getColumn();
        // A bomber in mid-jump, or over an empty square, drops nothing.
        Cell* cell = column == Bomber::NO_COLUMN ? nullptr : getCell({column, top});
        if (!cell) continue;
        if (isPlainPiece(cell)) turnInto(cell, TypeBomb);
        int chosen = bomber->nextPos(avoid);
        if (bomber == first) avoid = chosen;
    }
}

void GameLayer::addBomber() {
    if (_stepsLeft >= SECOND_BOMBER_STEPS || _bombers.size() != 1) return;
    createBomber();
}
