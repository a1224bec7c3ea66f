// Time mode: the moves counter holds seconds, the top of the screen shows
// the level's score beside its caption, and a countdown ends the level. The
// countdown never starts by itself: "event_guide_start_countdown" starts it
// (the task popup, the tutorial, the pause popup closing) and the pause
// button stops it, so the seconds fall only while the player can play.
#include "model/game_map.h"
#include "engine/core/log.h"
#include "engine/render/label_atlas.h"
#include "engine/render/sprite.h"
#include "level/game_menu_layer.h"
#include "model/daily_level.h"
#include "profile/user_data.h"
#include "shell/audio.h"

using namespace engine;

namespace {

constexpr const char* COUNTDOWN_KEY = "GameMenuLayer::timeModeUpdate";
constexpr float COUNTDOWN_TICK = 1.0f;
constexpr int WARNING_SECONDS = 5;
constexpr int EFFECT_TIME_WARNING = 25;
constexpr const char* TARGET_CAPTION = "UI_WIN_zifenshu.png";
constexpr Point2 TARGET_CAPTION_AT{200, 740};
constexpr const char* TARGET_FONT = "ui/UI_WIN_fenshushuzi.png";
constexpr int TARGET_GLYPH_W = 27, TARGET_GLYPH_H = 26;
constexpr Point2 TARGET_LABEL_AT{240, 740};
constexpr int Z_TARGET = 10;

}  // namespace

void GameMenuLayer::addTimeModeBanner() {
    GameMap* map = GameMap::getInstance();
    _movesLeft = map->getTimeLimit();
    _timeModeScore = map->getTimeModeScore();
    // On the top panel, so that they leave with it for the result.
    Node* holder = widget("Panel_up");
    if (!holder) holder = this;
    Sprite* caption = Sprite::createWithSpriteFrameName(TARGET_CAPTION);
    caption->setPosition(holder->convertToNodeSpace(convertToWorldSpace(TARGET_CAPTION_AT)));
    holder->addChild(caption, Z_TARGET);
    auto* target = LabelAtlas::create(std::to_string(_timeModeScore), TARGET_FONT, TARGET_GLYPH_W, TARGET_GLYPH_H, '0');
    target->setAnchorPoint({0, 0.5f});
    target->setPosition(holder->convertToNodeSpace(convertToWorldSpace(TARGET_LABEL_AT)));
    holder->addChild(target, Z_TARGET);
}

void GameMenuLayer::onEventStartCountDown(EventCustom*) {
    if (!_timeMode || _endCode != level_end::PLAYING) return;
    schedule([this](float dt) { timeModeUpdate(dt); }, COUNTDOWN_TICK, COUNTDOWN_KEY);
}

void GameMenuLayer::stopCountDown() { unschedule(COUNTDOWN_KEY); }

bool GameMenuLayer::isCountingDown() const { return isScheduled(COUNTDOWN_KEY); }

void GameMenuLayer::timeModeUpdate(float) {
    // Once the level is ending (a tap task done, a balloon escaped) the
    // seconds no longer matter; the clock stops where it stands.
    if (_movesLeft <= 0 || _endCode != level_end::PLAYING) {
        stopCountDown();
        return;
    }
    --_movesLeft;
    playMovesCountAnimation();
    engine::log("GameMenuLayer::timeModeUpdate %d", _movesLeft);
    if (_movesLeft == WARNING_SECONDS) Audio::getInstance()->playEffect(EFFECT_TIME_WARNING);
    if (_movesLeft > 0) return;
    stopCountDown();
    int code = _grades.reached[0] ? level_end::FINISHED : level_end::STOPPED;
    // The daily challenge always ends as stopped: its grade goes to the
    // daily record, never to the victory screen.
    if (_level == daily::LEVEL) {
        code = level_end::STOPPED;
        UserData::getInstance()->setDailyFightCurStars(_grades.grade);
    }
    orderEnd(code);
}
