// The random pre-level bonus as the display applies it: extra moves (or
// seconds, which share the counter) flown in as an icon, or a score bonus
// on every later score event, announced by a notice. The board applies the
// two bonuses that act on pieces (board/bonus.cpp).
#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/ease.h"
#include "engine/core/log.h"
#include "engine/render/sprite.h"
#include "level/game_menu_layer.h"
#include "popups/enter_rules.h"

using namespace engine;

namespace {

constexpr Point2 SCREEN_CENTRE{240, 400};
constexpr const char* ADD_MOVES_ICON = "ICON_jiabu.png";
constexpr float ABOVE_LEVEL = 100;
// The icon's path ends at the moves counter; its bend is measured against
// a point beyond it, so the icon sweeps in from the side.
constexpr Point2 FLIGHT_END{360, 710};
constexpr Point2 FLIGHT_BEND_END{440, 710};
constexpr Point2 FLIGHT_SLIDE{80, 0};
constexpr const char* PLUS_PICTURE = "plus_surplus.png";
// The "+n" rises beside the moves counter, left of it, clear of its digits.
constexpr Point2 PLUS_OFFSET{-100, -5};
constexpr Point2 PLUS_LABEL_AT{20, 10};
constexpr const char* SCORE_NOTICE_BG = "UI_Suiji_bg.png";
constexpr Point2 SCORE_NOTICE_PICTURE_AT{106, 23};
constexpr int Z_SCORE_NOTICE = 999;
constexpr float PERCENT = 100;

}  // namespace

void GameMenuLayer::setRandomProp(RandomProp prop) {
    _randomProp = prop;
    hud::BonusEffect effect = hud::bonusEffect(prop);
    engine::log("GameMenuLayer::setRandomProp %d", prop);
    if (effect.moves > 0) randomPropMoveTime(effect.moves);
    if (effect.scorePercent > 0) randomPropScore(effect.scorePercent);
}

void GameMenuLayer::randomPropMoveTime(int n) { propAddMoveAct(SCREEN_CENTRE, n); }

void GameMenuLayer::propAddMoveAct(Point2 from, int n) {
    Sprite* icon = Sprite::createWithSpriteFrameName(ADD_MOVES_ICON);
    icon->setPosition(from);
    icon->setGlobalZOrder(ABOVE_LEVEL);
    addChild(icon);
    float angle = hud::flightAngle(randomMinusOneToOne());
    Point2 middle = (from + FLIGHT_BEND_END) * 0.5f;
    BezierConfig path{hud::rotateAbout(from, middle, angle), hud::rotateAbout(FLIGHT_BEND_END, middle, angle), FLIGHT_END};
    icon->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(0.2, 2.0f), RotateBy::create(0.2, 180)),
        Spawn::create(ScaleTo::create(0.8, 1.0f), RotateBy::create(0.8, 600),
                      EaseIn::create(BezierTo::create(0.8, path), 3)),
        RotateBy::create(0.5, 360),
        Spawn::create(EaseBackIn::create(MoveBy::create(0.2, FLIGHT_SLIDE)), RotateBy::create(0.2, 180)),
        Spawn::create(FadeOut::create(0.2), ScaleTo::create(0.2, 2.0f)),
        CallFuncN::create([this, n](Node* node) { propAddMoveDone(node, n); })));
}

void GameMenuLayer::propAddMoveDone(Node* icon, int n) {
    Point2 landed = icon->getPosition();
    icon->removeFromParent();
    _movesLeft += n;
    // The count animation, and the board learns the new count: it ends a
    // level by its own count of moves.
    updateSurplusSteps();

    risePlus(this, PLUS_PICTURE, landed + PLUS_OFFSET, n, PLUS_LABEL_AT);
    if (CheckBox* add = widgetCheckBox(ADD_PROP_BUTTON)) add->setSelected(false);
}

void GameMenuLayer::randomPropScore(int percent) {
    _scoreBonusActive = true;
    _scoreBonusFactor = float(percent) / PERCENT;
    Node* scene = runningScene();
    if (!scene) return;
    Sprite* notice = Sprite::createWithSpriteFrameName(SCORE_NOTICE_BG);
    Sprite* picture = Sprite::createWithSpriteFrameName(enter_rules::bonusPicture(_randomProp));
    picture->setPosition(SCORE_NOTICE_PICTURE_AT);
    notice->addChild(picture);
    notice->setPosition(SCREEN_CENTRE);
    notice->setScale(0.2f, 1.0f);
    scene->addChild(notice, Z_SCORE_NOTICE);
    notice->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.2, 1.0f)), DelayTime::create(1.0),
                                       RemoveSelf::create()));
}
