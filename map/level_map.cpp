/*
 * Builds the scrolling sea map from the objects of a tile map and runs what happens on it: taps
 * that open a level's entry popup, and the timed scroll and offer after a level. init reads the
 * player's progress into _currentLevel and the level just left into _targetLevel before any node
 * is built, since the node builders compare against both to choose locks, the avatar and the
 * scroll target. Building leaves a height in _scrollTargetY, which scrollToCur uses later. The
 * scroll offset moves the background and also tells a tap on a node from a drag of the map. Custom
 * events show or hide the finger and ask for the next offer.
 */
#include "map/level_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/actions_instant.h"
#include "engine/core/actions_interval.h"
#include "engine/render/animation.h"
#include "engine/core/director.h"
#include "engine/core/dispatcher.h"
#include "engine/core/ease.h"
#include "engine/render/label.h"
#include "engine/render/label_atlas.h"
#include "engine/core/log.h"
#include "engine/render/particles.h"
#include "engine/media/tmx.h"
#include "engine/ui/image_view.h"
#include "profile/level_map_data.h"
#include "map/map_popups.h"
#include "map/map_rules.h"
#include "profile/user_data.h"
#include "shell/audio.h"
#include "ui/screen_helpers.h"

namespace {

using engine::Vec2;

UserData& profile() { return *UserData::getInstance(); }

constexpr float VIEW_WIDTH = 480;
constexpr float VIEW_HEIGHT = 800;

// Layers inside the scroll view.
constexpr int DECORATION_Z = 0;
// The finale shares these two values: its picture takes the node layer's and its glow the boss
// layer's, which keeps the glow behind the picture.
constexpr int BOSS_LAYER_Z = 1;
constexpr int NODE_LAYER_Z = 2;
constexpr int FISH_Z = 3;
constexpr int EFFECT_LAYER_Z = 10;
constexpr int FINGER_Z = 10;
constexpr int AVATAR_Z = 99;
// Layers of the map itself, bottom first.
constexpr int BACKGROUND_Z = 0;
constexpr int PARALLAX_FAR_Z = 1;
constexpr int PARALLAX_NEAR_Z = 2;
constexpr int SCROLL_VIEW_Z = 3;
constexpr int SCREEN_BUBBLES_Z = 4;
// The rewards fly above the menu and under the touch shield.
constexpr int REWARD_Z = 1;

// The sea behind the map with its light bands; it moves this far over the
// whole scroll.
constexpr const char* SEA_PICTURE = "ui/map_sea.png";
constexpr float BACKGROUND_TRAVEL = 1000;
constexpr float PARALLAX_FAR_RATE = 1.0f / 6;
constexpr float PARALLAX_NEAR_RATE = 0.125f;

// Nodes.
constexpr const char* LEVEL_NODE = "lv_map_jellyfish_0.png";
constexpr const char* BOSS_NODE = "lv_map_jellyfish_1.png";
constexpr const char* NODE_DIGITS = "number/lv_jelly_num.png";
constexpr int NODE_DIGIT_WIDTH = 22;
constexpr int NODE_DIGIT_HEIGHT = 31;
constexpr const char* GRADE_GLOW = "lv_map_star_%d.png";
constexpr Vec2 GRADE_GLOW_AT{35, 35};
constexpr const char* STAR_BAR = "lv_map_pjstar_bg.png";
constexpr Vec2 STAR_BAR_AT{35, -5};
constexpr int STAR_BAR_Z = 50;
constexpr int STAR_Z = 60;
// A level not yet open is grey, with a padlock at its foot; the next level
// to play glows and breathes.
constexpr const char* NODE_LOCK = "lv_map_node_lock.png";
// From the node's right edge, at its foot.
constexpr Vec2 NODE_LOCK_FROM_RIGHT{-20, 14};
// A gate level's sign stands beside its node, toward the middle of the sea.
constexpr const char* GATE_SIGN = "lv_map_gate.png";
constexpr float GATE_SIGN_GAP = 4;
constexpr int GATE_SIGN_Z = 3;
constexpr const char* GATE_SIGN_NAME = "gate_sign";
constexpr int NODE_LOCK_Z = 70;
constexpr engine::Color3B LOCKED_NUMBER{150, 160, 175};
constexpr const char* NEXT_HALO = "lv_map_node_next.png";
constexpr float NEXT_HALO_LOW = 0.55f;
constexpr float NEXT_PULSE_TIME = 0.8f;

// The journey's end above the last level: grey until every level is won,
// then lit, with its rays turning behind it and the avatar beside it.
constexpr const char* FINALE = "lv_map_finale.png";
constexpr const char* FINALE_GLOW = "lv_map_finale_glow.png";
constexpr float FINALE_RISE = 330;
constexpr float FINALE_X = 240;
constexpr engine::Color3B FINALE_UNREACHED{150, 160, 175};
// Seconds for a full turn: 360 degrees in 12 s, or 30 degrees a second.
constexpr float FINALE_GLOW_TURN = 12;
constexpr Vec2 FINALE_AVATAR_AT{-200, -40};

// The finger and the firework beside level 1 on a fresh profile.
constexpr const char* FINGER = "finger.png";
constexpr float FINGER_SCALE = 0.8f;
// Tilted to point up and left, at the node.
constexpr float FINGER_ROTATION = -45;
constexpr Vec2 FINGER_OFFSET{80, 0};
constexpr Vec2 FINGER_BOB{30, -30};
constexpr float FINGER_BOB_TIME = 0.4f;
constexpr float FINGER_BOB_RATE = 2;
constexpr const char* FIREWORK = "game/yanhua.png";
constexpr Vec2 FIREWORK_OFFSET{50, 40};
constexpr int FIREWORK_Z = 9;
constexpr float FIREWORK_GROW = 2;
constexpr float FIREWORK_TIME = 0.4f;

// The avatar above the furthest level reached.
constexpr const char* AVATAR = "newui/ui_common_kg.png";
constexpr Vec2 AVATAR_LIFT{0, 60};
constexpr int AVATAR_ENABLED_FROM = 10;
constexpr float AVATAR_MOVE_TIME = 0.8f;
constexpr const char* AVATAR_BACK = "newui/ui_image_bg.png";
constexpr Vec2 AVATAR_BACK_AT{44, 60};
constexpr const char* AVATAR_STAR = "star_yellow.png";
constexpr Vec2 AVATAR_STAR_AT{44, 66};
constexpr Vec2 AVATAR_HOLDER_AT{10, 25};
constexpr const char* AVATAR_FRAME = "newui/UI_BY_GP_touxiangkuang.png";
constexpr Vec2 AVATAR_FRAME_AT{-10, -3};
constexpr const char* NICKNAME_FONT = "arial";
constexpr float NICKNAME_SIZE = 14;
constexpr Vec2 NICKNAME_AT{43, 15};
constexpr const char* RED_DOT = "UI_hongdian.png";
constexpr Vec2 RED_DOT_AT{80, 96};
constexpr float RED_DOT_PULSE = 0.33f;
constexpr float RED_DOT_BIG = 1.2f;

// The sea floor.
constexpr const char* SHIP = "lv_map_ship.png";
constexpr Vec2 SHIP_AT{0, -75};
constexpr float UNDER_SHIP_SIZE = 480;
constexpr const char* SEA_FLOOR = "lv_map_seabottom.png";
constexpr Vec2 SEA_FLOOR_AT{0, 107};
constexpr const char* CRAB = "lv_map_pangxie_0.png";
constexpr const char* CRAB_WALK = "lv_map_pangxie";
constexpr Vec2 CRAB_AT{228, 113};
constexpr float CRAB_STEP = 10;
constexpr float CRAB_WALK_TIME = 1.2f;
constexpr float CRAB_FRAME_TIME = 0.1f;
constexpr unsigned CRAB_LOOPS = 6;
constexpr float CRAB_REST = 2;
// Side decorations, climbing the map on both edges (map_rules::decorationCount).
constexpr const char* DECORATION = "lv_map_decoration_%d.png";
constexpr const char* DECORATION_BUBBLES = "star/small_bubble_2.plist";
constexpr Vec2 DECORATION_BUBBLES_AT{30, 150};
constexpr const char* SCREEN_BUBBLES = "star/xuanguanjiemian_qipao.plist";
constexpr Vec2 SCREEN_BUBBLES_AT{240, 0};

// Fish schools crossing the sea: picture stem, height, fish, seconds a crossing.
struct School {
    const char* stem;
    float y;
    int fish;
    float crossing;
};
constexpr School SCHOOLS[] = {
    {"lv_map_fish_2", 520, 3, 16}, {"lv_map_fish_0", 980, 2, 21},
    {"lv_map_fish_1", 1460, 4, 18}, {"lv_map_fish_3", 1900, 2, 24},
};
// Seconds a frame for the first fish of a school; addFish adds 0.02 for each one after it.
constexpr float FISH_FRAME_TIME = 0.15f;
constexpr float FISH_SPACING = 46;
constexpr float FISH_MARGIN = 120;

// Return from a level.
constexpr float RETURN_SCROLL_DELAY = 0.4f;
constexpr float RETURN_OFFER_DELAY = 4.2f;
constexpr float BOSS_PREVIEW_DELAY = 1.5f;
constexpr float BOSS_PREVIEW_HOLD = 1.0f;
// The boss preview centres a little above the boss node itself.
constexpr float BOSS_PREVIEW_LIFT = 132;
constexpr float GUIDE_NEXT_DELAY = 0.5f;

// The rewards of a victory.
constexpr const char* REWARD_HEART = "UI_WIN_xin.png";
constexpr const char* REWARD_COIN = "UI_GP_jinbiicon.png";
constexpr int REWARD_COINS = 7;
constexpr float REWARD_DELAY = 1.5f;
constexpr float REWARD_COIN_GAP = 0.1f;
constexpr float REWARD_FADE_IN = 0.2f;
constexpr float REWARD_RISE = 40;
constexpr float REWARD_FLY = 0.6f;
constexpr float REWARD_FLY_RATE = 2;
constexpr float SQUASH_TIME = 0.3f;
constexpr float SQUASH_RETURN = 0.2f;

// Anchored at its centre unless the caller says otherwise; things that stand on an edge or a
// corner pass their own anchor.
engine::Sprite* frameSprite(const char* frame, Vec2 at, Vec2 anchor = {0.5f, 0.5f}) {
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName(frame);
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(at);
    return sprite;
}

engine::Action* forever(engine::FiniteTimeAction* action) {
    return engine::RepeatForever::create(action);
}

}  // namespace

