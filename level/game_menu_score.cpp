// The score, the arched bar and the grades it awards as it passes their
// marks, and the points that fly from the board into the bar's tip.

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/media/armature.h"
#include "engine/core/ease.h"
#include "engine/render/label_atlas.h"
#include "engine/render/particles.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "level/game_menu_layer.h"
#include "pieces/effects.h"
#include "pieces/point_self.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "ui/number_label.h"

using namespace engine;

namespace {

// Keeps the level's score and shows it as a number label and a filling bar with grade marks.
// addScoreBanner must run first, since it finds or builds the bar, the label and the bar's tip
// that the other methods use. A score event then reaches addScore, which raises the score and the
// bar's target; updateScoreBar climbs towards that target step by step, and progressMoveDone hands
// out grades at the percent shown. _barAnimating is shared by these methods and keeps a single
// climb running at a time. Apart from this, onEventLessScore sends a number flying to the tip, and
// a tapped star shows its target.
constexpr const char* SCORE_BAR_KEY = "GameMenuLayer::updateScoreBar";
constexpr const char* SCORE_DIGITS = "res/UI_GP_defenshuzi.png";
constexpr Size SCORE_DIGIT_SIZE{21, 23};
constexpr const char* TIP_PARTICLES = "star/youxizhong_xingxingkaiqi_luxian.plist";
constexpr const char* TIP_TRAIL_PARTICLES = "star/youxizhong_xingxingkaiqi_luxian_02.plist";
constexpr Point2 TIP_START{0, 25};
constexpr const char* GRADE_BURST_PARTICLES = "star/xingxingkaiqi_baozha_01_2.plist";
constexpr const char* GRADE_STAR_PARTICLES = "star/youxizhong_xingxingkaiqi_xingxinglizi.plist";
constexpr const char* GRADE_ARMATURE = "xingxingkaiqi";
constexpr const char* GRADE_ANIMATION = "xingxingkaiqi_xingxingtexiao";
constexpr int EFFECT_GRADE = 26;
// Size of a star not yet earned; updateStarGrade grows it to 1.0, so the screen-edge arithmetic in
// addScoreBanner uses this smaller size.
constexpr float MARK_SCALE = 0.7f;
constexpr float MARK_EDGE = 4;
constexpr float FOURTH_MARK_SCALE = 0.5f;
constexpr Point2 FOURTH_MARK_SHIFT{-5, -10};
const Color3B MARK_GREY{120, 120, 120};
constexpr const char* POINTS_FONT = "number/number_gold.png";
constexpr int POINTS_GLYPH_W = 28, POINTS_GLYPH_H = 34;
constexpr const char* TARGET_FONT = "ui/UI_WIN_paimingshuzi.png";
constexpr int TARGET_GLYPH_W = 12, TARGET_GLYPH_H = 14;
// Passed as a global z order, which outranks tree order, so these labels draw above nodes left at
// 0.
constexpr float ABOVE_LEVEL = 99;

}  // namespace

void GameMenuLayer::addScoreBanner() {
    _scoreBar = widgetLoadingBar("LoadingBar_jindu");
    if (_scoreBar) _scoreBar->setPercent(0);

    if (TextAtlas* digits = widgetTextAtlas("AtlasLabel_defenshuzi")) {
        digits->setString("0");
        // The layout's digits stay in the tree but invisible; they only lend their position and z
        // order to the label that replaces them.
        digits->setOpacity(0);
        _scoreLabel = NumberLabel::create(SCORE_DIGITS, SCORE_DIGIT_SIZE);
        if (_scoreLabel) {
            _scoreLabel->setNumber(0);
            _scoreLabel->setAlignment(NumberLabel::ALIGN_LEFT);
            _scoreLabel->setPosition(digits->getPosition());
            digits->getParent()->addChild(_scoreLabel, digits->getLocalZOrder());
        }
    }

    // The last star's target is the score that fills the bar, so the stars are placed relative to
    // it.
    int third = _grades.targets[hud::STAR_COUNT - 1];
    for (int i = 0; i < hud::GRADE_COUNT; ++i) {
        Button* mark = starMark(i);
        if (!mark) continue;
        mark->setColor(MARK_GREY);
        if (i < hud::STAR_COUNT) {
            mark->setTouchEnabled(true);
            mark->setPressedActionEnabled(true);
            mark->setScale(MARK_SCALE);
            float width = mark->getParent()->getContentSize().width;
            // The whole star stays on the screen, MARK_EDGE from its side.
            float half = mark->getContentSize().width * MARK_SCALE / 2;
            // The limit is a screen x, so it is converted into the parent's space. A star 60 wide
            // gives half = 60 * 0.7 / 2 = 21, and its centre may not lie left of screen x 25.
            float minX = mark->getParent()->convertToNodeSpace({half + MARK_EDGE, 0}).x;
            mark->setPosition(hud::starMarkPosition(width, _grades.targets[size_t(i)], third, minX));
            // The index is captured by value because the loop is long over when the tap arrives.
            mark->addTouchEventListener(
                [this, i](Ref* sender, Widget::TouchEventType type) { scoreStarCallback(sender, type, i); });
        } else {
            mark->setTouchEnabled(false);
            mark->setScale(FOURTH_MARK_SCALE);
            // The shift is added to the mark's current place, so running this method twice would
            // move it twice.
            mark->setPosition(mark->getPosition() + FOURTH_MARK_SHIFT);
        }
    }

    if (_scoreBar) {
        _barTip = ParticleSystem::create(TIP_PARTICLES);
        _barTip->setPosition(TIP_START);
        _barTip->setPaced(true);
        // The tip is a child of the bar and is placed in the bar's coordinates; onEventLessScore
        // climbs two parents from it and depends on this nesting.
        _scoreBar->addChild(_barTip);
        addBatchedParticles(_barTip, TIP_TRAIL_PARTICLES, {0, 0});
    }
}

