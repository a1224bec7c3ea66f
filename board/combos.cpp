// A swap that has landed: a colour bomb with another piece, two colour
// bombs, two specials, or the lines the two moved pieces made; then the
// display points of the whole swap.
#include "board/game_layer.h"
#include "model/game_map.h"
#include "model/rules.h"
#include "engine/core/random.h"
#include "shell/audio.h"

using namespace engine;

namespace {

// A colour bomb and a plain piece, an area special, a stripe.
constexpr int BOMB_PLAIN_BONUS = 300;
constexpr int BOMB_AREA_BONUS = 2500;
constexpr int BOMB_STRIPE_BONUS = 2000;
// Scales only the points gathered piece by piece; the bonuses above are added after the
// multiplication.
constexpr float BOMB_MULTIPLIER = 2.5f;
// Each bubble of a colour bomb leaves this much later than the one before.
constexpr float BUBBLE_STAGGER = 0.05f;
constexpr MEffect EFFECT_BOMB_BUBBLES = 15;
constexpr MEffect EFFECT_BOMB = 9;

constexpr float TWO_BOMBS_MULTIPLIER = 5.0f;
constexpr int TWO_BOMBS_BONUS = 5000;
// Multiplied by the two-bomb multiplier before it reaches the boss, so the hit is 770 * 5 = 3850.
constexpr float TWO_BOMBS_BOSS_DAMAGE = 770;
constexpr MEffect EFFECT_TWO_BOMBS = 16;

constexpr float TWO_STRIPES_MULTIPLIER = 3.0f;
// Joins the points before the multiplier, unlike the flat bonuses: it is worth 500 * 3 = 1500 in
// the final score.
constexpr int TWO_STRIPES_EXTRA = 500;
constexpr float STRIPE_AREA_MULTIPLIER = 3.5f;
constexpr int STRIPE_AREA_BONUS = 1000;
constexpr float TWO_AREAS_MULTIPLIER = 4.0f;
constexpr int TWO_AREAS_BONUS = 1500;

bool isStripe(CrushType k) { return k == CrushRow || k == CrushColumn; }

// A copy whose size and order stay fixed if the list changes. It holds plain pointers, so the
// pieces must be kept alive elsewhere.
std::vector<Cell*> piecesOf(const RefVector<Cell>& list) { return {list.begin(), list.end()}; }

}  // namespace

// Picks one of four outcomes from the forms the two pieces had on landing. The chosen helper adds
// to `points` and may set the multiplier and the flat bonus, which are combined once at the end.
void GameLayer::resolveSwap(Cell* selected, Cell* neighbour) {
    if (!selected || !neighbour) return;
    // Holds both pieces for the whole call, as the helpers go on using them after crushing has
    // begun.
    RefPtr<Cell> keepS(selected), keepN(neighbour);
    _comboCount = 1;
    // Cleared before the branches, because a helper sets the bonus only when its combination earns
    // one.
    _flatBonus = 0;
    _crushedCount = 0;
    _crushDoneCount = 0;
    CellForm s = selected->getCellForm(), n = neighbour->getCellForm();
    bool key = s.type == TypeKey || n.type == TypeKey;
    int points = 0;
    // True when exactly one of the two is a colour bomb; a pair of bombs falls through to the next
    // test.
    if (rules::isColorBomb(s) != rules::isColorBomb(n)) {
        bool selectedIsBomb = rules::isColorBomb(s);
        swapWithColorBomb(selectedIsBomb ? selected : neighbour, selectedIsBomb ? neighbour : selected, points);
    } else if (rules::isColorBomb(s)) {
        swapTwoColorBombs(points);
    } else if (rules::isSpecial(s) && rules::isSpecial(n) && !key) {
        swapTwoSpecials(selected, neighbour, points);
    } else {
        crushSwapGroups(selected, neighbour, points);
    }
    // Starts as no square; only listed pieces already marked for deletion take part in placing the
    // score.
    Coord anchor(NO_SQUARE, NO_SQUARE);
    for (Cell* cell : _crushingList)
        if (cell->getToDelete()) leftTopCheck(anchor, cell->getCoord());
    // With 100 points, a bomb on a plain piece gives int(100 * 2.5) + 300 = 550.
    scoreAction(anchor, int(float(points) * _scoreMultiplier) + _flatBonus);
}