// `level` matters in MODE_BACK_FROM_LEVEL, where it is the level just left; in other modes it is
// ignored and the current level is the target.
LevelMap* LevelMap::createIt(int mode, int level) {
    auto* map = new LevelMap();
    return engine::finishCreate(map, map->init(mode, level));
}

bool LevelMap::init(int mode, int level) {
    if (!Layer::init()) return false;
    _mode = mode;

    _scrollView = engine::ScrollView::create();
    _scrollView->setContentSize({VIEW_WIDTH, VIEW_HEIGHT});
    _scrollView->setDirection(engine::ScrollView::Direction::Vertical);
    _scrollView->setBounceEnabled(true);
    _scrollView->setScrollBarEnabled(false);
    addChild(_scrollView, SCROLL_VIEW_Z);
    // Plain containers inside the scroll view, made before addElements and addFinale run, because
    // those add nodes to them and look nodes up in them.
    _nodeLayer = engine::Node::create();
    _bossLayer = engine::Node::create();
    _effectLayer = engine::Node::create();
    _scrollView->addChild(_nodeLayer, NODE_LAYER_Z);
    _scrollView->addChild(_bossLayer, BOSS_LAYER_Z);
    _scrollView->addChild(_effectLayer, EFFECT_LAYER_Z);

    engine::TmxTiledMap* tiles = engine::TmxTiledMap::create(MAP_FILE);
    // The inner height is that of the tile map, but at least one view. Without a tile map the sea
    // still appears, 800 high and with no levels: addElements is skipped and addFinale finds no
    // node to stand above.
    float height = tiles ? std::max(VIEW_HEIGHT, tiles->getInfo().getPixelHeight()) : VIEW_HEIGHT;
    _scrollView->setInnerContainerSize({VIEW_WIDTH, height});
    if (tiles) _scrollView->addChild(tiles, DECORATION_Z);

    _finger = engine::Sprite::create(FINGER);
    _finger->setScale(FINGER_SCALE);
    _finger->setRotation(FINGER_ROTATION);
    _finger->setVisible(false);
    _scrollView->addChild(_finger, FINGER_Z);
    // The two moves cancel out, (30, -30) and then (-30, 30), so the finger does not drift however
    // long it bobs.
    _finger->runAction(forever(engine::Sequence::create(
        engine::EaseIn::create(engine::MoveBy::create(FINGER_BOB_TIME, FINGER_BOB), FINGER_BOB_RATE),
        engine::EaseOut::create(engine::MoveBy::create(FINGER_BOB_TIME, -FINGER_BOB), FINGER_BOB_RATE))));

    addBackground();

    // Both must be set before addElements, whose node builders compare each level with them. After
    // a first win of level 7 the target is 7 and the current level 8; after losing level 7 for the
    // first time both are 7.
    _currentLevel = profile().getCurLevel();
    _targetLevel = mode == MODE_BACK_FROM_LEVEL ? level : _currentLevel;

    // The order counts: decorations need the inner height set above, and the finale needs the last
    // level's node, which addElements makes.
    addDecorations();
    if (tiles) addElements(tiles);
    addFinale();

    // The map starts at its foot, so the later scroll to the target is seen as a climb.
    _scrollView->jumpToBottom();
    engine::ParticleSystem* bubbles = engine::ParticleSystem::create(SCREEN_BUBBLES);
    bubbles->setPosition(SCREEN_BUBBLES_AT);
    bubbles->setPaced(true);
    addChild(bubbles, SCREEN_BUBBLES_Z);
    addFish();

    // Asking for the state first records this step once per profile and not at each opening of the
    // map.
    if (!profile().gameActionLogState(3)) profile().gameActionLogDone(3);

    // The daily challenge is no step of the journey. Coming back from it is treated like a plain
    // opening: the map scrolls to the current level and offers nothing.
    if (mode == MODE_BACK_FROM_LEVEL && level != DAILY_CHALLENGE_LEVEL)
        playReturnSequence(level);
    else
        scheduleOnce([this](float dt) { scrollToCur(dt); }, RETURN_SCROLL_DELAY, "LevelMap::scrollToCur");

    _scrollView->addEventListener(
        [this](engine::Ref* sender, engine::ScrollView::EventType type) { scrolling(sender, type); });
    listen(EVENT_FINGER_TRUE, &LevelMap::fingerTrue);
    listen(EVENT_FINGER_FALSE, &LevelMap::fingerFalse);
    listen(EVENT_GUIDE_NEXT_LEVEL, &LevelMap::GUIDEnextLevel);
    listen(EVENT_HP_COIN_UPDATE, &LevelMap::updateHpAndCoin);
    // Until this is set scrolling() ignores events, so a half-built map is not moved.
    _built = true;
    return true;
}