void GameMenuLayer::onEventUpdateScore(EventCustom* event) { addScore(event->getIntValue()); }

// The score changes at once, while the bar follows later. Without a bar widget the bar counts as
// full, so grades are checked directly here instead of during a climb.
void GameMenuLayer::addScore(int points) {
    float factor = _scoreBonusActive ? _scoreBonusFactor : 0.0f;
    _score += hud::scoreGain(points, factor, UserData::getInstance()->getPlayerLv());
    ms_score = _score;
    if (_scoreLabel) _scoreLabel->updateNumber(_score, true);

    _barTargetPercent = hud::barTargetPercent(_score, _grades.targets[hud::STAR_COUNT - 1]);
    // The cast drops the fraction: 99.6 percent reads as 99 and is not yet full.
    int shown = _scoreBar ? int(_scoreBar->getPercent()) : hud::BAR_FULL;
    // A climb already under way needs no second timer, as its next step reads the new
    // _barTargetPercent.
    if (!_barAnimating && shown < hud::BAR_FULL) {
        schedule([this](float dt) { updateScoreBar(dt); }, 0, SCORE_BAR_KEY);
        _barAnimating = true;
    } else if (shown == hud::BAR_FULL) {
        // A full bar no longer climbs; points that arrive now can still earn
        // the fourth grade, which needs the full bar and its target.
        progressMoveDone(hud::BAR_FULL);
    }
}

// Runs every frame while the bar climbs. Grades are tested against the percent just shown, not the
// final target, so a star lights up when the bar reaches it.
void GameMenuLayer::updateScoreBar(float) {
    int shown = _scoreBar ? int(_scoreBar->getPercent()) : hud::BAR_FULL;
    hud::BarStep step = hud::barStep(shown, _barTargetPercent);
    if (step.stop) {
        unschedule(SCORE_BAR_KEY);
        // Must be cleared along with the timer, or addScore would never start another climb.
        _barAnimating = false;
        return;
    }
    if (_scoreBar) {
        _scoreBar->setPercent(float(step.percent));
        if (_barTip) _barTip->setPosition(hud::barTipPosition(step.percent, _scoreBar->getContentSize().width));
    }
    progressMoveDone(step.percent);
}

// The task check runs on each call, not only when a grade is earned, so taskIdDone can be reached
// many times in one climb.
void GameMenuLayer::progressMoveDone(int percent) {
    for (int index : hud::awardGrades(_grades, _score, percent)) {
        // Indices count from 0, so STAR_COUNT is the grade after the last star; only that one sets
        // off stoneAct.
        if (index == hud::STAR_COUNT) stoneAct();
        updateStarGrade(index);
    }
    if (checkTask()) taskIdDone();
}

// The sound plays even if the layout lacks the mark. White removes the grey tint, and after half a
// second the mark springs from its reduced scale to full size.
void GameMenuLayer::updateStarGrade(int index) {
    Audio::getInstance()->playEffect(EFFECT_GRADE);
    Button* mark = starMark(index);
    if (!mark) return;
    mark->setColor(Color3B::WHITE);
    mark->runAction(Sequence::create(DelayTime::create(0.5), EaseElasticOut::create(ScaleTo::create(1.0, 1.0f))));
    Node* parent = mark->getParent();
    addBatchedParticles(parent, GRADE_BURST_PARTICLES, mark->getPosition());
    addBatchedParticles(parent, GRADE_STAR_PARTICLES, mark->getPosition());
    auto* burst = Armature::create(GRADE_ARMATURE);
    burst->setPosition(mark->getPosition());
    parent->addChild(burst, mark->getLocalZOrder() + 1);
    burst->getAnimation()->setMovementEventCallFunc([](Armature* armature, MovementEventType type, const std::string&) {
        // Removal goes through an action, so the armature is not taken out of the tree in the
        // middle of its own callback.
        if (type == MovementEventType::COMPLETE) armature->runAction(RemoveSelf::create());
    });
    burst->getAnimation()->play(GRADE_ANIMATION, 0);
}