void GameLayer::swapWithColorBomb(Cell* bomb, Cell* other, int& points) {
    // Marked before the scan, so the loop's deletion test passes over the bomb itself.
    bomb->setToDelete(true);
    // Copied up front: the partner is on the board too and may be changed by the loop, while every
    // square must be judged by its first form.
    CellForm o = other->getCellForm();
    Point2 at = bomb->getPosition();
    bool bubbles = false;
    float stagger = 0;
    for (int x = 0; x < board::COLUMNS; ++x) {
        for (int y = 0; y < _effectiveRows; ++y) {
            Coord c(x, y);
            Cell* p = getCell(c);
            // A partner without a colour matches nothing: the loop then sets no flat bonus and
            // only the bomb is crushed.
            if (!p || o.color == ColorNone || p->getCellColor() != o.color || !p->isAlive() || p->isMoving() ||
                p->getToDelete())
                continue;
            // With a plain partner the bomb takes the plain pieces of its
            // colour and leaves that colour's specials standing.
            if (o.crushType == CrushNormal && p->getCrushType() != CrushNormal) continue;
            points += resetIceCoord(c) ? rules::DISPLAY_BOMB_OVERLAY : rules::DISPLAY_PIECE;
            switch (o.crushType) {
                case CrushNormal:
                    _flatBonus = BOMB_PLAIN_BONUS;
                    ++_crushedCount;
                    p->setToDelete(true);
                    _crushingList.pushBack(p);
                    // Pieces of the special kinds burst where they stand.
                    if (p->getCellType() == TypeNormal) p->attractByFlower(at);
                    else p->crush();
                    break;
                case CrushArea:
                    _flatBonus = BOMB_AREA_BONUS;
                    // The piece is neither marked nor listed here, unlike in the plain case.
                    // Bubbles leave at 0, 0.05, 0.10 seconds and so on, in scan order.
                    particleFlyToCellFromPos(at, p, CrushArea, stagger);
                    stagger += BUBBLE_STAGGER;
                    bubbles = true;
                    break;
                case CrushRow:
                case CrushColumn: {
                    _flatBonus = BOMB_STRIPE_BONUS;
                    // Drawn anew for each piece, whichever way the partner's own stripe runs.
                    CrushType stripe = Random::getInstance().randomInt(0, 1) ? CrushRow : CrushColumn;
                    particleFlyToCellFromPos(at, p, stripe, stagger);
                    stagger += BUBBLE_STAGGER;
                    bubbles = true;
                    break;
                }
                default: break;
            }
        }
    }
    if (bubbles) bomb->setAddQiPao(true);
    _crushingList.pushBack(bomb);
    resetIceCoord(bomb->getCoord());
    bomb->crush();
    // An area partner's 4.0 gives way to the bomb's own multiplier.
    _scoreMultiplier = BOMB_MULTIPLIER;
    // Counts the bomb itself: six plain pieces taken make seven.
    ++_crushedCount;
    playEffect(bubbles ? EFFECT_BOMB_BUBBLES : EFFECT_BOMB);
}