float LevelMap::getScrollHeight() const { return _scrollView->getInnerContainerSize().height; }

// Turns a member function into an event listener tied to this layer. The lambda keeps a plain
// `this`, so the listener must not outlive the map; that is why it is registered with the layer's
// place in the scene graph.
void LevelMap::listen(const char* name, void (LevelMap::*handler)(engine::EventCustom*)) {
    auto* listener =
        engine::EventListenerCustom::create(name, [this, handler](engine::EventCustom* event) { (this->*handler)(event); });
    engine::EventDispatcher::getInstance().addEventListenerWithSceneGraphPriority(listener, this);
}

void LevelMap::addBackground() {
    // The sea and its bands of light, one opaque picture.
    _background = engine::Sprite::create(SEA_PICTURE);
    // With its origin at the lower left corner, the position set by scrolling() is simply the
    // shift from the foot of the map layer.
    _background->setAnchorPoint({0, 0});
    addChild(_background, BACKGROUND_Z);
    _parallaxFar = engine::Node::create();
    _parallaxNear = engine::Node::create();
    // They move by fractions of the scroll, for example 10 / 6 = 1.67 for an offset of 10, hence
    // the request for whole pixels.
    for (engine::Node* layer : {static_cast<engine::Node*>(_background), _parallaxFar, _parallaxNear})
        layer->setPixelAligned(true);
    // These are children of the map and not of the scroll view, so they stay put while it scrolls;
    // scrolling() moves them at their own rates.
    addChild(_parallaxFar, PARALLAX_FAR_Z);
    addChild(_parallaxNear, PARALLAX_NEAR_Z);
}

