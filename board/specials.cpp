// What special pieces do when they are crushed: rows, columns, areas, colour
// bombs, the combinations of two swapped specials, every special at once at
// the end of a level, the bubbles a colour bomb sends, and their pictures.
#include <algorithm>

#include "board/game_layer.h"
#include "model/game_map.h"
#include "model/rules.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/ease.h"
#include "engine/core/random.h"
#include "shell/audio.h"

using namespace engine;

namespace {

// Seconds a shock wave waits after the crush beside it.
constexpr float WAVE_DELAY = 0.2f;
// hitByWave offsets: left, up, right, down.
constexpr int WAVE_LEFT = 0;
constexpr int WAVE_UP = 2;
constexpr int WAVE_RIGHT = 4;
constexpr int WAVE_DOWN = 6;

// The multipliers are floors applied with std::max, so a later line never lowers what an area has
// reached. A row at the floor of 1.5 does 70 * 1.5 = 105 boss damage, and 140 once an area has
// raised the multiplier to 2.
constexpr float LINE_MULTIPLIER = 1.5f;
constexpr float AREA_MULTIPLIER = 2.0f;
constexpr float LINE_BOSS_DAMAGE = 70;
// Boss damage of an area falls as more of the boss's squares are caught: (13 - 1) * 40 = 480 for
// one square, (13 - 4) * 40 = 360 for four.
constexpr int AREA_BOSS_SQUARES = 13;
constexpr int AREA_BOSS_DAMAGE = 40;
constexpr int BANDS_BOSS_PER_LINE = 50;
constexpr int BANDS_BOSS_BASE = 60;
constexpr float BANDS_BOSS_FACTOR = 3.5f;
constexpr int CROSS_BOSS_DAMAGE = 480;
constexpr int BIG_AREA_BOSS_DAMAGE = 520;
constexpr int BIG_AREA_BOSS_STEP = 40;

constexpr MEffect EFFECT_LINE = 6;
constexpr MEffect EFFECT_AREA = 7;
constexpr MEffect EFFECT_BIG_AREA = 8;
constexpr MEffect EFFECT_BANDS = 13;

// The end of a level sets off its specials this far apart.
constexpr float ALL_SPECIALS_STEP = 0.2f;

// The bubble a colour bomb sends to a piece.
constexpr const char* BUBBLE_FRAME = "qipao_blue.png";
constexpr float BUBBLE_Z = 99;
constexpr float BUBBLE_SCALE = 0.6f;
// The flight's start is staggered by an eighth of the delay: a delay of 2 holds the bubble for
// 0.25 seconds.
constexpr float BUBBLE_WAIT_PER_DELAY = 0.125f;
constexpr float BUBBLE_FLIGHT = 0.7f;
constexpr float BUBBLE_EASE = 3;
constexpr float BUBBLE_SQUASH = 0.1f;
constexpr float BUBBLE_FADE = 0.1f;

constexpr const char* LINE_STEM = "line_crush";
constexpr float LINE_FRAME_TIME = 0.05f;
constexpr float LINE_WAIT = 0.1f;
constexpr float ARROW_FADE_IN = 0.15f;
constexpr float ARROW_STRETCH = 0.25f;
constexpr float ARROW_START_SCALE = 0.01f;
constexpr float ARROW_END_SCALE = 2;
constexpr float BOOM_START_SCALE = 0.5f;
constexpr float BOOM_GROW = 0.5f;
constexpr float BOOM_EASE = 3;

}  // namespace

// Answers for the geometry alone and does not look at the game mode, so callers test for boss mode
// before they hurt anything. With the boss's anchor at y = 4, rows 4 and 3 give true.
bool GameLayer::bossOnLine(int line, bool horizontal) const {
    Coord boss = getBossCoord();
    int at = horizontal ? boss.y : boss.x;
    // The boss covers its anchor's row and the one below, its column and the
    // one to the left.
    return line == at || line == at - 1;
}