// Plays the fourth grade's show. The moves button drops 20 and is not raised again, so a second
// run would lower it further.
void GameMenuLayer::stoneAct() {
    if (ImageView* stone = widgetImage("Image_shitou")) stone->runAction(FadeOut::create(0.1));
    if (Node* scene = runningScene()) {
        auto* flash = LayerColor::create(Color4B{255, 255, 255, 0});
        scene->addChild(flash);
        // The layer starts transparent, peaks at 0.15 s and removes itself at 0.3 s.
        flash->runAction(Sequence::create(FadeIn::create(0.15), FadeOut::create(0.15), RemoveSelf::create()));
    }
    if (Widget* moves = widget("Button_bushuanniu")) {
        // The relative turns add up to 10 - 20 + 15 - 10 = -5 degrees, so the last step is an
        // absolute turn back to 0.
        moves->runAction(Sequence::create(MoveBy::create(0.2, {0, -20}), RotateBy::create(0.1, 10),
                                          RotateBy::create(0.1, -20), RotateBy::create(0.1, 15),
                                          RotateBy::create(0.1, -10), RotateTo::create(0.1, 0)));
    }
    for (int i = 1; i <= hud::GRADE_COUNT; ++i) {
        if (ImageView* sparkle = widgetImage(hud::numbered("Image_xing", i)))
            sparkle->runAction(Paced::forever(Sequence::create(FadeOut::create(0.33), FadeIn::create(0.33))));
    }
}

void GameMenuLayer::onEventLessScore(EventCustom* event) {
    auto* marker = event->getUserObjectAs<PointSelf>();
    // Without a tip the points have nowhere to fly, so nothing is shown; the score itself is not
    // touched here.
    if (!marker || !_barTip) return;
    // The tip's place in the bar, read as if in the bar's parent (the bar
    // stands at its parent's origin), then half the tip's size.
    Node* barParent = _barTip->getParent()->getParent();
    Point2 end = barParent->convertToWorldSpace(_barTip->getPosition()) +
                 Point2(_barTip->getContentSize().width / 2, _barTip->getContentSize().height / 2);
    Point2 start = marker->getPoint();
    Point2 middle = (start + end) * 0.5f;
    // The sign picks at random which side of the straight line the flight bends to.
    float angle = Random::getInstance().rand() % 2 == 0 ? 30.0f : -30.0f;

    auto* points = LabelAtlas::create(std::to_string(marker->getValue()), POINTS_FONT, POINTS_GLYPH_W, POINTS_GLYPH_H, '0');
    points->setAnchorPoint({0.5f, 0.5f});
    points->setPosition(start + Point2(0, 25));
    points->setGlobalZOrder(ABOVE_LEVEL);
    points->setScale(0.4f);
    addChild(points);
    // Opposite angles put both control points on the same side, giving an arch. In degrees, with
    // start (0,0), end (100,0) and angle 30, both lie 25 off the line, near x 7 and 93. The label
    // has by then risen 25 + 20 above start, and the curve begins from there.
    BezierConfig path{hud::rotateAbout(start, middle, -angle), hud::rotateAbout(end, middle, angle), end};
    points->runAction(Sequence::create(
        DelayTime::create(0.2), MoveBy::create(0.5, {0, 20}),
        EaseOut::create(Spawn::create(BezierTo::create(0.7, path), ScaleTo::create(0.7, 0.2f)), 3),
        RemoveSelf::create()));
}

void GameMenuLayer::scoreStarCallback(Ref* sender, Widget::TouchEventType type, int index) {
    if (type != Widget::TouchEventType::Ended) return;
    Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON);
    auto* mark = dynamic_cast<Node*>(sender);
    if (!mark) return;
    // The moves sum to -5 + 10 - 5 = 0, so the star ends where it began.
    mark->runAction(Sequence::create(EaseOut::create(MoveBy::create(0.03, {-5, 0}), 5),
                                     EaseOut::create(MoveBy::create(0.06, {10, 0}), 5),
                                     EaseOut::create(MoveBy::create(0.03, {-5, 0}), 5)));
    // Only star marks get this listener, so index stays below STAR_COUNT.
    auto* target = LabelAtlas::create(std::to_string(_grades.targets[size_t(index)]), TARGET_FONT, TARGET_GLYPH_W,
                                      TARGET_GLYPH_H, '0');
    target->setAnchorPoint({0.5f, 0.5f});
    target->setPosition(mark->getPosition());
    target->setOpacity(0);
    target->setGlobalZOrder(ABOVE_LEVEL);
    mark->getParent()->addChild(target);
    // The number rises 30 while fading in, holds, fades and frees itself after 0.3 + 0.45 + 0.3 =
    // 1.05 s.
    target->runAction(Sequence::create(Spawn::create(FadeIn::create(0.3), EaseOut::create(MoveBy::create(0.3, {0, 30}), 3)),
                                       DelayTime::create(0.45), FadeOut::create(0.3), RemoveSelf::create()));
}
