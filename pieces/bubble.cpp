/*
 * Drives one reusable bubble through rest, flight and pop, using two flags, the picture's
 * visibility and the actions running on the picture. setAttribute fills the bubble and runBubble
 * launches it; the flight then ends in notBubble, either by itself or by way of a tap, the pop
 * animation and the reward event. Each stage stops the picture's actions before it starts its own,
 * so the closing callback of an earlier stage cannot fire into a later one.
 */
#include "pieces/bubble.h"

#include "engine/core/actions_instant.h"
#include "engine/render/animation.h"
#include "engine/core/dispatcher.h"
#include "engine/core/random.h"

namespace {

// The zigzag, 900 points up: control points relative to the launch point.
constexpr engine::Vec2 FLOAT_PATH[] = {{0, 0},     {40, 100},  {-40, 200}, {40, 300},  {-40, 400},
                                       {40, 500},  {-40, 600}, {40, 700},  {-40, 800}, {40, 900}};
constexpr float FLOAT_TENSION = 0;
// Launch points spread over the bottom edge; scales from 0.5 to 1.5.
constexpr float LAUNCH_LEFT = 40;
constexpr float LAUNCH_SPREAD = 400;
constexpr float LAUNCH_MIN_SCALE = 0.5f;

// Indexed by Bubble_Type, so the order must follow the enum; index 0, the empty kind, has no
// frame.
constexpr const char* KIND_FRAMES[BUBBLE_TYPE_COUNT] = {
    nullptr,           "Level_coin.png",  "UI_WIN_xin.png",     "ICON_chuizi.png",
    "ICON_mofabang.png", "ICON_huhuan.png", "ICON_jiabu.png", "ICON_xiyin.png",
};

double draw01() { return engine::Random::getInstance().lrand48Fraction(); }

}  // namespace

Bubble* Bubble::create() {
    auto* bubble = new Bubble();
    return engine::finishCreate(bubble, bubble->init());
}

Bubble::~Bubble() {
    // onExit clears the pointer, so this acts only when the bubble dies still registered; the
    // listener holds a plain this and must go first.
    if (_touchListener) engine::EventDispatcher::getInstance().removeEventListener(_touchListener.get());
}

const char* Bubble::getKindFrameName(Bubble_Type kind) {
    return kind >= 0 && kind < BUBBLE_TYPE_COUNT ? KIND_FRAMES[kind] : nullptr;
}

bool Bubble::init() {
    if (!Layer::init()) return false;
    _canTouch = false;
    _active = false;
    _duration = DEFAULT_DURATION;
    _picture = engine::Sprite::createWithSpriteFrameName(PICTURE);
    addChild(_picture);
    _path.assign(std::begin(FLOAT_PATH), std::end(FLOAT_PATH));
    notBubble();
    return true;
}

void Bubble::setAttribute(Bubble_Type kind, engine::Vec2 position) {
    _picture->setPosition(position);
    _kind = kind;
    _kindFrameName = getKindFrameName(kind);
    addSprite();
}

void Bubble::addSprite() {
    // A reused bubble drops its earlier content first; an empty or out-of-range kind then stays
    // bare.
    _picture->removeAllChildren();
    if (!_kindFrameName) return;
    engine::Sprite* content = engine::Sprite::createWithSpriteFrameName(_kindFrameName);
    const engine::Size& size = _picture->getContentSize();
    content->setPosition(size.width / 2, size.height / 2);
    _picture->addChild(content);
}

void Bubble::runBubble() {
    // A draw of 0.5 gives x = 40 + 200 = 240, and the path's second point then lies at (280, 100).
    engine::Vec2 start(LAUNCH_LEFT + float(LAUNCH_SPREAD * draw01()), 0);
    _picture->setPosition(start);
    _picture->setScale(LAUNCH_MIN_SCALE + float(draw01()));
    activateBubble();
    std::vector<engine::Vec2> points;
    points.reserve(_path.size());
    for (engine::Vec2 p : _path) points.push_back(start + p);
    _picture->stopAllActions();
    _picture->runAction(engine::Sequence::create(
        engine::CardinalSplineTo::create(_duration, points, FLOAT_TENSION),
        engine::CallFunc::create([this] { notBubble(); })));
}

void Bubble::activateBubble() {
    _active = true;
    _canTouch = true;
    _picture->setVisible(true);
}

void Bubble::notBubble() {
    _picture->stopAllActions();
    _picture->setSpriteFrame(PICTURE);
    _canTouch = false;
    _picture->setVisible(false);
}

void Bubble::touchResult() { bubbleAnimated(true); }

void Bubble::bubbleAnimated(bool reward) {
    _picture->stopAllActions();
    engine::Animation* pop = engine::Animation::createFromFrameStem(POP_ANIMATION, POP_FRAME_TIME);
    _picture->runAction(engine::Sequence::create(engine::Animate::create(pop), engine::CallFunc::create([this, reward] {
        if (reward)
            bubbleAnimatedEnd();
        else
            notBubble();
    })));
}

void Bubble::bubbleAnimatedEnd() {
    // The layer that pays the reward may remove this bubble; keep it until done.
    engine::RefPtr<Bubble> self(this);
    if (_kind != BubbleEmpty) engine::EventDispatcher::getInstance().dispatchCustomEvent(EVENT_POPPED, this);
    notBubble();
}

bool Bubble::onTouchBegan(engine::Touch* touch) {
    if (!_canTouch || !_active) return false;
    if (!_picture->getBoundingBox().containsPoint(convertToNodeSpace(touch->getLocation()))) return false;
    // Lowered at once, while _canTouch stays up through the pop, so a second tap during the
    // animation is refused and the reward is sent once.
    _active = false;
    _tapPosition = _picture->getPosition();
    touchResult();
    return true;
}

void Bubble::onEnter() {
    Layer::onEnter();
    auto* listener = engine::EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](engine::Touch* touch, engine::Event*) { return onTouchBegan(touch); };
    _touchListener = listener;
    // A fixed priority is not tied to the node, which is why onExit and the destructor remove the
    // listener by hand.
    engine::EventDispatcher::getInstance().addEventListenerWithFixedPriority(listener, TOUCH_PRIORITY);
}

void Bubble::onExit() {
    if (_touchListener) {
        engine::EventDispatcher::getInstance().removeEventListener(_touchListener.get());
        _touchListener.reset();
    }
    // Cutting the actions also drops their closing callback: a pop interrupted here sends no
    // reward event.
    _picture->stopAllActions();
    _canTouch = false;
    Layer::onExit();
}