// Adds what the crush earns to points and tells the caller whether waves may pass this square.
// False comes back only for a piece still waiting for its bubble; empty squares, marked pieces and
// skipped pieces all answer true.
bool GameLayer::hitSquare(Coord c, float delay, CellColor color, bool skipMoving, int& points) {
    Cell* cell = getCell(c);
    if (!cell) return true;
    // Tested before the deletion mark, so that a piece promised to a bubble is reported as such
    // whatever its other state.
    if (cell->getDelayToDlt()) return false;
    if (cell->getToDelete()) return true;
    // A colour bomb caught in a blast is not crushed like other pieces: it goes off with the
    // colour of the piece that struck it. crushAllType marks it for deletion first, so the check
    // above keeps a second hit from setting it off again. Nothing is added to points here.
    if (cell->getCrushType() == CrushAll) {
        crushAllType(cell, color);
        return true;
    }
    // Keys are never crushed from here. Lines and the big area pass skipMoving and leave falling
    // or dying pieces alone; the single area passes false and hits them too.
    if (cell->getCellType() == TypeKey || (skipMoving && (!cell->isAlive() || cell->isMoving()))) return true;
    cell->setCrushDelay(delay);
    points += crushACell(cell);
    return true;
}

// Walks the line from index 0 to its end, not outward from the origin. The spreading look comes
// only from the delays, which are taken from each square's distance to the origin.
int GameLayer::crushLine(Coord origin, bool horizontal, CellColor color, bool waveBefore, bool waveAfter) {
    int points = 0;
    int from = horizontal ? origin.x : origin.y;
    // A row spans the full width, but a column stops at _effectiveRows, the same limit the other
    // board loops here use.
    int length = horizontal ? board::COLUMNS : _effectiveRows;
    Coord before = horizontal ? Coord::DOWN : Coord::LEFT;
    Coord after = horizontal ? Coord::UP : Coord::RIGHT;
    auto push = [this](Coord c, float delay, int index) {
        Cell* cell = getCell(c);
        // Ice is not pushed, nor is a piece already marked for deletion.
        if (cell && cell->getCellType() != TypeIce && !cell->getToDelete()) cell->hitByWave(delay + WAVE_DELAY, index);
    };
    for (int k = 0; k < length; ++k) {
        Coord c = horizontal ? Coord(k, origin.y) : Coord(origin.x, k);
        // The distance keeps its sign: from an origin at index 3, the squares 0 to 5 pass 3, 2, 1,
        // 0, -1 and -2.
        float delay = rules::lineDelay(from - k);
        // A piece that a flying bubble is coming for is left to it.
        if (!hitSquare(c, delay, color, true, points)) continue;
        // An empty square still sends its waves, because hitSquare answers true for it.
        if (waveBefore) push(c + before, delay, horizontal ? WAVE_DOWN : WAVE_LEFT);
        if (waveAfter) push(c + after, delay, horizontal ? WAVE_UP : WAVE_RIGHT);
    }
    return points;
}

// Sets off the row, column or area a crushed piece carries and returns the points of the pieces it
// took along. A plain piece, or a colour bomb, falls through to the default and gives 0.
int GameLayer::crushInTypeIfneed(Cell* cell) {
    if (!cell) return 0;
    // Holds a reference for the whole call, since the crushes below may drop the board's own hold
    // on the piece.
    RefPtr<Cell> keep(cell);
    Coord c = cell->getCoord();
    CellColor color = cell->getCellColor();
    bool bossMode = _gameMode == GameMap::ModeBoss;
    // A piece a colour bomb's bubble turned into a stripe sends no waves.
    bool waves = !cell->getIsConvertByFlower();
    int points = 0;
    switch (cell->getCrushType()) {
        case CrushRow:
            addRowOrColCrushEffects(c, true);
            points = crushLine(c, true, color, waves, waves);
            // Raised before the boss is hurt, so a row always strikes with at least 1.5. The
            // column case does it the other way round.
            _scoreMultiplier = std::max(_scoreMultiplier, LINE_MULTIPLIER);
            if (bossMode && bossOnLine(c.y, true)) hurtBoss(int(LINE_BOSS_DAMAGE * _scoreMultiplier));
            playEffect(EFFECT_LINE);
            break;
        case CrushColumn:
            addRowOrColCrushEffects(c, false);
            points = crushLine(c, false, color, waves, waves);
            // The column hurts with the multiplier it found, then raises it.
            if (bossMode && bossOnLine(c.x, false)) hurtBoss(int(LINE_BOSS_DAMAGE * _scoreMultiplier));
            _scoreMultiplier = std::max(_scoreMultiplier, LINE_MULTIPLIER);
            playEffect(EFFECT_LINE);
            break;
        case CrushArea: {
            addTLEffects(c);
            std::vector<Coord> hit;
            for (const rules::Hit& h : rules::areaHits()) {
                // Every offset goes into the list, whether or not a piece was crushed there,
                // because the boss damage counts squares covered and not pieces taken.
                hit.push_back(c + h.offset);
                hitSquare(c + h.offset, h.delay, color, false, points);
            }
            int n = bossMode ? rules::bossSquaresHit(hit, getBossCoord()) : 0;
            if (n > 0) hurtBoss((AREA_BOSS_SQUARES - n) * AREA_BOSS_DAMAGE);
            _scoreMultiplier = std::max(_scoreMultiplier, AREA_MULTIPLIER);
            playEffect(EFFECT_AREA);
            break;
        }
        default: break;
    }
    return points;
}