void LevelMap::addDecorations() {
    engine::Sprite* ship = frameSprite(SHIP, SHIP_AT, {0, 0});
    _scrollView->addChild(ship, DECORATION_Z);
    // A black square from y = -555 up to the ship's foot at -75. The scroll view may bounce past
    // its lower end, and this is what fills the space under the ship then.
    engine::LayerColor* underShip = engine::LayerColor::create({0, 0, 0, 255}, UNDER_SHIP_SIZE, UNDER_SHIP_SIZE);
    underShip->setPosition(SHIP_AT.x, SHIP_AT.y - UNDER_SHIP_SIZE);
    _scrollView->addChild(underShip, DECORATION_Z);
    // Anchored by its top left corner, so the picture hangs down from y = 107.
    _scrollView->addChild(frameSprite(SEA_FLOOR, SEA_FLOOR_AT, {0, 1}), DECORATION_Z);

    // A child of the ship, so CRAB_AT counts from the ship's corner and not from the map's.
    engine::Sprite* crab = frameSprite(CRAB, CRAB_AT, {0.5f, 0});
    ship->addChild(crab);
    engine::Animation* walk = engine::Animation::createFromFrameStem(CRAB_WALK, CRAB_FRAME_TIME, CRAB_LOOPS);
    // Ten points right, a rest, ten points left: the crab ends each round where it began. It rests
    // at the right end and turns round at the left end without a pause.
    auto* there = engine::Spawn::create(engine::MoveBy::create(CRAB_WALK_TIME, {CRAB_STEP, 0}),
                                        engine::Animate::create(walk));
    auto* back = engine::Spawn::create(engine::MoveBy::create(CRAB_WALK_TIME, {-CRAB_STEP, 0}),
                                       engine::Animate::create(walk)->reverse());
    crab->runAction(
        engine::Paced::forever(engine::Sequence::create(there, engine::DelayTime::create(CRAB_REST), back)));

    // Places one picture against an edge. The anchor lies on that same edge, so the picture grows
    // inward whatever its width. Bubbles become its child and use its coordinates.
    auto decorate = [this](int picture, float y, bool right, bool bubbles) {
        engine::Sprite* d = frameSprite(formatNumbered(DECORATION, picture).c_str(), {right ? VIEW_WIDTH : 0, y},
                                        {right ? 1.0f : 0.0f, 0});
        if (bubbles) {
            engine::ParticleSystem* p = engine::ParticleSystem::create(DECORATION_BUBBLES);
            p->setPaced(true);
            p->setPosition(DECORATION_BUBBLES_AT);
            d->addChild(p);
        }
        _scrollView->addChild(d, DECORATION_Z);
    };
    float top = getScrollHeight();
    using map_rules::Side;
    // The side names the series of heights here, not the edge. Pictures 0, 1, 2 take turns: 0
    // stands on the left with bubbles, 1 on the right edge, 2 on the left again.
    for (int i = 0; i < map_rules::decorationCount(Side::Left, top); ++i) {
        int picture = i % 3;
        decorate(picture, map_rules::decorationY(Side::Left, i), picture == 1, picture == 0);
    }
    // Pictures 3 to 6 take turns. Each round starts (i = 0, 4, 8) with picture 3 on the left edge
    // with bubbles, and the other three stand on the right.
    for (int i = 0; i < map_rules::decorationCount(Side::Right, top); ++i) {
        bool fourth = i % 4 == 0;
        decorate(i % 4 + 3, map_rules::decorationY(Side::Right, i), !fourth, fourth);
    }
}

void LevelMap::addFish() {
    for (const School& school : SCHOOLS) {
        // A school above the top of the map is left out: on a map 800 high the one at 520 swims
        // and those from 980 up do not.
        if (school.y > getScrollHeight()) continue;
        engine::Node* group = engine::Node::create();
        // The group starts 120 left of the view and its fish trail further left, so the whole
        // school begins out of sight.
        group->setPosition(-FISH_MARGIN, school.y);
        _scrollView->addChild(group, FISH_Z);
        for (int k = 0; k < school.fish; ++k) {
            // Fish follow at steps of 46, and each odd one sits 18.4 higher (46 x 0.4), which
            // makes a staggered row.
            engine::Sprite* fish = frameSprite((std::string(school.stem) + "_0.png").c_str(),
                                               {-FISH_SPACING * float(k), FISH_SPACING * 0.4f * float(k % 2)});
            fish->setScale(0.7f);
            // Each fish animates a little slower than the one before, 0.15 s a frame, then 0.17,
            // 0.19, so that they do not beat in step.
            fish->runAction(engine::Paced::forever(engine::Animate::create(
                engine::Animation::createFromFrameStem(school.stem, FISH_FRAME_TIME + 0.02f * float(k)))));
            group->addChild(fish);
        }
        // Across and back, facing the way it swims.
        float across = VIEW_WIDTH + 2 * FISH_MARGIN + FISH_SPACING * float(school.fish);
        // The fish are mirrored one by one; mirroring does not change their places in the group.
        // The captured group is the node that runs the action, so the action does not outlast it.
        auto turn = [group](bool flipped) {
            return engine::CallFunc::create([group, flipped] {
                for (engine::Node* fish : group->getChildren()) fish->setFlippedX(flipped);
            });
        };
        // For three fish the way is 480 + 240 + 138 = 858, from -120 to 738. The last fish, 92
        // behind, is then at 646, well past the right edge before the school turns. The rise of 40
        // is undone on the way back, so each round closes exactly.
        group->runAction(engine::Paced::forever(engine::Sequence::create(
            turn(false), engine::MoveBy::create(school.crossing, {across, 40}), turn(true),
            engine::MoveBy::create(school.crossing, {-across, -40}))));
    }
}

// Goes through the objects twice. Building the current level's node also places the avatar, which
// may need the previous node's position, and the objects need not be listed in level order.
void LevelMap::addElements(const engine::TmxTiledMap* map) {
    const engine::TmxObjectGroup* group = map->getObjectGroup(OBJECT_GROUP);
    if (!group) {
        engine::log("%s has no object group \"%s\": the map has no levels", MAP_FILE, OBJECT_GROUP);
        return;
    }
    // The previous node first: the avatar of a level just won starts there.
    for (const engine::TmxObject& object : group->objects) {
        const engine::TmxProperties& p = object.properties;
        std::string name = p.getString("name");
        if ((name == ELEMENT_LEVEL || name == ELEMENT_BOSS) && p.getInt("lv") == _currentLevel - 1) {
            // The same shift as in the second pass, so the avatar sets out from exactly where that
            // node is drawn.
            _previousNodePosition = {p.getFloat("x"), p.getFloat("y") - ELEMENT_DROP};
            _hasPreviousNode = true;
        }
    }
    for (const engine::TmxObject& object : group->objects) {
        const engine::TmxProperties& p = object.properties;
        std::string name = p.getString("name");
        int level = p.getInt("lv");
        Vec2 position{p.getFloat("x"), p.getFloat("y") - ELEMENT_DROP};
        if (name == ELEMENT_LEVEL)
            addLevelNode(level, position);
        else if (name == ELEMENT_BOSS)
            addBossNode(level, position);
        else if (name == ELEMENT_GATE)
            addGateSign(level);
        // Cloud-lock markers draw nothing.
    }
}

