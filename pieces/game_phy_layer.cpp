/*
 * Turns the pieces handed over after a won level into physics balls, scores them by where they
 * land and reports once when done. Three events drive it: the ending look opens it, each move
 * spent after that raises the number of balls allowed, and each piece handed over floats, bursts
 * and calls addSprite, which may throw a ball. From then on update polls the heights of the
 * falling balls and passes each landing to addScore. finishCollection is the single way out,
 * reached from update when no ball is left or from noPieceCheck when no piece came.
 */
#include "pieces/game_phy_layer.h"

#include <cmath>

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/render/animation.h"
#include "engine/core/dispatcher.h"
#include "engine/core/ease.h"
#include "engine/render/label_atlas.h"
#include "engine/core/log.h"
#include "engine/physics/physics.h"
#include "engine/core/random.h"
#include "pieces/cell.h"
#include "pieces/effects.h"

using namespace engine;

namespace {

constexpr const char* BUBBLE_FRAME = "qipao_blue.png";
constexpr const char* BURST_STEM = "line_crush";
constexpr float BURST_FRAME_TIME = 0.05f;
constexpr const char* CAN_STAR_EFFECT = "star/can_star.plist";
constexpr const char* POINTS_FONT = "ui/lv_map_number_gold.png";
constexpr int POINTS_FONT_WIDTH = 16;
constexpr int POINTS_FONT_HEIGHT = 21;

constexpr int Z_WALLS = 99;
// The backs of the cans and the balls are added without a depth, the stars at 50 and the fronts at
// 99, so a landing ball is drawn between the two pictures of its can and seems to drop inside.
constexpr int Z_CAN_FRONT = 99;
constexpr int Z_CAN_STARS = 50;

// Pictures of the cans, back then front, left to right.
constexpr std::array<const char*, GamePhyLayer::CAN_COUNT> CAN_COLOURS{"purple", "green", "yellow", "green",
                                                                       "purple"};

// The walls: the screen's frame and the six dividers between the cans.
constexpr Size FRAME_SIZE{480, 800};
constexpr Vec2 FRAME_CENTRE{240, 400};
constexpr float FRAME_BORDER = 3;
constexpr PhysicsMaterial FRAME_MATERIAL{1, 1, 0};
constexpr PhysicsMaterial BALL_MATERIAL{1.5f, 0.8f, 0.6f};
constexpr float DIVIDER_BORDER = 1;
constexpr uint32_t COLLECTION_BITS = 1;
// Each divider's outline relative to its foot at (bound i, 0): the tops lean
// towards the middle can.
const std::array<std::vector<Vec2>, GamePhyLayer::CAN_COUNT + 1> DIVIDER_OUTLINES{{
    {{-6, 0}, {-6, 53}, {6, 50}, {6, 0}},
    {{-11, 0}, {-11, 50}, {11, 43}, {11, 0}},
    {{-10, 0}, {-10, 45}, {10, 38}, {10, 0}},
    {{-10, 0}, {-10, 38}, {10, 45}, {10, 0}},
    {{-11, 0}, {-11, 43}, {11, 50}, {11, 0}},
    {{-6, 0}, {-6, 50}, {6, 53}, {6, 0}},
}};

// Seconds each can waits before it moves: rising, the middle can first;
// sinking, the outer cans first.
constexpr std::array<float, GamePhyLayer::CAN_COUNT> RISE_WAITS{0.4f, 0.2f, 0, 0.2f, 0.4f};
constexpr std::array<float, GamePhyLayer::CAN_COUNT> SINK_WAITS{0, 0.2f, 0.4f, 0.2f, 0};
constexpr float RISE_TIME = 1.0f;
constexpr float SINK_TIME = 0.5f;

// The float of a handed-over piece.
constexpr float FLOAT_SCALE = 1.1f;
constexpr float FLOAT_SCALE_TIME = 0.2f;
constexpr float FLOAT_MIN_TIME = 2.0f;
constexpr int FLOAT_MIN_RISE = 20;
constexpr int FLOAT_RISE_SPREAD = 20;
// Pieces this near the screen's sides rise straight up.
constexpr float SWING_MIN_X = 50;
constexpr float SWING_MAX_X = 420;

// The ball's throw.
constexpr float BALL_SCALE = 1.1f;
constexpr float SPEED_SPREAD = 200;
constexpr float SPEED_X_MIN = -100;
constexpr float SPEED_Y_MIN = 100;
constexpr float SLOW_SPEED = 50;
constexpr float THROW_LEFT_LIMIT = 80;
constexpr float THROW_RIGHT_LIMIT = 400;
constexpr float SPIN_LIMIT = 5;

// The landing's number flying to the score.
constexpr float POINTS_Y = 50;
constexpr float STARS_Y = 40;
constexpr Vec2 POINTS_RISE{0, 70};
constexpr Vec2 SCORE_PLACE{190, 700};
constexpr Vec2 POINTS_NUDGE{50, 0};
constexpr float POINTS_EASE = 3;

constexpr float END_WAIT = 1.0f;

// A fresh lrand48 draw over 2^31: a value in [0, 1).
float unitDraw() { return float(Random::getInstance().lrand48Fraction()); }

}  // namespace

