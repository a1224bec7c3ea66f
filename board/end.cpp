// The end of a level: the state machine that sets off the specials left on a
// won board, turns every move left into a bubble that crushes a plain piece
// (the pieces then drop into the collection layer's cans), cleans up the
// specials that this makes, and reports the end code; and the board's part
// of the hand-over to the victory screen.
//
// Its states are the level's end codes (model/level_end.h), in order. The
// game-over flag, the conversion-started flag and the final report are
// one-way for the rest of the level.
#include "board/game_layer.h"
#include "model/ending_pace.h"
#include "model/game_map.h"
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/core/ease.h"
#include "engine/core/event.h"
#include "engine/core/random.h"
#include "pieces/boss.h"
#include "shell/sdk_func.h"

using namespace engine;

namespace {

constexpr const char* BUBBLE_FRAME = "qipao_blue.png";
constexpr Vec2 BUBBLE_START{420, 710};
constexpr float BUBBLE_Z = 99;
constexpr float BUBBLE_SCALE = 0.6f;
constexpr int EFFECT_BUBBLE = 45;
// Where the bubble of a move with no piece left bursts: by the score.
constexpr Vec2 POINTS_TARGET{240, 650};
// Points of a move for which no piece was left.
constexpr int POINTS_PER_SPARE_MOVE = 2000;
constexpr float FLIGHT_TIME = 0.5f;
constexpr float FLIGHT_EASE = 3;
constexpr float SQUASH_TIME = 0.1f;
constexpr const char* BURST_STEM = "line_crush";
constexpr float BURST_FRAME_TIME = 0.05f;
// Each bubble leaves this much after the one before.
constexpr float BUBBLE_STAGGER = 0.1f;
constexpr float NOTICE_DELAY = 1.0f;
constexpr float FIRST_BUBBLE_DELAY = 2.5f;
constexpr float HIDE_TIME = 0.4f;
constexpr const char* ENDING_PACE_KEY = "ending_pace";
// Before every listener bound to a node.
constexpr int ENDING_TOUCH_PRIORITY = -1;

// A special: it fires something when crushed.
bool isSpecial(CrushType k) { return k == CrushRow || k == CrushColumn || k == CrushArea || k == CrushAll; }

bool isPlain(CrushType k) { return k == CrushNormal || k == CrushSwapped; }

}  // namespace

void GameLayer::onEventGameover(EventCustom* event) {
    cleanHint();
    _gameOverState = event->getIntValue();
    if (_gameOverState >= level_end::SPECIALS && _gameOverState <= level_end::FINISHED) startEndingPace();
    if (_gameOver) return;
    _gameOver = true;
    // A won level's ending plays in colour, whatever grey phase was on.
    if (_gameOverState == level_end::SPECIALS) endGreyPhase();
    // A busy board ends its cascade first: that settle check sees the flag.
    if (_touchEnabled && !_crushInProgress) {
        cleanCombo();
        checkCrushAndHint();
    }
}

void GameLayer::onEventLevelContinue(EventCustom*) {
    if (!_gameOver || _gameOverState != level_end::STOPPED) return;
    _gameOver = false;
    _gameOverState = level_end::PLAYING;
    _gameOverActionStarted = false;
    _resultShown = false;
    // The turn of the last move was taken before the level ended.
    _stepsAtLastTurn = _stepsLeft;
    cleanCombo();
    checkCrushAndHint();
}

void GameLayer::gameOverAction() {
    if (_gameOverActionStarted) return;
    switch (_gameOverState) {
        case level_end::SPECIALS:
            crushAllSpecial();
            _gameOverState = level_end::CONVERT;
            // Their waves end in a settle check, which comes back here.
            if (_crushedCount > 0) return;
            gameOverAction();
            return;
        case level_end::CONVERT:
            if (!_conversionStarted) {
                if (getSpecialCellNum() > 0) {
                    _gameOverState = level_end::SPECIALS;
                    crushAllSpecial();
                    return;
                }
                getNormalCellCount();
                _conversionStarted = true;
                if (_stepsLeft > 0) {
                    EventDispatcher::getInstance().dispatchCustomEvent("event_show_vnotice_and_tsrush_event", this);
                    return;
                }
                gameOverAction();
                return;
            }
            // The bubbles are flying or the cans have not reported yet.
            if (_hasPhysicsPiece || _stepsLeft > 0) return;
            _gameOverState = level_end::CLEAN_UP;
            gameOverAction();
            return;
        case level_end::CLEAN_UP:
            crushAllSpecial();
            if (getSpecialCellNum() > 0) return;
            _gameOverState = level_end::FINISHED;
            gameOverAction();
            return;
        case level_end::FINISHED:
            if (getSpecialCellNum() > 0) {
                _gameOverState = level_end::CLEAN_UP;
                gameOverAction();
                return;
            }
            _gameOverActionStarted = true;
            EventDispatcher::getInstance().dispatchCustomEvent("event_gameover_done", &_gameOverState);
            return;
        case level_end::STOPPED:
            _gameOverActionStarted = true;
            EventDispatcher::getInstance().dispatchCustomEvent("event_gameover_done", &_gameOverState);
            return;
        default: return;
    }
}