// Crushes for two swapped specials, chosen by mode and centred on the given piece. Boss damage
// here is worked out without _scoreMultiplier, and an unknown mode does nothing and returns 0.
int GameLayer::specialCellCrush(int mode, Cell* cell) {
    if (!cell) return 0;
    RefPtr<Cell> keep(cell);
    Coord c = cell->getCoord();
    CellColor color = cell->getCellColor();
    bool bossMode = _gameMode == GameMap::ModeBoss;
    int points = 0;
    switch (mode) {
        case rules::PAIR_THREE_ROWS:
        case rules::PAIR_THREE_COLUMNS: {
            // Three rows or three columns around the piece; only the outer
            // two push their neighbours away.
            bool horizontal = mode == rules::PAIR_THREE_ROWS;
            int centre = horizontal ? c.y : c.x;
            int limit = horizontal ? _effectiveRows : board::COLUMNS;
            int onBoss = 0;
            for (int d = -1; d <= 1; ++d) {
                int line = centre + d;
                if (bossOnLine(line, horizontal)) ++onBoss;
                // At the edge the missing line takes its wave with it: around row 0, only rows 0
                // and 1 are crushed, and no wave goes downward.
                if (line < 0 || line >= limit) continue;
                Coord origin = horizontal ? Coord(c.x, line) : Coord(line, c.y);
                addRowOrColCrushEffects(origin, horizontal);
                points += crushLine(origin, horizontal, color, d == -1, d == 1);
            }
            // The bands hurt the boss wherever it stands.
            if (bossMode) hurtBoss(int(float(BANDS_BOSS_PER_LINE * onBoss + BANDS_BOSS_BASE) * BANDS_BOSS_FACTOR));
            playEffect(EFFECT_BANDS);
            break;
        }
        case rules::PAIR_CROSS:
            addRowOrColCrushEffects(c, true);
            points += crushLine(c, true, color, true, true);
            addRowOrColCrushEffects(c, false);
            points += crushLine(c, false, color, true, true);
            // One flat amount, even when both the row and the column cross the boss.
            if (bossMode && (bossOnLine(c.y, true) || bossOnLine(c.x, false))) hurtBoss(CROSS_BOSS_DAMAGE);
            playEffect(EFFECT_LINE);
            break;
        case rules::PAIR_BIG_AREA: {
            std::vector<Coord> hit;
            for (const rules::Hit& h : rules::bigAreaHits()) {
                hit.push_back(c + h.offset);
                hitSquare(c + h.offset, h.delay, color, true, points);
            }
            int n = bossMode ? rules::bossSquaresHit(hit, getBossCoord()) : 0;
            // Each further square caught takes 40 off: one square does 480, four do 360.
            if (n > 0) hurtBoss(BIG_AREA_BOSS_DAMAGE - BIG_AREA_BOSS_STEP * n);
            playEffect(EFFECT_BIG_AREA);
            break;
        }
        default: break;
    }
    return points;
}

// --- colour bombs --------------------------------------------------------------------