// Makes what level and boss nodes have in common: the picture and the number. It adds no listener;
// the callers do that for levels that can be reached. `position` is the lower left corner.
engine::Button* LevelMap::addNode(const char* picture, int level, Vec2 position, engine::Node* layer, int z) {
    engine::Button* node = engine::Button::create(picture, picture);
    node->setAnchorPoint({0, 0});
    node->setPosition(position);
    // The tag is the node's identity: getLevelNode finds it by this number and the tap callbacks
    // read the level back from it.
    node->setTag(level);
    // Touches must pass on to the scroll view, or a drag that starts on a node would not move the
    // map. acceptTap sorts out which of them were taps.
    node->setSwallowTouches(false);
    layer->addChild(node, z);
    // The digits are a strip of equal cells, 22 x 31, that starts with '0'.
    engine::LabelAtlas* number =
        engine::LabelAtlas::create(std::to_string(level), NODE_DIGITS, NODE_DIGIT_WIDTH, NODE_DIGIT_HEIGHT, '0');
    number->setAnchorPoint({0.5f, 0.5f});
    const engine::Size& size = node->getContentSize();
    number->setPosition(size.width / 2, size.height / 2);
    node->addChild(number);
    return node;
}

// True once progress has passed the last level: with 60 levels, at _currentLevel 61. The test for
// last > 0 keeps an empty level table from counting as a finished journey, since any level from 1
// up is above 0.
bool LevelMap::isJourneyComplete() const {
    int last = LevelMapData::getInstance()->getMaxLevel();
    return last > 0 && _currentLevel > last;
}

void LevelMap::addFinale() {
    int last = LevelMapData::getInstance()->getMaxLevel();
    engine::Button* lastNode = getLevelNode(last);
    if (!lastNode) return;
    const engine::Size& size = lastNode->getContentSize();
    // Measured from the middle of the last node: a node at y = 2000 and 80 high gives 2000 + 40 +
    // 330 = 2370. When the top of the map is too near for that, the finale stops a quarter of a
    // screen below it.
    float y = std::min(lastNode->getPositionY() + size.height / 2 + FINALE_RISE,
                       getScrollHeight() - map_rules::SCREEN_HEIGHT / 4);
    _finale = frameSprite(FINALE, {FINALE_X, y});
    _scrollView->addChild(_finale, NODE_LAYER_Z);
    if (!isJourneyComplete()) {
        _finale->setColor(FINALE_UNREACHED);
        return;
    }
    engine::Sprite* glow = frameSprite(FINALE_GLOW, {FINALE_X, y});
    _scrollView->addChild(glow, BOSS_LAYER_Z);
    glow->runAction(engine::Paced::forever(engine::RotateBy::create(FINALE_GLOW_TURN, 360)));
    // With the journey complete no level up to the last equals _currentLevel, so no such node has
    // set the scroll target or made the avatar. The finale takes over both, and the avatar can
    // still walk here from the last level's node.
    _scrollTargetY = y;
    addAvatar(_finale->getPosition() + FINALE_AVATAR_AT);
}

void LevelMap::addLevelNode(int level, Vec2 position) {
    engine::Button* node = addNode(LEVEL_NODE, level, position, _nodeLayer, 1);
    if (level == _targetLevel) _targetNodePosition = position;
    // Returning here leaves the node without a listener, so a level ahead of the player does not
    // answer taps, and it gets no grade either.
    if (level > _currentLevel) {
        showLocked(node);
        return;
    }
    // A gate reached but still closed looks locked too (a tap on it opens
    // nothing; the unlock popup comes from the map's own offer).
    if (profile().getLevelLock(level) == 1) showLocked(node);
    // A closed gate gets the listener too. The lock is read again at each tap, so a gate that
    // opens while the map is shown needs no new listener.
    node->addTouchEventListener(
        [this](engine::Ref* sender, engine::Widget::TouchEventType type) { menuLvCallback(sender, type); });
    int grade = profile().getAssessmentOfLevel(level);
    // The grade goes into a picture's name, so a value outside the range, such as 0 for no result,
    // must not reach addGrade.
    if (grade >= 1 && grade <= UserData::TOP_GRADE) addGrade(node, grade);
    if (level == _currentLevel) {
        // Level 1 is current as long as nothing has been won, which makes this the sign of a fresh
        // profile.
        if (level == 1) addFirstLevelHint(position);
        _scrollTargetY = position.y;
        showNext(node);
        addAvatar(position);
    }
}

// Needs the number label already in place, since it finds it among the children by type; addNode
// has put it there by then.
void LevelMap::showLocked(engine::Button* node) {
    node->setBright(false);
    for (engine::Node* child : node->getChildren())
        if (auto* number = dynamic_cast<engine::LabelAtlas*>(child)) number->setColor(LOCKED_NUMBER);
    // On a node 80 wide the padlock's centre is at (60, 14).
    Vec2 at{node->getContentSize().width + NODE_LOCK_FROM_RIGHT.x, NODE_LOCK_FROM_RIGHT.y};
    node->addChild(frameSprite(NODE_LOCK, at), NODE_LOCK_Z);
}

// The gate's object must come after its level's object in the group: the sign is placed by the
// finished node, and without one nothing is drawn.
void LevelMap::addGateSign(int level) {
    engine::Button* node = getLevelNode(level);
    if (!node) return;
    engine::Sprite* sign = frameSprite(GATE_SIGN, {0, 0});
    Vec2 position = node->getPosition();
    float width = node->getContentSize().width;
    const engine::Size& size = sign->getContentSize();
    // A node whose centre lies left of the middle gets the sign on its right, any other on its
    // left, so that the sign does not run off the nearer edge.
    bool toRight = position.x + width / 2 < map_rules::SCREEN_WIDTH / 2;
    // The sign is anchored at its centre, hence the half width. A node at x = 100, 80 wide, with a
    // sign 30 wide: 100 + 80 + 4 + 15 = 199, so the sign starts at 184, four points past the
    // node's edge.
    float x = toRight ? position.x + width + GATE_SIGN_GAP + size.width / 2 : position.x - GATE_SIGN_GAP - size.width / 2;
    sign->setPosition({x, position.y + size.height / 2});
    sign->setName(GATE_SIGN_NAME);
    // A sibling of the node and not its child, so the squash in addGoldAndHp does not bend the
    // sign.
    _nodeLayer->addChild(sign, GATE_SIGN_Z);
}

