// The move resolution loop: a swap lands, the move is counted, its groups
// are crushed, the crush reports are counted, the wave is scored, pieces
// fall, the board settles, new groups are crushed as cascades, and at rest
// the board reports the combo, lets blockers and creatures act, schedules
// the hint and gives the touch back. Props, reshuffles and creature turns
// enter the same loop at the settle check.
#include <cstdio>
#include <string>

#include "board/game_layer.h"
#include "model/level_score.h"
#include "model/game_map.h"
#include "board/invariants.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/dispatcher.h"
#include "engine/core/event.h"
#include "engine/render/label_atlas.h"
#include "engine/core/log.h"


using engine::EventCustom;
using engine::EventDispatcher;

namespace {

constexpr const char* SETTLE_KEY = "settle_poll";
constexpr const char* WAVE_END_KEY = "wave_end";
constexpr const char* HINT_KEY = "show_hint";
constexpr const char* REFRESH_KEY = "dely_to_refresh";
constexpr const char* AFTER_GAMEOVER_FALL_KEY = "fall_after_gameover";
constexpr const char* ZAC_WAIT_KEY = "zac_wait";
// After game over a wave whose crushes are not all reported falls anyway
// after this long, so that the end of the level cannot stall.
constexpr float GAMEOVER_FALL_DELAY = 1.0f;
constexpr float ZAC_WAIT = 0.5f;
// Settle polls that wait for the last crush reports of a wave before the
// board settles without them.
constexpr int CRUSH_REPORT_POLLS = 20;
constexpr int SETTLE_SOUND_BASE = 17;
constexpr int SETTLE_SOUND_STEPS = 4;
constexpr int SWAP_SOUND = 0;

// The floating score of each scoring.
constexpr int SMALL_SCORE_LIMIT = 1000;
// The width of a digit of the display's score: the points land clear of
// its last one.
constexpr float SCORE_DIGIT_STEP = 21;
constexpr float SCORE_LABEL_LEFT = 200;
constexpr float SCORE_LABEL_Y = 635;
constexpr int SCORE_LABEL_Z = 100;

int hudScore() { return level_score::current; }

}  // namespace

// --- a swap lands ---------------------------------------------------------------

void GameLayer::onEventMoveDone(EventCustom* event) {
    if (!_selectedCell) return;
    Cell* neighbour = event->getUserObjectAs<Cell>();
    checkSwapAfterRest(*this);
    _swapAwaitingRest = true;
    if (!GameMap::getInstance()->isTimerMode())
        EventDispatcher::getInstance().dispatchCustomEvent("event_steps_sub", this);
    _comboCount = 1;
    _flatBonus = 0;
    playEffect(SWAP_SOUND);
    engine::RefPtr<Cell> selected(_selectedCell);
    resolveSwap(selected.get(), neighbour);
    _swapGroupA.clear();
    _swapGroupB.clear();
    _selectedCell = nullptr;
    if (_selectFrame) _selectFrame->setVisible(false);
    playEffect(SWAP_SOUND);
}

void GameLayer::onEventGetSurplusSteps(EventCustom* event) { _stepsLeft = event->getIntValue(); }

// --- crush reports and the end of a wave ------------------------------------------

void GameLayer::onEventCrushDone(EventCustom* event) {
    Cell* cell = event->getUserObjectAs<Cell>();
    if (!cell) return;
    engine::RefPtr<Cell> keep(cell);
    _crushInProgress = true;
    ++_crushDoneCount;
    insertCellFromSpecialCellVector(cell->getCoord());
    switch (cell->getCellType()) {
        case TypeKey:
            --_keysOnBoard;
            ++_scoreKeys;
            break;
        case TypeIce: ++_scoreIce; break;
        case TypeBalloon:
            ++_balloonCount;
            if (cell->getBalloonCrushInTop()) ++_balloonsEscaped;
            break;
        default: break;
    }
    constexpr int FACTOR_MARK = 1;
    if (cell->getCellAddForm().kind == FACTOR_MARK) _scoreFactor = cell->getCellAddForm().number;
    if (_gameOver && !_gameOverCrushSeen && _crushedCount < _crushDoneCount) {
        _gameOverCrushSeen = true;
        scheduleOnce([this](float dt) { delayToFall(dt); }, GAMEOVER_FALL_DELAY, AFTER_GAMEOVER_FALL_KEY);
    }
    if (_crushDoneCount == _crushedCount) {
        delayToFall(0);
    } else {
        // Crushes counted ahead (a bubble on its way) may be withdrawn after
        // the last report came; the wave then ends at the next look.
        schedule([this](float) { checkWaveEnd(); }, SETTLE_POLL, WAVE_END_KEY);
    }
}