// Crushes every resting, living piece not yet marked, except keys. Nothing exempts the two bombs,
// so they are counted and scored like the rest.
void GameLayer::swapTwoColorBombs(int& points) {
    _scoreMultiplier = TWO_BOMBS_MULTIPLIER;
    _flatBonus = TWO_BOMBS_BONUS;
    for (int x = 0; x < board::COLUMNS; ++x) {
        for (int y = 0; y < _effectiveRows; ++y) {
            Coord c(x, y);
            Cell* p = getCell(c);
            if (!p || !p->isAlive() || p->isMoving() || p->getToDelete() || p->getCellType() == TypeKey) continue;
            // These payments add up: an ice piece earns the break points here and its square's
            // points below.
            if (p->getCellType() == TypeIce) {
                ++_scoreIce;
                points += rules::DISPLAY_BREAK;
            }
            if (resetSnowCoord(c)) points += rules::DISPLAY_BREAK;
            points += resetIceCoord(c) ? rules::DISPLAY_BOMB_OVERLAY : rules::DISPLAY_PIECE;
            ++_crushedCount;
            _crushingList.pushBack(p);
            p->setToDelete(true);
            p->crush();
        }
    }
    // Relies on the multiplier set at the top of this method.
    if (_gameMode == GameMap::ModeBoss) hurtBoss(int(TWO_BOMBS_BOSS_DAMAGE * _scoreMultiplier));
    playEffect(EFFECT_TWO_BOMBS);
}

void GameLayer::swapTwoSpecials(Cell* selected, Cell* neighbour, int& points) {
    // Read before the two lines below overwrite them; the choice of combination depends on these
    // copies.
    CrushType s = selected->getCrushType(), n = neighbour->getCrushType();
    // Their own crushes must set off nothing more than the combination.
    selected->setCrushType(CrushSwapped);
    neighbour->setCrushType(CrushSwapped);
    if (isStripe(s) && isStripe(n)) {
        _scoreMultiplier = TWO_STRIPES_MULTIPLIER;
        points += specialCellCrush(rules::PAIR_CROSS, neighbour) + TWO_STRIPES_EXTRA;
    } else if (isStripe(s) && n == CrushArea) {
        _scoreMultiplier = STRIPE_AREA_MULTIPLIER;
        _flatBonus = STRIPE_AREA_BONUS;
        // The stripe decides the direction and is the piece passed on, here the selected one; the
        // mirrored case below passes the neighbour.
        points += specialCellCrush(s == CrushColumn ? rules::PAIR_THREE_COLUMNS : rules::PAIR_THREE_ROWS, selected);
    } else if (s == CrushArea && isStripe(n)) {
        _scoreMultiplier = STRIPE_AREA_MULTIPLIER;
        _flatBonus = STRIPE_AREA_BONUS;
        points += specialCellCrush(n == CrushColumn ? rules::PAIR_THREE_COLUMNS : rules::PAIR_THREE_ROWS, neighbour);
    } else if (s == CrushArea && n == CrushArea) {
        _scoreMultiplier = TWO_AREAS_MULTIPLIER;
        _flatBonus = TWO_AREAS_BONUS;
        points += specialCellCrush(rules::PAIR_BIG_AREA, selected);
    }
}

void GameLayer::crushSwapGroups(Cell* selected, Cell* neighbour, int& points) {
    // Copied before any crushing, since the sizes are needed again for the boss's damage.
    std::vector<Cell*> a = piecesOf(_swapGroupA), b = piecesOf(_swapGroupB);
    // A's line formed on the selected square, which the neighbour now holds;
    // B's where the selected piece now stands.
    Point2 toA = board::squareCentre(neighbour->getCoord());
    Point2 toB = selected->getPosition();
    Coord anchor(NO_SQUARE, NO_SQUARE);
    bool besideBoss = false;
    points += crushPieces(a, a.size() >= rules::ATTRACTING_GROUP, toA, anchor, besideBoss, false);
    points += crushPieces(b, b.size() >= rules::ATTRACTING_GROUP, toB, anchor, besideBoss, false);
    // Once the flag is set, both groups count in full: lines of 3 and 4 pieces deal 7 times the
    // damage per piece.
    if (besideBoss) hurtBoss(rules::BOSS_DAMAGE_PER_PIECE * int(a.size() + b.size()));
}