GamePhyLayer* GamePhyLayer::create() {
    auto* layer = new GamePhyLayer();
    return finishCreate(layer, layer->init());
}

bool GamePhyLayer::init() {
    if (!Layer::init()) return false;
    initWalls();
    initCan();
    registerCustomEvent("event_cell_amazed", &GamePhyLayer::onEventAmazed);
    registerCustomEvent("event_steps_sub", &GamePhyLayer::onEventSurplus);
    registerCustomEvent("event_cell_to_phy", &GamePhyLayer::onEventAddSprite);
    // The update is scheduled from the start but returns at once until the first thrown ball sets
    // _active.
    scheduleUpdate();
    return true;
}

// Binds a member function to an event name. The lambda holds a bare this, so the listener must not
// outlive the layer; it is registered against the layer itself for that reason.
void GamePhyLayer::registerCustomEvent(const std::string& name, void (GamePhyLayer::*handler)(EventCustom*)) {
    auto* listener = EventListenerCustom::create(name, [this, handler](EventCustom* e) { (this->*handler)(e); });
    EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, this);
}

void GamePhyLayer::initWalls() {
    Sprite* frame = Sprite::create();
    frame->setPosition(FRAME_CENTRE);
    frame->setPhysicsBody(PhysicsBody::createEdgeBox(FRAME_SIZE, FRAME_MATERIAL, FRAME_BORDER));
    addChild(frame, Z_WALLS);
    // The loop runs to CAN_COUNT inclusive because five cans need six dividers, one at each entry
    // of CAN_BOUNDS.
    for (int i = 0; i <= CAN_COUNT; ++i) {
        Sprite* divider = Sprite::create();
        divider->setPosition({CAN_BOUNDS[size_t(i)], 0});
        divider->setPhysicsBody(createAPolygon(i));
        addChild(divider, Z_WALLS);
    }
}

// Accepts 0 to 5 and answers null outside that range, before the outline table is indexed. The
// three masks match those set on the balls in addSprite; change them together, or balls may pass
// through the dividers.
PhysicsBody* GamePhyLayer::createAPolygon(int i) {
    if (i < 0 || i > CAN_COUNT) return nullptr;
    PhysicsBody* body = PhysicsBody::createEdgePolygon(DIVIDER_OUTLINES[size_t(i)], BALL_MATERIAL, DIVIDER_BORDER);
    body->setCategoryBitmask(COLLECTION_BITS);
    body->setContactTestBitmask(COLLECTION_BITS);
    body->setCollisionBitmask(COLLECTION_BITS);
    return body;
}