void GameLayer::crushAllType(Cell* bomb, CellColor color) {
    if (!bomb) return;
    RefPtr<Cell> keep(bomb);
    // Marked before the scan, so that the loop below and any later hitSquare pass over the bomb.
    bomb->setToDelete(true);
    Point2 to = bomb->getPosition();
    for (int x = 0; x < board::COLUMNS; ++x) {
        for (int y = 0; y < _effectiveRows; ++y) {
            Cell* cell = getCell({x, y});
            // Only plain, resting pieces of the colour are drawn in; specials of that colour stay
            // on the board. With ColorNone nothing matches and the bomb goes alone.
            if (!cell || color == ColorNone || cell->getCellColor() != color || !cell->isAlive() || cell->isMoving() ||
                cell->getToDelete() || cell->getCrushType() != CrushNormal)
                continue;
            // One count for each attracted piece, matched later by the report that piece makes.
            ++_crushedCount;
            cell->setToDelete(true);
            resetIceCoord({x, y});
            _crushingList.pushBack(cell);
            cell->attractByFlower(to);
        }
    }
    _crushingList.pushBack(bomb);
    resetIceCoord(bomb->getCoord());
    // The bomb's own report belongs to the wave too, or the wave would end
    // one report early, before the last attracted piece has left its square.
    if (bomb->isAlive()) ++_crushedCount;
    bomb->crush();
}

void GameLayer::crushAllType(Cell* bomb) {
    // A bomb that is currently selected is left alone.
    if (!bomb || bomb->isSeletcted()) return;
    int colours = GameMap::getInstance()->getNumberOfColours();
    crushAllType(bomb, CellColor(Random::getInstance().randomInt(ColorYellow, colours)));
}

void GameLayer::crushAllSpecial() {
    // Both counters start afresh before anything is set off, because the loop below adds to them
    // as it goes.
    _crushDoneCount = 0;
    _crushedCount = 0;
    float wait = 0;
    for (int x = 0; x < board::COLUMNS; ++x) {
        for (int y = 0; y < _effectiveRows; ++y) {
            Cell* cell = getCell({x, y});
            // A bomb met earlier in the scan may have marked this piece already.
            if (!cell || cell->getToDelete()) continue;
            CrushType k = cell->getCrushType();
            if (k == CrushAll) {
                crushAllType(cell);
            } else if (k == CrushRow || k == CrushColumn || k == CrushArea) {
                // The wait grows over the whole board, so the third line or area special goes off
                // after 0.6 seconds. Colour bombs go off at once and do not lengthen it.
                wait += ALL_SPECIALS_STEP;
                // Counted now, so that the wave waits for the crushes still
                // to come; the crush counts itself when it comes.
                ++_crushedCount;
                RefPtr<Cell> keep(cell);
                runAction(Sequence::create(DelayTime::create(wait), CallFunc::create([this, keep] {
                                               --_crushedCount;
                                               crushAcellDelay(keep.get());
                                           })));
            }
        }
    }
}

// --- bubbles -----------------------------------------------------------------------------

void GameLayer::particleFlyToCellFromPos(Point2 from, Cell* cell, CrushType crushType, float delay) {
    if (!cell) return;
    // From here on hitSquare refuses the piece, so a line passing over it neither crushes it nor
    // sends waves from its square.
    cell->setDelayToDlt(true);
    // The wave waits for the crush this bubble brings.
    ++_crushedCount;
    Sprite* bubble = Sprite::createWithSpriteFrameName(BUBBLE_FRAME);
    bubble->setPosition(from);
    bubble->setGlobalZOrder(BUBBLE_Z);
    bubble->setScale(BUBBLE_SCALE);
    _effectNode->addChild(bubble);
    // The callback runs long after this method returns, so it needs its own reference to the
    // piece.
    RefPtr<Cell> keep(cell);
    auto squash = [](float sx, float sy) { return EaseIn::create(ScaleTo::create(BUBBLE_SQUASH, sx, sy), BUBBLE_EASE); };
    // The piece is converted once the flight and three squashes are over: for a delay of 2, after
    // 0.25 + 0.7 + 0.3 = 1.25 seconds. convertCrushTypeAndCrush then waits the full 2 seconds
    // more. The flight's target is read now, and the bubble does not follow a piece that moves.
    bubble->runAction(Sequence::create(
        DelayTime::create(delay * BUBBLE_WAIT_PER_DELAY),
        EaseIn::create(MoveTo::create(BUBBLE_FLIGHT, cell->getPosition()), BUBBLE_EASE), squash(0.7f, 0.5f),
        squash(0.5f, 0.7f), squash(0.8f, 0.8f),
        CallFunc::create([this, keep, crushType, delay] { convertCrushTypeAndCrush(keep.get(), crushType, delay); }),
        Animate::create(Animation::createFromFrameStem(LINE_STEM, LINE_FRAME_TIME)), FadeOut::create(BUBBLE_FADE),
        RemoveSelf::create()));
}