void LevelMap::showNext(engine::Button* node) {
    const engine::Size& size = node->getContentSize();
    engine::Sprite* halo = frameSprite(NEXT_HALO, {size.width / 2, size.height / 2});
    // Behind the node's picture, and under the grade glow, which is at -1.
    node->addChild(halo, -2);
    // Fades down to 140 (255 x 0.55, cut to a whole number) and back to full, 0.8 s each way.
    halo->runAction(engine::Paced::forever(engine::Sequence::create(
        engine::FadeTo::create(NEXT_PULSE_TIME, uint8_t(255 * NEXT_HALO_LOW)), engine::FadeTo::create(NEXT_PULSE_TIME, 255))));
}

// Differs from a level node in more than its picture: a boss shows no grade and no halo, and
// neither this method nor its tap callback asks for a gate lock. It lives in the boss layer, under
// the level nodes.
void LevelMap::addBossNode(int level, Vec2 position) {
    engine::Button* node = addNode(BOSS_NODE, level, position, _bossLayer, 0);
    if (level == _targetLevel) _targetNodePosition = position;
    if (level > _currentLevel) {
        showLocked(node);
        return;
    }
    node->addTouchEventListener(
        [this](engine::Ref* sender, engine::Widget::TouchEventType type) { menuBossCallback(sender, type); });
    if (level == _currentLevel) {
        _scrollTargetY = position.y;
        // The avatar marks the furthest level reached, a boss level too.
        addAvatar(position);
    }
}

// Expects a grade from 1 to TOP_GRADE; addLevelNode checks this before calling.
void LevelMap::addGrade(engine::Button* node, int grade) {
    node->addChild(frameSprite(formatNumbered(GRADE_GLOW, grade).c_str(), GRADE_GLOW_AT), -1);
    node->addChild(frameSprite(STAR_BAR, STAR_BAR_AT), STAR_BAR_Z);
    for (int i = 1; i <= grade; ++i) {
        // The place depends on both the star's number, counted from 1, and how many there are:
        // grade 3 asks for places 1, 2 and 3 of 3.
        map_rules::StarPlace place = map_rules::starOnArc(i, grade);
        engine::Sprite* star = frameSprite(map_rules::smallStarFrame(grade), place.position);
        star->setScale(place.scale);
        node->addChild(star, STAR_Z);
    }
}

void LevelMap::addFirstLevelHint(Vec2 position) {
    _finger->setPosition(position + FINGER_OFFSET);
    _finger->setVisible(true);
    engine::Sprite* firework = engine::Sprite::create(FIREWORK);
    firework->setPosition(position + FIREWORK_OFFSET);
    _scrollView->addChild(firework, FIREWORK_Z);
    // A round takes 0.8 s: 0.4 of growing and fading, then 0.4 unseen.
    firework->runAction(forever(engine::Sequence::create(
        engine::Spawn::create(engine::FadeOut::create(FIREWORK_TIME), engine::ScaleTo::create(FIREWORK_TIME, FIREWORK_GROW)),
        engine::DelayTime::create(FIREWORK_TIME), engine::CallFuncN::create([](engine::Node* n) {
            // Fading and scaling end at fixed values, so without this reset the second round would
            // start invisible and at double size, and nothing more would show.
            n->setOpacity(255);
            n->setScale(1);
        }))));
}

// Called for the one place that marks the player's progress: the node of the current level or,
// after the last one, the finale. `position` is the corner of that place; AVATAR_LIFT is added
// here.
void LevelMap::addAvatar(Vec2 position) {
    // The same picture when disabled: below level 10 it reacts to nothing
    // but keeps its colours.
    _avatar = engine::Button::create(AVATAR, AVATAR, AVATAR, engine::PictureSource::File);
    _avatar->setAnchorPoint({0, 0});
    // The avatar lies over the nodes, so it keeps its touches from reaching a node underneath.
    _avatar->setSwallowTouches(true);
    _avatar->setPressedActionEnabled(true);
    _avatar->setEnabled(_currentLevel >= AVATAR_ENABLED_FROM);
    engine::Sprite* back = engine::Sprite::create(AVATAR_BACK);
    back->setPosition(AVATAR_BACK_AT);
    _avatar->addChild(back, -1);
    _avatar->addChild(frameSprite(AVATAR_STAR, AVATAR_STAR_AT));
    engine::ImageView* holder = engine::ImageView::create();
    holder->setPosition(AVATAR_HOLDER_AT);
    _avatar->addChild(holder);
    engine::Sprite* frame = engine::Sprite::create(AVATAR_FRAME);
    frame->setAnchorPoint({0, 0});
    frame->setPosition(AVATAR_FRAME_AT);
    frame->setVisible(false);
    _avatar->addChild(frame);
    engine::Label* nickname =
        engine::Label::createWithSystemFont(profile().getWXNickName(), NICKNAME_FONT, NICKNAME_SIZE);
    nickname->setAnchorPoint({0.5f, 0.5f});
    nickname->setPosition(NICKNAME_AT);
    _avatar->addChild(nickname);
    engine::Sprite* dot = frameSprite(RED_DOT, RED_DOT_AT);
    dot->runAction(engine::Paced::forever(
        engine::Sequence::create(engine::ScaleTo::create(RED_DOT_PULSE, RED_DOT_BIG), engine::ScaleTo::create(RED_DOT_PULSE, 1))));
    // The dot calls the player to something waiting behind the avatar; the
    // avatar opens nothing yet, so the dot stays hidden until it does.
    dot->setVisible(false);
    _avatar->addChild(dot);
    _scrollView->addChild(_avatar, AVATAR_Z);
    Vec2 at = position + AVATAR_LIFT;
    // True when the level just left is the one right before the current one, as after a first win
    // of level 7: target 7, current 8. The avatar then walks over from node 7. On a plain opening
    // the target equals the current level, so the avatar stands in place at once.
    if (_currentLevel == _targetLevel + 1 && _hasPreviousNode) {
        _avatar->setPosition(_previousNodePosition + AVATAR_LIFT);
        _avatar->runAction(engine::MoveTo::create(AVATAR_MOVE_TIME, at));
    } else {
        _avatar->setPosition(at);
    }
}