void GamePhyLayer::initCan() {
    for (int i = 0; i < CAN_COUNT; ++i) {
        std::string colour = CAN_COLOURS[size_t(i)];
        Vec2 at{CAN_CENTRES[size_t(i)], CAN_START_Y};
        Sprite* back = Sprite::createWithSpriteFrameName("can_" + colour + "_1.png");
        Sprite* front = Sprite::createWithSpriteFrameName("can_" + colour + "_0.png");
        back->setPosition(at);
        front->setPosition(at);
        addChild(back);
        addChild(front, Z_CAN_FRONT);
        // Can i keeps its back at 2i and its front at 2i + 1, so the middle can holds entries 4
        // and 5. canActUp and canActDown rely on this layout to move both pictures together.
        _cans[size_t(2 * i)] = back;
        _cans[size_t(2 * i + 1)] = front;
    }
}

// Builds a fresh action on every call, since each picture needs its own. The moves are relative:
// rising takes a can from -110 to 10, and sinking brings it back only if it has risen exactly
// once.
FiniteTimeAction* GamePhyLayer::canSequeceAct(float delay, bool up) {
    ActionInterval* motion = up ? static_cast<ActionInterval*>(
                                      EaseElasticOut::create(MoveBy::create(RISE_TIME, {0, CAN_RISE})))
                                : EaseBackIn::create(MoveBy::create(SINK_TIME, {0, -CAN_RISE}));
    return Sequence::create(DelayTime::create(delay), motion);
}

void GamePhyLayer::canActUp() {
    for (int i = 0; i < CAN_COUNT; ++i)
        for (int part = 0; part < 2; ++part) _cans[size_t(2 * i + part)]->runAction(canSequeceAct(RISE_WAITS[size_t(i)], true));
}

void GamePhyLayer::canActDown() {
    for (int i = 0; i < CAN_COUNT; ++i)
        for (int part = 0; part < 2; ++part) _cans[size_t(2 * i + part)]->runAction(canSequeceAct(SINK_WAITS[size_t(i)], false));
}

void GamePhyLayer::onEventAmazed(EventCustom*) {
    // A repeated event must not get through, because a second rise would lift the cans another
    // 120. The flag is set at once, not after the delay, so moves converted while the cans are
    // still waiting are counted.
    if (_endingSeen) return;
    _endingSeen = true;
    runAction(Sequence::create(DelayTime::create(RISE_DELAY), CallFunc::create([this] {
        canActUp();
        EventDispatcher::getInstance().dispatchCustomEvent("event_down_ui_down", this);
    })));
}

void GamePhyLayer::onEventSurplus(EventCustom*) {
    // Moves spent during play are not the conversion's.
    if (!_endingSeen) return;
    ++_expectedBalls;
    // Re-armed by every converted move: it reports only when no piece at all
    // has come by the time the last move's bubble must have arrived.
    unschedule("no_piece_check");
    // The wait starts afresh from the latest move and grows with the count: after the third
    // converted move it is 3.0 + 0.1 * 3 = 3.3 seconds.
    scheduleOnce([this](float dt) { noPieceCheck(dt); },
                 NO_PIECE_WAIT + NO_PIECE_STAGGER * float(_expectedBalls), "no_piece_check");
}

void GamePhyLayer::noPieceCheck(float) {
    if (_piecesHandedOver == 0) finishCollection();
}