void GameLayer::convertCrushTypeAndCrush(Cell* cell, CrushType crushType, float delay) {
    if (!cell) return;
    // Must be set before the crush, as crushInTypeIfneed reads it to decide whether the stripe
    // sends waves.
    cell->setIsConvertByFlower(true);
    cell->setCrushType(crushType);
    RefPtr<Cell> keep(cell);
    // The bubble counted this crush ahead; the crush counts itself.
    auto crushNow = [this, keep] {
        --_crushedCount;
        crushACell(keep.get());
    };
    if (delay <= 0) {
        crushNow();
        return;
    }
    // Run on the board and not on the bubble, which removes itself after its own frames and fade
    // and would take the waiting crush with it.
    runAction(Sequence::create(DelayTime::create(delay), CallFunc::create(crushNow)));
}

// --- pictures ------------------------------------------------------------------------------

void GameLayer::addRowOrColCrushEffects(Coord c, bool horizontal) {
    Point2 centre = board::squareCentre(c);
    float turn = horizontal ? 0 : 90;
    for (float side : {-1.0f, 1.0f}) {
        Sprite* arrow = Sprite::createWithSpriteFrameName("line_crush_arrow.png");
        // Each arrow grows outward from the centre to its own side.
        arrow->setAnchorPoint({side < 0 ? 1.0f : 0.0f, 0.5f});
        arrow->setFlippedX(side < 0);
        // The two arrows start one unit either side of the centre, along the line being crushed.
        Point2 offset = horizontal ? Point2(side, 0) : Point2(0, side);
        arrow->setPosition(centre + offset);
        arrow->setRotation(turn);
        arrow->setOpacity(0);
        arrow->setScaleX(ARROW_START_SCALE);
        Sprite* glow = Sprite::createWithSpriteFrameName("line_crush_arrow_bg.png");
        glow->setAnchorPoint(Point2::ZERO);
        arrow->addChild(glow);
        _effectNodeTop->addChild(arrow);
        // The arrow fades in while only a hundredth of its width, then stretches along its length
        // alone. It is gone after 0.1 + 0.15 + 0.25 = 0.5 seconds.
        arrow->runAction(Sequence::create(DelayTime::create(LINE_WAIT), FadeIn::create(ARROW_FADE_IN),
                                          ScaleTo::create(ARROW_STRETCH, ARROW_END_SCALE, 1), RemoveSelf::create()));
    }
    Sprite* flash = Sprite::createWithSpriteFrameName("line_crush_0.png");
    flash->setPosition(centre);
    flash->setRotation(turn);
    _effectNodeTop->addChild(flash);
    // The first frame stands still for the same 0.1 seconds the arrows wait, so both start
    // together.
    flash->runAction(Sequence::create(DelayTime::create(LINE_WAIT),
                                      Animate::create(Animation::createFromFrameStem(LINE_STEM, LINE_FRAME_TIME)),
                                      RemoveSelf::create()));
}

void GameLayer::addTLEffects(Coord c) {
    Sprite* boom = Sprite::createWithSpriteFrameName("cell_crush_boom.png");
    boom->setPosition(board::squareCentre(c));
    boom->setScale(BOOM_START_SCALE);
    _effectNodeTop->addChild(boom);
    // Grows from half to full size in half a second and is then removed without a fade.
    boom->runAction(Sequence::create(EaseIn::create(ScaleTo::create(BOOM_GROW, 1), BOOM_EASE), RemoveSelf::create()));
}
