/*
 * Floats bubbles from a fixed pool and pays out the reward of a popped one. init creates the whole
 * pool and a repeating timer that launches idle bubbles from it, so only the reward icons are
 * created later. A popped bubble reports through an event; onEventBubble pays into the profile
 * first and then sends an icon to the matching counter. The flight is only for show, and the
 * reward does not depend on its finishing.
 */
#include "map/level_overstory.h"

#include "profile/level_map_data.h"

#include <cmath>
#include <vector>

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/core/clock.h"
#include "engine/core/dispatcher.h"
#include "engine/core/random.h"
#include "profile/user_data.h"

namespace {

// One of each kind, then four more empty ones: the launcher always finds an
// empty bubble while a few are still floating.
constexpr Bubble_Type BUBBLE_LIST[] = {BubbleEmpty,   BubbleCoin,     BubbleLife,    BubbleHammer,
                                       BubbleRefresh, BubbleSwap,     BubbleAddMoves, BubbleConvert,
                                       BubbleEmpty,   BubbleEmpty,    BubbleEmpty,   BubbleEmpty};

// The counters the icons fly to: coins at the top right, lives at the top
// left, props to the prop bag at the bottom.
constexpr engine::Vec2 COIN_TARGET{444, 758};
// The targets are world points; onEventBubble converts them to this layer's space before the
// flight.
constexpr engine::Vec2 LIFE_TARGET{38, 762};
constexpr engine::Vec2 PROP_TARGET{353, 37};

constexpr float ICON_GROW_SCALE = 1.3f;
constexpr float ICON_GROW_TIME = 0.3f;
constexpr float ICON_FLY_TIME = 0.6f;

constexpr const char* LAUNCH_KEY = "LevelOverstory::updateRunBubble";

}  // namespace

LevelOverstory* LevelOverstory::create() {
    auto* layer = new LevelOverstory();
    return engine::finishCreate(layer, layer->init());
}

bool LevelOverstory::init() {
    if (!Layer::init()) return false;
    // The seed is the wall clock cut to whole seconds.
    engine::Random::getInstance().seedFromClock(uint64_t(std::floor(engine::getWallClockSeconds())));
    // Twelve bubbles: five empty ones and a single one for each of the seven rewards, so the same
    // reward is not launched again while its bubble floats.
    for (Bubble_Type kind : BUBBLE_LIST) {
        Bubble* bubble = Bubble::create();
        bubble->setAttribute(kind, {0, 0});
        bubble->notBubble();
        addChild(bubble);
        _bubbles.pushBack(bubble);
    }
    auto* listener = engine::EventListenerCustom::create(Bubble::EVENT_POPPED,
                                                         [this](engine::EventCustom* event) { onEventBubble(event); });
    engine::EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, this);
    schedule([this](float dt) { updateRunBubble(dt); }, LAUNCH_INTERVAL, LAUNCH_KEY);
    return true;
}

void LevelOverstory::updateRunBubble(float) {
    int draw = engine::Random::getInstance().randomInt(0, DRAW_RANGE - 1);
    if (draw >= REWARD_CHANCE) {
        isCreateNone();
    } else if (isCreateNoNone()) {
        isCreateNone();
    }
}

// Takes the first idle empty bubble in pool order. With all five afloat it launches nothing and
// returns false.
bool LevelOverstory::isCreateNone() {
    for (Bubble* bubble : _bubbles) {
        if (bubble->getKind() == BubbleEmpty && !bubble->isFloating()) {
            launch(bubble);
            return true;
        }
    }
    return false;
}

bool LevelOverstory::isCreateNoNone() {
    // Idle reward bubbles are gathered first, so the draw is made only among those that can start
    // now.
    std::vector<Bubble*> idle;
    for (Bubble* bubble : _bubbles)
        if (bubble->getKind() != BubbleEmpty && !bubble->isFloating()) idle.push_back(bubble);
    // With every reward bubble afloat there is nothing to draw from, and pick must not get an
    // empty list.
    if (idle.empty()) return false;
    launch(engine::Random::getInstance().pick(idle));
    return true;
}

void LevelOverstory::launch(Bubble* bubble) {
    bubble->setLocalZOrder(LAUNCHED_Z);
    bubble->runBubble();
}

// All props share the bag as their target. The origin returned for other kinds is no counter, only
// a fallback.
engine::Vec2 LevelOverstory::getRewardTarget(Bubble_Type kind) {
    switch (kind) {
        case BubbleCoin: return COIN_TARGET;
        case BubbleLife: return LIFE_TARGET;
        case BubbleHammer:
        case BubbleRefresh:
        case BubbleSwap:
        case BubbleAddMoves:
        case BubbleConvert: return PROP_TARGET;
        default: return {0, 0};
    }
}

void LevelOverstory::grantReward(Bubble_Type kind) {
    UserData& profile = *UserData::getInstance();
    // Props are counted one at a time: a stock of 3 is read, raised and stored as 4.
    auto addProp = [&profile](PropKind prop) { profile.setPropStock(prop, profile.getPropStock(prop) + 1); };
    switch (kind) {
        case BubbleCoin: profile.updateCoin(LevelMapData::getInstance()->getBubbleCoins()); break;
        // No cap: a life from a bubble may take the lives past the limit.
        case BubbleLife: profile.updateHp(1); break;
        case BubbleHammer: addProp(PropKind::Hammer); break;
        case BubbleRefresh: addProp(PropKind::Refresh); break;
        case BubbleSwap: addProp(PropKind::Swap); break;
        case BubbleAddMoves: addProp(PropKind::Add); break;
        case BubbleConvert: addProp(PropKind::Convert); break;
        default: break;
    }
}

void LevelOverstory::onEventBubble(engine::EventCustom* event) {
    auto* bubble = event->getUserObjectAs<Bubble>();
    if (!bubble) return;
    Bubble_Type kind = bubble->getKind();
    const char* frame = Bubble::getKindFrameName(kind);
    // Checked before the payout, so a kind without a picture gives neither reward nor icon.
    if (!frame) return;
    // Paid before the animation, so leaving the map in mid-flight costs the player nothing.
    grantReward(kind);
    engine::Sprite* icon = engine::Sprite::createWithSpriteFrameName(frame);
    // The tap point is in the bubble's own space, so it goes through world space into this
    // layer's, and the icon starts where the finger touched.
    icon->setPosition(convertToNodeSpace(bubble->convertToWorldSpace(bubble->getTapPosition())));
    addChild(icon, LAUNCHED_Z + 1);
    // The icon swells to 1.3 in 0.3 seconds, flies for 0.6 and is removed after 0.9. Removal must
    // stay last, since it takes the icon running these steps off the layer.
    icon->runAction(engine::Sequence::create(
        engine::ScaleTo::create(ICON_GROW_TIME, ICON_GROW_SCALE),
        engine::MoveTo::create(ICON_FLY_TIME, convertToNodeSpace(getRewardTarget(kind))),
        engine::CallFuncN::create([this](engine::Node* node) { startDone(node); })));
}

void LevelOverstory::startDone(engine::Node* icon) { icon->removeFromParent(); }