void GamePhyLayer::onEventAddSprite(EventCustom* event) {
    Cell* cell = event->getUserObjectAs<Cell>();
    if (!cell || !cell->getSprite()) return;
    // Counted on arrival, not when the ball is thrown, so that noPieceCheck cannot end the
    // collection while the first piece is still floating.
    ++_piecesHandedOver;
    std::string amazedName = cell->getAmazedImgPath();
    std::string normalName = cell->getCellImgPath();
    Node* from = cell->getParent();
    // The piece's position is relative to its own parent, so it goes through world space into this
    // layer's space. Without a parent it is taken as a world position already.
    Point2 position = convertToNodeSpace(from ? from->convertToWorldSpace(cell->getPosition()) : cell->getPosition());

    Sprite* floating = Sprite::createWithSpriteFrameName(normalName);
    floating->setPosition(position);
    addChild(floating);
    Sprite* bubble = Sprite::createWithSpriteFrameName(BUBBLE_FRAME);
    Size size = floating->getContentSize();
    bubble->setPosition({size.width / 2, size.height / 2});
    floating->addChild(bubble);

    float duration = FLOAT_MIN_TIME + unitDraw();
    float sign = Random::getInstance().lrand48() % 2 != 0 ? 1.0f : -1.0f;
    float rise = float(FLOAT_MIN_RISE + Random::getInstance().lrand48() % FLOAT_RISE_SPREAD);
    float swing = position.x >= SWING_MIN_X && position.x <= SWING_MAX_X ? rise : 0;
    // The path zigzags upwards with equal steps. With a rise of 30, a positive sign and a start at
    // x 240, the points lie at x 270, 210, 270, 210 and 30, 60, 90, 120 above the start.
    std::vector<Vec2> path{position,
                           position + Vec2(sign * swing, rise),
                           position + Vec2(-sign * swing, 2 * rise),
                           position + Vec2(sign * swing, 3 * rise),
                           position + Vec2(-sign * swing, 4 * rise)};
    floating->runAction(
        Sequence::create(ScaleTo::create(FLOAT_SCALE_TIME, FLOAT_SCALE), CardinalSplineTo::create(duration, path, 0)));

    RefPtr<Sprite> keep(floating);
    // The wait equals the growing time plus the spline's time, so the bubble bursts when the piece
    // reaches the top of its path. The ball is thrown only after the burst has played.
    bubble->runAction(Sequence::create(
        DelayTime::create(duration + FLOAT_SCALE_TIME),
        Animate::create(Animation::createFromFrameStem(BURST_STEM, BURST_FRAME_TIME)),
        CallFunc::create([this, keep, amazedName] {
            keep->setVisible(false);
            addSprite(amazedName, keep->getPosition());
            // The hidden piece leaves at the next step, after its bubble.
            keep->runAction(RemoveSelf::create());
        }),
        RemoveSelf::create()));
}

void GamePhyLayer::addSprite(const std::string& pictureName, Point2 position) {
    // Every burst piece is counted, even one that gets no ball. With three converted moves, the
    // fourth piece to burst stops here, so balls never outnumber the moves counted so far.
    ++_offeredBalls;
    if (_offeredBalls > _expectedBalls) return;
    _active = true;

    // The sideways speed starts in the range -100 to 100 and the upward speed in 100 to 300, so
    // each ball first goes up.
    float vx = SPEED_SPREAD * unitDraw() + SPEED_X_MIN;
    float vy = SPEED_SPREAD * unitDraw() + SPEED_Y_MIN;
    // Slow throws get a push away from the nearer side, and throws at a side
    // turn back towards the middle.
    if (vx >= 0 && vx <= SLOW_SPEED && position.x < THROW_RIGHT_LIMIT) vx += SLOW_SPEED;
    // The push keeps the direction the throw already has: at x 240 a speed of 30 becomes 80 and
    // -30 becomes -80. At x 420 a speed of 30 gets no push and is only turned to -30 below.
    if (vx >= -SLOW_SPEED && vx <= 0 && position.x > THROW_LEFT_LIMIT) vx -= SLOW_SPEED;
    if ((position.x > THROW_RIGHT_LIMIT && vx > 0) || (position.x < THROW_LEFT_LIMIT && vx < 0)) vx = -vx;

    Sprite* ball = Sprite::createWithSpriteFrameName(pictureName);
    ball->setScale(BALL_SCALE);
    float radius = ball->getContentSize().width / 2;
    if (radius <= 0) radius = 1;  // a missing picture still falls and scores
    PhysicsBody* body = PhysicsBody::createCircle(radius, BALL_MATERIAL);
    body->setCategoryBitmask(COLLECTION_BITS);
    body->setContactTestBitmask(COLLECTION_BITS);
    body->setCollisionBitmask(COLLECTION_BITS);
    body->setGravityEnable(true);
    body->setVelocity({vx, vy});
    body->setAngularVelocity(SPIN_LIMIT * (2 * unitDraw() - 1));
    ball->setPhysicsBody(body);
    ball->setPosition(position);
    addChild(ball);
    _fallingBalls.push_back({ball, 0});
}