// Levels and bosses sit in different layers, so both are searched by tag. Null means that the map
// has no node for this level, which callers take as nothing to do.
engine::Button* LevelMap::getLevelNode(int level) const {
    if (auto* node = dynamic_cast<engine::Button*>(_nodeLayer->getChildByTag(level))) return node;
    return dynamic_cast<engine::Button*>(_bossLayer->getChildByTag(level));
}

void LevelMap::scrollToY(float y, float duration) {
    // A height on the map is not yet an offset of the scroll view; scrollOffsetFor converts it,
    // and it needs the inner height to do so.
    float offset = map_rules::scrollOffsetFor(y, getScrollHeight());
    _scrollView->scrollToOffset({0, offset}, duration, true);
}

// The unused parameter is the time step of the scheduler; direct callers pass 0. The target was
// fixed while the nodes were built.
void LevelMap::scrollToCur(float) { scrollToY(_scrollTargetY, SCROLL_DURATION); }

void LevelMap::scrolling(engine::Ref*, engine::ScrollView::EventType type) {
    if (!_built || type != engine::ScrollView::EventType::Scrolling) return;
    float y = _scrollView->getContentOffset().y;
    _parallaxFar->setPositionY(y * PARALLAX_FAR_RATE);
    _parallaxNear->setPositionY(y * PARALLAX_NEAR_RATE);
    // The sea moves in proportion to the whole height: an offset of half the map shifts it by 500
    // of its 1000. The height is at least 800, so the division holds.
    _background->setPositionY(y * BACKGROUND_TRAVEL / getScrollHeight());
}

// Follows one touch through its phases and answers true just once, at the end of a tap. The
// members hold the state between calls, so each callback must pass on every phase, not the last
// alone.
bool LevelMap::acceptTap(engine::Widget::TouchEventType type) {
    float offset = _scrollView->getContentOffset().y;
    switch (type) {
        case engine::Widget::TouchEventType::Began:
            _touchStartY = offset;
            _largestDrag = 0;
            return false;
        case engine::Widget::TouchEventType::Moved:
            // The start and end alone are not enough: a map dragged by 60 and brought back ends
            // where it started. The largest distance on the way still gives that drag away. It is
            // the map's movement that counts here, not the finger's.
            _largestDrag = std::max(_largestDrag, int(std::fabs(offset - _touchStartY)));
            return false;
        case engine::Widget::TouchEventType::Ended:
            break;
        case engine::Widget::TouchEventType::Cancelled:
            return false;
    }
    return map_rules::isTap(_touchStartY, offset, _largestDrag) && _menuEnabled;
}

void LevelMap::openEntry(int level) {
    // One flag for all nodes: a quick second tap, on this node or another, must not open a second
    // popup. It comes back after a fixed time, whether or not the popup is still open.
    _menuEnabled = false;
    scheduleOnce([this](float) { _menuEnabled = true; }, MENU_DISABLED_TIME, "LevelMap::enableMenu");
    Audio::getInstance()->playEffect(Audio::EFFECT_BUTTON);
    engine::log("LevelMap::openEntry %d", level);
    map_popups::openLevelEntry(level, 0, ENTRY_POPUP_Z);
    // Entering level 1 ends the hint. It goes out as an event, which this map's own fingerFalse
    // answers by hiding the finger.
    if (level == 1) engine::EventDispatcher::getInstance().dispatchCustomEvent(EVENT_FINGER_FALSE, this);
}

void LevelMap::menuLvCallback(engine::Ref* sender, engine::Widget::TouchEventType type) {
    // Must run first and for each touch phase, because it also records the start and the drag.
    if (!acceptTap(type)) return;
    int level = static_cast<engine::Node*>(sender)->getTag();
    // A closed gate swallows the tap without a sound or a popup.
    if (profile().getLevelLock(level) == 1) return;
    openEntry(level);
}

void LevelMap::menuBossCallback(engine::Ref* sender, engine::Widget::TouchEventType type) {
    if (!acceptTap(type)) return;
    openEntry(static_cast<engine::Node*>(sender)->getTag());
}

// Plays after coming back from a level and always ends in nextLevel. It runs as an action of the
// map, so it ends with the map.
void LevelMap::playReturnSequence(int level) {
    LevelMapData& data = *LevelMapData::getInstance();
    if (data.isBossLv(level)) {
        // A preview of the next boss; after the last boss there is nothing
        // further to show, so the map stays on the level it offers next.
        float previewY = _scrollTargetY;
        if (engine::Button* boss = getLevelNode(data.nextBossLv(level)))
            previewY = boss->getPositionY() + BOSS_PREVIEW_LIFT;
        // The hold of 1 s is counted from the start of the scroll to the boss, not from its
        // arrival, so a longer scroll would eat into the time the boss is seen.
        runAction(engine::Sequence::create(
            engine::DelayTime::create(BOSS_PREVIEW_DELAY), engine::CallFunc::create([this, previewY] {
                // A drag by the player would fight the scripted scroll. Touch comes back in the
                // last step, so whoever stops this sequence early has to turn it on again.
                _scrollView->setTouchEnabled(false);
                scrollToY(previewY, SCROLL_DURATION);
            }),
            engine::DelayTime::create(BOSS_PREVIEW_HOLD), engine::CallFunc::create([this] { scrollToCur(0); }),
            engine::DelayTime::create(SCROLL_DURATION), engine::CallFunc::create([this] {
                _scrollView->setTouchEnabled(true);
                nextLevel();
            })));
        return;
    }
    // The scroll starts after 0.4 s and the offer comes 4.2 s later, 4.6 s after the map was
    // built.
    runAction(engine::Sequence::create(engine::DelayTime::create(RETURN_SCROLL_DELAY),
                                       engine::CallFunc::create([this] { scrollToCur(0); }),
                                       engine::DelayTime::create(RETURN_OFFER_DELAY),
                                       engine::CallFunc::create([this] { nextLevel(); })));
}