int GameLayer::getSpecialCellNum() const {
    int n = 0;
    for (int x = 0; x < board::COLUMNS; ++x)
        for (int y = 0; y < _effectiveRows; ++y)
            if (Cell* cell = getCell({x, y}); cell && isSpecial(cell->getCrushType())) ++n;
    return n;
}

int GameLayer::getNormalCellCount() {
    _normalPieces.clear();
    for (int x = 0; x < board::COLUMNS; ++x) {
        for (int y = 0; y < _effectiveRows; ++y) {
            Cell* cell = getCell({x, y});
            if (!cell || !isPlain(cell->getCrushType())) continue;
            CellType type = cell->getCellType();
            if (type == TypeKey || type == TypeIce || type == TypeStone) continue;
            if (cell->getToDelete() || !cell->isAlive() || _takenByBubble.contains(cell)) continue;
            _normalPieces.pushBack(cell);
        }
    }
    return int(_normalPieces.size());
}

Cell* GameLayer::getNormalCellFromeVec() {
    getNormalCellCount();
    if (_normalPieces.empty()) return nullptr;
    size_t pick = size_t(Random::getInstance().randomInt(0, int(_normalPieces.size()) - 1));
    Cell* cell = _normalPieces[pick];
    _takenByBubble.pushBack(cell);
    _normalPieces.erase(pick);
    return cell;
}

void GameLayer::showVictoryNoticeAndTurnSurplusStepsToCrush(EventCustom*) {
    setAllCellAmazed();
    SDKFunc::LogBySelf("turnSurplusStepsToCrush", "4");
    runAction(Sequence::create(DelayTime::create(NOTICE_DELAY), CallFunc::create([this] { showVictoryNotice(); }),
                               DelayTime::create(FIRST_BUBBLE_DELAY),
                               CallFunc::create([this] { turnSurplusStepsToCrush(); })));
}

void GameLayer::turnSurplusStepsToCrush() {
    if (_stepsLeft < 1) {
        gameOverAction();
        return;
    }
    _hasPhysicsPiece = true;
    --_stepsLeft;
    EventDispatcher::getInstance().dispatchCustomEvent("event_steps_sub", this);

    RefPtr<Sprite> bubble(Sprite::createWithSpriteFrameName(BUBBLE_FRAME));
    bubble->setPosition(BUBBLE_START);
    bubble->setGlobalZOrder(BUBBLE_Z);
    bubble->setScale(BUBBLE_SCALE);
    _effectNode->addChild(bubble.get());
    playEffect(EFFECT_BUBBLE);

    // The flight: the next move is taken at once (one a frame), this bubble
    // leaves after its share of the stagger, squashes, bursts and lands.
    auto flight = [this](Vec2 target, FiniteTimeAction* landing) {
        auto squash = [](float sx, float sy) { return EaseIn::create(ScaleTo::create(SQUASH_TIME, sx, sy), FLIGHT_EASE); };
        return Sequence::create(CallFunc::create([this] { turnSurplusStepsToCrush(); }),
                                DelayTime::create(_conversionDelay),
                                EaseIn::create(MoveTo::create(FLIGHT_TIME, target), FLIGHT_EASE), squash(0.7f, 0.5f),
                                squash(0.5f, 0.7f), squash(0.8f, 0.8f),
                                Animate::create(Animation::createFromFrameStem(BURST_STEM, BURST_FRAME_TIME)), landing);
    };

    if (_normalPieces.empty()) {
        // Every candidate is taken: this move is paid in points.
        _scoreGained = POINTS_PER_SPARE_MOVE;
        EventDispatcher::getInstance().dispatchCustomEvent("event_score_update", &_scoreGained);
        Sprite* self = bubble.get();
        bubble->runAction(flight(POINTS_TARGET, CallFunc::create([this, self] { removeAfterAction(self); })));
    } else {
        Cell* cell = getNormalCellFromeVec();
        if (!cell || !cell->getSprite()) {
            // Spent without a flight.
            bubble->removeFromParent();
            turnSurplusStepsToCrush();
        } else {
            Node* from = cell->getParent();
            Vec2 target = _effectNode->convertToNodeSpace(from ? from->convertToWorldSpace(cell->getPosition())
                                                               : cell->getPosition());
            RefPtr<Cell> piece(cell);
            Sprite* self = bubble.get();
            bubble->runAction(flight(target, CallFunc::create([this, self, piece] {
                gameOverParticleDone(self, piece.get());
            })));
        }
    }
    _conversionDelay += BUBBLE_STAGGER;
}