void GameLayer::checkWaveEnd() {
    if (!_crushInProgress) {
        unschedule(WAVE_END_KEY);
    } else if (_crushDoneCount >= _crushedCount) {
        unschedule(WAVE_END_KEY);
        delayToFall(0);
    }
}

// --- the settle ------------------------------------------------------------------

void GameLayer::checkAllCellActDone() {
    setTouchEnable(false);
    // A wave that ended while this settle waited has its own fall coming,
    // and that fall settles the board; this settle gives way to it.
    if (isFallPending()) return;
    int moving = 0;
    for (int x = 0; x < board::COLUMNS; ++x) {
        for (int y = 0; y < _effectiveRows; ++y) {
            Cell* cell = getCell({x, y});
            if (!cell || !cell->isAlive() || !cell->isMovable() || cell->getToDelete()) continue;
            cell->setInDltGroup(false);
            if (cell->isMoving()) {
                cell->setMovingCheckTime();
                ++moving;
            }
        }
    }
    // A key that left at its exit or a balloon that escaped during the fall
    // is still being crushed: its report ends the wave and starts the fall
    // again, so the board is not at rest yet. A report that never comes is
    // waited for a bounded number of polls, as a piece that never lands is.
    bool reportsOutstanding = _crushedCount > _crushDoneCount && ++_settleReportPolls < CRUSH_REPORT_POLLS;
    if (moving > 0 || reportsOutstanding) {
        scheduleOnce([this](float) { checkAllCellActDone(); }, SETTLE_POLL, SETTLE_KEY);
        return;
    }
    _settleReportPolls = 0;
    checkBoardInvariants(*this);
    if (_settleCount > SETTLE_SOUND_STEPS) _settleCount = SETTLE_SOUND_STEPS;
    playEffect(SETTLE_SOUND_BASE + _settleCount);
    ++_settleCount;
    _matchCandidates.clear();
    _swapGroupA.clear();
    _swapGroupB.clear();
    _crushingList.clear();

    GameMap* map = GameMap::getInstance();
    if (!map->isBombMode()) {
        if (_balloonsEscaped > 0) stopLevelAtRest();
        cleanHint();
        checkCrushAndHint();
        return;
    }
    if (_bombPiecesCollected < map->getBombCount()) {
        if (_stepsLeft > 0) {
            if (_balloonsEscaped > 0) stopLevelAtRest();
            cleanHint();
            checkCrushAndHint();
        } else {
            endLevelFromBoard(level_end::FINISHED);
        }
    } else {
        endLevelFromBoard(level_end::STOPPED);
    }
}

// The board ends the level by itself (a balloon escaped, a bomb level's
// outcome). The end is reported once: the settle checks that follow see the
// game over and the report already sent.
void GameLayer::endLevelFromBoard(int state) {
    if (_gameOverActionStarted) return;
    _gameOver = true;
    _gameOverState = state;
    _gameOverActionStarted = true;
    EventDispatcher::getInstance().dispatchCustomEvent("event_gameover_done", &_gameOverState);
}

// A balloon escaped: the level is stopped, but the cascade under way runs
// out first, and the board reports the end once it is at rest, so that the
// result counts every point and task of that cascade (and a cascade that
// finishes the tasks still wins the level through its ending).
void GameLayer::stopLevelAtRest() {
    if (_gameOver) return;
    _gameOver = true;
    _gameOverState = level_end::STOPPED;
}

// --- the settle check -------------------------------------------------------------

bool GameLayer::isSettling() const { return isScheduled(SETTLE_KEY); }

