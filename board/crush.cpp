// Crushing pieces: one piece with its display points, the groups of a full
// check with their delays and attraction, and the scoring of the counters.
// The specials' effects are in specials.cpp, the swap combinations in
// combos.cpp.
#include <algorithm>

#include "board/game_layer.h"
#include "model/game_map.h"
#include "model/rules.h"
#include "engine/core/dispatcher.h"
#include "pieces/point_self.h"

using namespace engine;

namespace {

// Seconds between the crushes of a group's pieces.
constexpr float GROUP_STEP_DELAY = 0.08f;
// Cascade sounds stop rising here.
constexpr int COMBO_SOUND_LIMIT = 4;

}  // namespace

int GameLayer::crushACell(Cell* cell, bool breakOverlay, bool breakSnow, bool attract, Point2 target) {
    if (!cell || !cell->isAlive() || cell->getToDelete() || cell->getCellType() == TypeKey) return 0;
    RefPtr<Cell> keep(cell);
    if (cell == _selectedCell) _selectedCell = nullptr;
    ++_crushedCount;
    Coord c = cell->getCoord();
    bool snow = breakSnow && resetSnowCoord(c);
    bool overlay = breakOverlay && resetIceCoord(c);
    int points = (snow ? rules::DISPLAY_BREAK : 0) + (overlay ? rules::DISPLAY_BREAK : 0);
    if (!snow && !overlay) points += rules::DISPLAY_PIECE;
    _crushingList.pushBack(cell);
    cell->setToDelete(true);
    if (cell->getCrushType() != CrushNormal) points += crushInTypeIfneed(cell);
    if (attract) cell->attractTo(target);
    else cell->crush();
    return points;
}

int GameLayer::crushACell(Cell* cell, bool breakOverlay) { return crushACell(cell, breakOverlay, true, false, {}); }

int GameLayer::crushACell(Cell* cell) { return crushACell(cell, true); }

void GameLayer::crushAcellDelay(Cell* cell) { crushACell(cell); }

int GameLayer::crushPieces(const std::vector<Cell*>& group, bool attract, Point2 target, Coord& anchor,
                           bool& besideBoss, bool scoreEach) {
    int points = 0;
    bool bossMode = GameMap::getInstance()->isBossMode();
    for (size_t i = 0; i < group.size(); ++i) {
        Cell* cell = group[i];
        if (bossMode && !besideBoss) besideBoss = checkBeSideBoss(cell->getCoord());
        cell->setCrushDelay(GROUP_STEP_DELAY * float(i));
        points += checkAroundSnow(cell);
        leftTopCheck(anchor, cell->getCoord());
        points += crushACell(cell, true, true, attract, target);
        if (scoreEach) updateScore();
    }
    return points;
}

void GameLayer::crush() {
    cleanHint();
    _crushDoneCount = 0;
    _crushedCount = 0;
    int previousCombo = _comboCount++;
    playEffect(std::min(previousCombo, COMBO_SOUND_LIMIT));

    size_t next = 0;
    for (int g = 0; g < _groupCount; ++g) {
        size_t size = size_t(_groupSizes[size_t(g)]);
        std::vector<Cell*> group;
        for (size_t i = 0; i < size && next < _crushList.size(); ++i) group.push_back(_crushList[next++]);
        Point2 target;
        bool attract = group.size() >= rules::ATTRACTING_GROUP;
        if (attract) {
            for (Cell* cell : group)
                if (posHasSprcialCellToInsert(cell->getCoord())) {
                    target = cell->getPosition();
                    break;
                }
        }
        Coord anchor(NO_SQUARE, NO_SQUARE);
        bool besideBoss = false;
        // A cascade scores after each piece, so that its overlays and ice
        // count as they break (and a swap's flat bonus with each).
        int points = crushPieces(group, attract, target, anchor, besideBoss, true);
        if (besideBoss) hurtBoss(rules::BOSS_DAMAGE_PER_PIECE * int(group.size()));
        scoreAction(anchor, points);
    }
    _groupCount = 0;
}

void GameLayer::leftTopCheck(Coord& anchor, Coord c) const { anchor = rules::leftTopOf(anchor, c); }

void GameLayer::updateScore() {
    rules::ScoreCounters counters{_scorePieces, _scoreOverlays, _scoreIce,        _scoreKeys,
                                  _flatBonus,   _scoreMultiplier, _scoreFactor};
    _scoreGained = rules::scoreOf(counters, _comboCount);
    _scoreFactor = 1;
    EventDispatcher::getInstance().dispatchCustomEvent("event_score_update", &_scoreGained);
    addLabelAtlasAction(_scoreGained, Point2());
    // The flat bonus and the combo count stay for the rest of the move.
    _scoreGained = 0;
    _scoreMultiplier = 1.0f;
    _scorePieces = _scoreOverlays = _scoreIce = _scoreKeys = 0;
}

void GameLayer::scoreAction(Coord c, int points) {
    if (points <= 0) return;
    PointSelf* marker = PointSelf::create();
    marker->setValue(points);
    marker->setPoint(board::squareCentre(c));
    EventDispatcher::getInstance().dispatchCustomEvent("event_less_score", marker);
}
