// The end of the level: the victory order, the board's final code, the
// result and its hand-over; and the combo banners with the coins they pay.
#include <algorithm>

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/clock.h"
#include "engine/core/dispatcher.h"
#include "engine/core/ease.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "level/game_menu_layer.h"
#include "profile/level_map_data.h"
#include "profile/user_data.h"
#include "shell/audio.h"

using namespace engine;

namespace {

// One key for both places that schedule the result, so continueLevel() can cancel it whichever of
// them set it.
constexpr const char* RESULT_KEY = "GameMenuLayer::popVictoryOrDefeatLayer";
constexpr Point2 SCREEN_CENTRE{240, 400};
// Under the victory banner while it shows (it stands at y 500).
constexpr Point2 BELOW_VICTORY_NOTICE{240, 310};
constexpr float BANNER_MOVE_TIME = 0.15f;
constexpr float BANNER_START_SCALE = 3;
// A banner that comes in larger than this much of the screen's width would
// be cut at its edges: it starts no larger.
constexpr float BANNER_MAX_WIDTH = 440;
constexpr float ABOVE_BANNER = 101;
constexpr float ABOVE_LEVEL = 99;
constexpr int EFFECT_COIN = 23;
// Coins landing together spread their "+n" out.
constexpr Point2 PLUS_STEP{50, 20};
constexpr Point2 PLUS_ABOVE{0, 30};
constexpr Point2 PLUS_LABEL{25, 13};

}  // namespace

// Orders the end of the level; the result follows later, when event_gameover_done reaches
// onEventGameOver(). The moves left go out before the code. Setting _endCode here already makes
// the pause button inactive.
void GameMenuLayer::orderEnd(int code) {
    _endCode = code;
    EventDispatcher& events = EventDispatcher::getInstance();
    events.dispatchCustomEvent("event_steps_num", &_movesLeft);
    events.dispatchCustomEvent("event_gameover", &_endCode);
}

void GameMenuLayer::taskIdDone() {
    if (!hud::ordersVictory(_endCode, _grades.targets[0], _movesLeft, _score, _hasScoreTask)) return;
    orderEnd(level_end::SPECIALS);
}

void GameMenuLayer::onEventGameOver(EventCustom* event) {
    // The first final code wins; a repeat is ignored until continueLevel() clears the flag.
    if (_gameOverReceived) return;
    _gameOverReceived = true;
    _endCode = event->getIntValue();
    // A combo banner on screen holds the result back: comboNoticeDone() then schedules it once the
    // banner has faded.
    if (_combo < hud::MIN_COMBO && !_resultSent)
        scheduleOnce([this](float) { popVictoryOrDefeatLayer(); }, RESULT_DELAY, RESULT_KEY);
}

hud::EndState GameMenuLayer::endState() const {
    return {_endCode, checkTask(), _timeMode, _grades.reached[0], _hasScoreTask, _level};
}

void GameMenuLayer::popVictoryOrDefeatLayer() {
    if (_resultSent) return;
    _resultSent = true;
    // The daily challenge is neither won nor lost: its result is its grade.
    if (_level == daily::LEVEL) {
        UserData::getInstance()->setUserScore(_score);
        EventDispatcher::getInstance().dispatchCustomEvent("event_daily_result", &_grades.grade);
        return;
    }
    switch (hud::levelResult(endState())) {
    case hud::Result::Victory:
        // The score is set before the event goes out, so a listener already finds it in the
        // profile; a defeat sets none.
        UserData::getInstance()->setUserScore(_score);
        EventDispatcher::getInstance().dispatchCustomEvent("event_game_victory", &_grades.grade);
        break;
    case hud::Result::Defeat:
        EventDispatcher::getInstance().dispatchCustomEvent("event_game_defeat", this);
        break;
    case hud::Result::None:
        break;
    }
}

// Undoes the end before play resumes: the code, both flags and a result still waiting under
// RESULT_KEY, which would otherwise break into the resumed level. The count goes out before
// event_level_continue, and a countdown starts last, when the new seconds are in place.
void GameMenuLayer::continueLevel(int amount) {
    _endCode = level_end::PLAYING;
    _gameOverReceived = false;
    _resultSent = false;
    unschedule(RESULT_KEY);
    // A count below 0 is lifted to 0 first, so 5 more moves after -1 give 5 and not 4.
    _movesLeft = std::max(0, _movesLeft) + amount;
    updateSurplusSteps();
    EventDispatcher::getInstance().dispatchCustomEvent("event_level_continue", this);
    if (_timeMode) onEventStartCountDown(nullptr);
}