// Offers the current level: its entry popup if it is open, the guide at one particular gate, or
// the unlock popup at any other closed gate. The event goes out first, even when no offer follows.
void LevelMap::nextLevel() {
    engine::EventDispatcher::getInstance().dispatchCustomEvent(EVENT_NEXT_LEVEL, this);
    LevelMapData& data = *LevelMapData::getInstance();
    int level = _currentLevel;
    // After the last level of the map there is nothing to offer.
    if (data.getMaxLevel() > 0 && level > data.getMaxLevel()) return;
    engine::log("LevelMap::nextLevel %d", level);
    // A boss level is offered whatever its lock says, in line with its tap callback.
    if (data.isBossLv(level) || profile().getLevelLock(level) != 1) {
        map_popups::openLevelEntry(level, 0, ENTRY_POPUP_Z);
    } else if (level == GUIDE_GATE_LEVEL) {
        // This gate is explained by the guide instead of the unlock popup. EVENT_GUIDE_NEXT_LEVEL
        // leads back into nextLevel through GUIDEnextLevel.
        engine::EventDispatcher::getInstance().dispatchCustomEventValue(EVENT_ADD_GUIDE, GUIDE_GATE_ID);
    } else {
        // The level is passed twice: once for the popup and once as the argument handed to
        // unlockAct.
        map_popups::openUnlock(level, &LevelMap::unlockAct, level);
    }
}

// Works on the profile alone and uses nothing of the map.
void LevelMap::unlockAct(int level) { profile().setOpenLevelLocked(level); }

// Just a show: it credits nothing. The rewards rise from the node before the current level, the
// one just won, and nothing happens when there is no such node or both amounts are zero or less.
void LevelMap::addGoldAndHp(Vec2 coinTarget, Vec2 livesTarget, int lives, int coins) {
    engine::Button* node = getLevelNode(_currentLevel - 1);
    if (!node || (lives <= 0 && coins <= 0)) return;
    // They rise from where the node is once the map has scrolled to it.
    runAction(engine::Sequence::create(
        engine::DelayTime::create(REWARD_DELAY), engine::CallFunc::create([this, node, coinTarget, livesTarget, lives, coins] {
            // Flying in the parent keeps the rewards out of the scrolling and lets them pass over
            // the menu. Without a parent the map itself has to do.
            engine::Node* layer = getParent() ? getParent() : this;
            engine::Rect box = node->getWorldBoundingBox();
            // The node is in the scrolled content and the rewards are not, so its centre goes
            // through world coordinates. The targets are converted the same way and must be given
            // in world coordinates.
            Vec2 from = layer->convertToNodeSpace({box.getMidX(), box.getMidY()});
            // Copies what it needs, since its actions run on after this callback returns. Each
            // picture waits unseen for its delay, fades in while rising by 40, flies to the target
            // and removes itself.
            auto fly = [layer, from](const char* picture, Vec2 target, float delay) {
                engine::Sprite* reward = engine::Sprite::createWithSpriteFrameName(picture);
                reward->setPosition(from);
                reward->setOpacity(0);
                layer->addChild(reward, REWARD_Z);
                reward->runAction(engine::Sequence::create(
                    engine::DelayTime::create(delay),
                    engine::Spawn::create(engine::FadeIn::create(REWARD_FADE_IN),
                                          engine::MoveBy::create(REWARD_FADE_IN, {0, REWARD_RISE})),
                    engine::EaseIn::create(engine::MoveTo::create(REWARD_FLY, layer->convertToNodeSpace(target)),
                                           REWARD_FLY_RATE),
                    engine::RemoveSelf::create()));
            };
            if (lives > 0) fly(REWARD_HEART, livesTarget, 0);
            // Always seven coins, whatever the amount. They leave 0.1 s apart: the last waits 0.6
            // s, rises for 0.2 and flies for 0.6, landing 1.4 s after the first appeared.
            if (coins > 0)
                for (int k = 0; k < REWARD_COINS; ++k) fly(REWARD_COIN, coinTarget, REWARD_COIN_GAP * float(k));
        })));
    // Waits as long as the rewards do, so the node squashes as they leave it: 0.3 + 0.3 + 0.2 s,
    // ending at its normal size.
    node->runAction(engine::Sequence::create(engine::DelayTime::create(REWARD_DELAY),
                                             engine::ScaleTo::create(SQUASH_TIME, 0.8f, 1.2f),
                                             engine::ScaleTo::create(SQUASH_TIME, 1.2f, 0.8f),
                                             engine::ScaleTo::create(SQUASH_RETURN, 1)));
}

// Changes visibility alone; the place is the one addFirstLevelHint gave it.
void LevelMap::fingerTrue(engine::EventCustom*) { _finger->setVisible(true); }

void LevelMap::fingerFalse(engine::EventCustom*) { _finger->setVisible(false); }

void LevelMap::GUIDEnextLevel(engine::EventCustom*) {
    // nextLevel reads the lock afresh: if the gate has been opened by then, the entry popup
    // follows.
    scheduleOnce([this](float) { nextLevel(); }, GUIDE_NEXT_DELAY, "LevelMap::GUIDEnextLevel");
}

// The avatar's upgrade dot has nothing to show yet.
void LevelMap::updateHpAndCoin(engine::EventCustom*) {}