void GameLayer::gameOverParticleDone(Node* bubble, Cell* cell) {
    RefPtr<Cell> keep(cell);
    if (bubble) bubble->runAction(RemoveSelf::create());
    // A piece a cascade took meanwhile: the bubble just disappears.
    if (!cell || !cell->isAlive() || cell->getToDelete()) return;
    cell->setSurplusStepsBubble();
    ++_crushedCount;
    _crushingList.pushBack(cell);
    cell->setToDelete(true);
    cell->crush();
}

void GameLayer::onEventPhyCellDone(EventCustom*) {
    if (_gameOverActionStarted) return;
    _hasPhysicsPiece = false;
    _gameOverState = level_end::CLEAN_UP;
    fall();
}

void GameLayer::showVictoryNotice() {
    EventDispatcher::getInstance().dispatchCustomEvent("event_game_victory_notice", this);
}

void GameLayer::setAllCellAmazed() { EventDispatcher::getInstance().dispatchCustomEvent("event_cell_amazed", this); }

void GameLayer::addVictoryPopLayer() {
    EventDispatcher::getInstance().dispatchCustomEvent("event_add_victory_layer", this);
}

void GameLayer::onEventVictoryHideMain(EventCustom*) {
    _boardNode->runAction(Sequence::create(FadeOut::create(HIDE_TIME), CallFunc::create([this] { addVictoryPopLayer(); })));
    // The bombers stand on the layer and fade on their own; the boss fades
    // with the board node, and with a fade of its own as well, so that it
    // is gone even when a jump's fade-in is still running on it.
    if (GameMap::getInstance()->isBombMode())
        for (Node* bomber : _bombers) bomber->runAction(FadeOut::create(HIDE_TIME));
    if (_boss) _boss->runAction(FadeOut::create(HIDE_TIME));
}

// The pace is set anew every step from the frames the player has watched
// since the end (steps of one frame read the same count), until the
// result is shown.
void GameLayer::startEndingPace() {
    if (_endingPaced || _endingShown) return;
    _endingPaced = true;
    _endingStartFrame = watchedFrames();
    registerCustomEvent("event_game_victory", &GameLayer::onEventEndingShown);
    registerCustomEvent("event_game_defeat", &GameLayer::onEventEndingShown);
    schedule([this](float) { paceEnding(); }, 0, ENDING_PACE_KEY);
    paceEnding();
}

void GameLayer::listenForHurry() {
    // Any touch, wherever it lands, once the level is over hurries the rest
    // of its ending, also one that comes before the board orders it (while
    // the cascade of a stopped level runs out); it is not claimed, so
    // whatever lies under it still gets it.
    auto* touches = EventListenerTouchOneByOne::create();
    touches->onTouchBegan = [this](Touch*, Event*) {
        if (_gameOver && !_endingShown) hurryEnding();
        return false;
    };
    _endingTouches = touches;
    EventDispatcher::getInstance().addEventListenerWithFixedPriority(touches, ENDING_TOUCH_PRIORITY);
}

void GameLayer::stopListeningForHurry() {
    if (_endingTouches) EventDispatcher::getInstance().removeEventListener(_endingTouches.get());
    _endingTouches = nullptr;
}

void GameLayer::hurryEnding() {
    _endingTouched = true;
    paceEnding();
}

unsigned long long GameLayer::watchedFrames() {
    const Director& director = Director::getInstance();
    return director.getFrameCount() - director.getExtraSteps();
}

void GameLayer::paceEnding() {
    if (!_endingPaced) return;
    float watched = float(watchedFrames() - _endingStartFrame) / float(Director::FRAMES_PER_SECOND);
    Director::getInstance().setTimeScale(ending::stepsPerFrame(watched, _endingTouched));
}

void GameLayer::onEventEndingShown(EventCustom*) {
    _endingShown = true;
    if (!_endingPaced) return;
    _endingPaced = false;
    unschedule(ENDING_PACE_KEY);
    Director::getInstance().setTimeScale(1);
}

void GameLayer::removeAfterAction(Node* node) {
    if (node) node->runAction(RemoveSelf::create());
}