// --- combos ------------------------------------------------------------------

void GameMenuLayer::onEventCombo(EventCustom* event) {
    _combo = event->getIntValue();
    if (_combo < hud::MIN_COMBO) return;
    Audio* audio = Audio::getInstance();
    audio->playEffect(hud::comboSound(_combo));
    Random& random = Random::getInstance();
    random.seedFromClock(uint64_t(getWallClockSeconds()));
    bool bit = (random.rand() & 2) != 0;
    hud::ComboBanner banner = hud::comboBanner(_combo, bit);
    audio->playEffect(banner.sound);

    Sprite* picture = Sprite::createWithSpriteFrameName(banner.picture);
    picture->setPosition(_victoryNoticeUp ? BELOW_VICTORY_NOTICE : SCREEN_CENTRE);
    float width = picture->getContentSize().width;
    // A width of 100 would allow 4.4, so the banner starts at 3; a width of 200 starts at 2.2. A
    // width of 0 skips the division.
    picture->setScale(width > 0 ? std::min(BANNER_START_SCALE, BANNER_MAX_WIDTH / width) : BANNER_START_SCALE);
    picture->setTag(TAG_COMBO_BANNER);
    picture->setOpacity(0);
    picture->setGlobalZOrder(ABOVE_BANNER);
    addChild(picture);
    // Read now and kept by value, as another combo may change _combo before the coins leave, 0.9 s
    // into the sequence.
    int coins = LevelMapData::getInstance()->getComboCoins(_combo);
    picture->runAction(Sequence::create(
        EaseIn::create(Spawn::create(FadeIn::create(0.1), ScaleTo::create(0.3, 1.0f)), 5),
        ScaleTo::create(0.05, 1.1f), ScaleTo::create(0.05, 1.0f), DelayTime::create(0.5),
        CallFunc::create([this, coins] { updateCoin(coins); }), FadeOut::create(0.3),
        CallFunc::create([this] { comboNoticeDone(); }), RemoveSelf::create()));
}

void GameMenuLayer::moveComboBannersBelowNotice() {
    for (Node* child : getChildren())
        if (child->getTag() == TAG_COMBO_BANNER) child->runAction(MoveTo::create(BANNER_MOVE_TIME, BELOW_VICTORY_NOTICE));
}

// The other half of the wait in onEventGameOver(): with _combo back at 0, a final code that came
// during the banner gets its result scheduled here.
void GameMenuLayer::comboNoticeDone() {
    _combo = 0;
    if (_gameOverReceived && !_resultSent)
        scheduleOnce([this](float) { popVictoryOrDefeatLayer(); }, RESULT_DELAY, RESULT_KEY);
}

void GameMenuLayer::updateCoin(int coins) {
    if (coins <= 0) return;
    Node* scene = runningScene();
    if (!scene) return;
    ++_coinFlights;
    Sprite* coin = Sprite::createWithSpriteFrameName("gold.png");
    coin->setAnchorPoint({0, 0.5f});
    coin->setGlobalZOrder(ABOVE_LEVEL);
    coin->setPosition(SCREEN_CENTRE);
    scene->addChild(coin);
    coin->runAction(Sequence::create(JumpTo::create(0.5, _coinIconPosition, 150, 1),
                                     CallFuncN::create([this, coins](Node* node) { coinJumpActionDone(node, coins); })));
}

void GameMenuLayer::coinJumpActionDone(Node* coin, int coins) {
    // Read before the coin is removed, as it has no parent afterwards.
    Node* scene = coin->getParent();
    // Taken before the count drops. With two coins in flight the first to land has k = 2 and its
    // plus stands 50 right and 20 up; the last has k = 1 and no such shift.
    int k = _coinFlights;
    coin->removeFromParent();
    UserData* profile = UserData::getInstance();
    // Added to the profile's count and not to _coins, so coins spent or gained there during the
    // flight are kept.
    _coins = profile->getCoin() + coins;
    if (_coinLabel) _coinLabel->setString(std::to_string(_coins));
    profile->saveCoin(_coins);
    _coinsOfPlay += coins;
    Audio::getInstance()->playEffect(EFFECT_COIN);
    --_coinFlights;
    if (!scene) return;

    risePlus(scene, "plus_gold.png", _coinIconPosition + PLUS_STEP * float(k - 1) + PLUS_ABOVE, coins, PLUS_LABEL);
}