void GamePhyLayer::update(float dt) {
    // _active keeps the empty list from looking like a finished collection before the first ball
    // has been thrown.
    if (!_active || _reported) return;
    // Landings are gathered first and scored after the loop, so listeners of the score event never
    // run while the list is being walked and erased from.
    std::vector<float> landings;
    for (auto it = _fallingBalls.begin(); it != _fallingBalls.end();) {
        it->age += dt;
        Sprite* ball = it->sprite.get();
        // Age alone is enough to land a ball; it then scores by its x wherever it is stuck. A ball
        // at exactly LANDING_Y is still falling.
        if (ball->getPositionY() < LANDING_Y || it->age >= BALL_TIMEOUT) {
            if (it->age >= BALL_TIMEOUT && ball->getPositionY() >= LANDING_Y)
                log("GamePhyLayer: a ball stuck at %.0f,%.0f counts as landed", ball->getPositionX(),
                    ball->getPositionY());
            // The x is read before the ball leaves the layer and its entry, which holds a
            // reference to it, is erased.
            landings.push_back(ball->getPositionX());
            ball->removeFromParent();
            it = _fallingBalls.erase(it);
        } else {
            ++it;
        }
    }
    for (float x : landings) addScore(x);
    if (_fallingBalls.empty()) finishCollection();
}

// Both endings may call this, so _reported lets only the first one through; a second pass would
// sink the cans twice and report twice.
void GamePhyLayer::finishCollection() {
    if (_reported) return;
    _reported = true;
    _active = false;
    unscheduleUpdate();
    unschedule("no_piece_check");
    // The cans start to sink after one second and the slowest needs 0.4 + 0.5 = 0.9 seconds, so
    // they are down when the report goes out at two seconds. The last flying number scores 1.2
    // seconds after its landing, also before the report. Keep both margins when changing these
    // times.
    runAction(Sequence::create(DelayTime::create(END_WAIT), CallFunc::create([this] { canActDown(); }),
                               DelayTime::create(END_WAIT), CallFunc::create([this] {
                                   EventDispatcher::getInstance().dispatchCustomEvent("event_cell_phy_done", this);
                               })));
}

// Both comparisons are strict, so a ball exactly on a bound belongs to neither neighbour: x 150
// gives can 1, but x 104 gives can 0 through the fallback.
int GamePhyLayer::canIndexAt(float x) {
    for (int i = 0; i < CAN_COUNT; ++i)
        if (CAN_BOUNDS[size_t(i)] < x && x < CAN_BOUNDS[size_t(i + 1)]) return i;
    return 0;
}

void GamePhyLayer::addScore(float x) {
    int can = canIndexAt(x);
    int points = CAN_POINTS[size_t(can)];
    float centre = CAN_CENTRES[size_t(can)];
    // The event carries the address of a local variable, so a listener must read the points during
    // the call and not keep the pointer.
    EventDispatcher::getInstance().dispatchCustomEvent("event_score_update", &points);

    addBatchedParticles(this, CAN_STAR_EFFECT, {centre, STARS_Y}, Z_CAN_STARS);
    LabelAtlas* label =
        LabelAtlas::create(std::to_string(points), POINTS_FONT, POINTS_FONT_WIDTH, POINTS_FONT_HEIGHT, '0');
    label->setAnchorPoint({0.5f, 0.5f});
    label->setPosition({centre, POINTS_Y});
    addChild(label, Z_CAN_FRONT + 1);
    // The number rises 70 in half a second, then flies to the score in 0.7 seconds and scores
    // again there. A ball in the middle can is thus worth 6000 in all.
    label->runAction(Sequence::create(
        EaseOut::create(MoveBy::create(0.5, POINTS_RISE), POINTS_EASE),
        EaseOut::create(MoveTo::create(0.7, SCORE_PLACE), POINTS_EASE), CallFunc::create([points] {
            // Deliberate: every landing reaches the score twice, once here.
            int again = points;
            EventDispatcher::getInstance().dispatchCustomEvent("event_score_update", &again);
        }),
        MoveBy::create(0.2, POINTS_NUDGE), FadeOut::create(0.2), RemoveSelf::create()));
}