void GameLayer::checkCrushAndHint() {
    // A creature turn under way ends with a settle check of its own, when
    // its last act reports; before the end of the level nothing may crush
    // or take touches under its acts.
    if (isCreatureTurnPending() && !_gameOver) return;
    if (checkAll()) {
        setTouchEnable(false);
        _hintCleared = true;
        crush();
        return;
    }
    EventDispatcher::getInstance().dispatchCustomEvent("event_combo", &_comboCount);
    _settleCount = 0;
    cleanCombo();

    GameMap* map = GameMap::getInstance();
    if (!map->isTimerMode() && _stepsLeft == 0 && _gameOverState == level_end::PLAYING) {
        _gameOver = true;
        _gameOverState = level_end::STOPPED;
    }
    if (_gameOver) {
        // A prop still armed when the level ends goes with its pointer.
        disarmProps();
        _swapAwaitingRest = false;
        gameOverAction();
        return;
    }
    if (map->isBombMode() && _boardReady) {
        addBottle();
        addBomber();
    }
    if (map->isBossMode() && _boardReady && !_firstSettlePending && bossTurn()) return;
    setTouchEnable(true);
    _swapAwaitingRest = false;

    if (_stepsLeft != _stepsAtLastTurn && !_firstSettlePending) {
        _stepsAtLastTurn = _stepsLeft;
        EventDispatcher::getInstance().dispatchCustomEvent("event_all_cell_act_done", this);
        if (_greyFlag && --_greyCountdown <= 0) endGreyPhase();
        if (checkBottle()) return;
        if (isZacBusy()) {
            // The next check finds the zacs home or still out; a swap made
            // meanwhile would be resolved twice, by its own move and by it.
            setTouchEnable(false);
            scheduleOnce([this](float) { checkCrushAndHint(); }, ZAC_WAIT, ZAC_WAIT_KEY);
            return;
        }
    }
    _firstSettlePending = false;
    _touchReleased = true;

    bool canMove = checkCrushEnable();
    if (canMove || _colorBombCount > 0) _reshufflesWithoutMove = 0;
    if (!canMove) {
        if (_colorBombCount == 0) {
            schedule([this](float dt) { delyToReFresh(dt); }, 0, REFRESH_KEY);
            return;
        }
    } else {
        cleanHint();
        _hintCleared = false;
        unschedule(HINT_KEY);
        scheduleOnce([this](float dt) { showHint(dt); }, HINT_DELAY, HINT_KEY);
    }
    if (_randomPropPending) {
        _randomPropPending = false;
        addRandomProp();
    }
    addBalloon();
}

void GameLayer::cleanCombo() {
    _comboCount = 1;
    _scoreMultiplier = 1.0f;
    _scorePieces = 0;
    _scoreOverlays = 0;
    _scoreIce = 0;
    _scoreKeys = 0;
    _scoreGained = 0;
}

// --- the floating score -------------------------------------------------------------

int GameLayer::getLength(int n) {
    int digits = 1;
    for (long long v = n < 0 ? -(long long)n : n; v >= 10; v /= 10) ++digits;
    return digits;
}

void GameLayer::addLabelAtlasAction(int score, Point2) {
    if (score <= 0) return;
    bool small = score <= SMALL_SCORE_LIMIT;
    char text[32];
    std::snprintf(text, sizeof text, small ? ":%d" : ":%d;", score);
    engine::LabelAtlas* label = small ? engine::LabelAtlas::create(text, "number/add_score_m.png", 26, 24, '0')
                                      : engine::LabelAtlas::create(text, "number/add_score_h.png", 30, 28, '0');
    if (!label) return;
    if (!small) label->setScale(0.8f);
    label->setAnchorPoint({0, 0});
    label->setPosition(float(getLength(hudScore()) + 1) * SCORE_DIGIT_STEP + SCORE_LABEL_LEFT, SCORE_LABEL_Y);
    label->setOpacity(100);
    addChild(label, SCORE_LABEL_Z);
    label->runAction(engine::Sequence::create(
        {engine::Spawn::create({engine::FadeTo::create(0.1, 200), engine::MoveBy::create(0.1, {10, 0})}),
         engine::Spawn::create({engine::FadeTo::create(0.1, 255), engine::ScaleTo::create(0.1, small ? 1.3f : 1.0f)}),
         engine::DelayTime::create(0.3), engine::RemoveSelf::create()}));
}
