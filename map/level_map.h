#pragma once
// The world map: a tall sea that scrolls vertically, with a numbered
// jellyfish for every level of the tile map "LvMaps.tmx" (bigger ones for
// boss levels), the best star grade under every level won, the player's
// avatar above the furthest level reached, and the decorations of the sea.
// Tapping a reached level opens its entry popup; coming back from a level,
// the map scrolls to the next level and offers it by itself.
//
// Rebuilt every time the map scene is entered; nothing of it persists but
// through the profile.
#include <string>

#include "engine/core/event.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "engine/media/tmx.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_view.h"

class LevelMap : public engine::Layer {
public:
    static constexpr const char* MAP_FILE = "LvMaps.tmx";
    static constexpr const char* OBJECT_GROUP = "maps";
    // Elements of the object group.
    static constexpr const char* ELEMENT_LEVEL = "yun";
    static constexpr const char* ELEMENT_BOSS = "boss";
    static constexpr const char* ELEMENT_GATE = "suo";
    // An element stands this much below its "y".
    static constexpr float ELEMENT_DROP = 40;

    static constexpr int MODE_PLAIN = 0;
    static constexpr int MODE_BACK_FROM_LEVEL = 1;
    // The daily challenge comes back to the map without the return sequence.
    static constexpr int DAILY_CHALLENGE_LEVEL = 999;

    static constexpr float SCROLL_DURATION = 0.6f;
    static constexpr float MENU_DISABLED_TIME = 0.5f;
    static constexpr int ENTRY_POPUP_Z = 3;

    static constexpr const char* EVENT_FINGER_TRUE = "event_finger_true";
    static constexpr const char* EVENT_FINGER_FALSE = "event_finger_false";
    static constexpr const char* EVENT_GUIDE_NEXT_LEVEL = "M_EVENT_GUIDE_NEXT_Level";
    static constexpr const char* EVENT_HP_COIN_UPDATE = "event_hp_coin_update";
    static constexpr const char* EVENT_NEXT_LEVEL = "go_next_level_game";
    static constexpr const char* EVENT_ADD_GUIDE = "add_guide_level_map";
    // The gate of this level has a tutorial instead of the unlock popup.
    static constexpr int GUIDE_GATE_LEVEL = 16;
    static constexpr int GUIDE_GATE_ID = 10007;

    static LevelMap* createIt(int mode, int level);
    bool init(int mode, int level);

    // Offers what comes next for the current level: its entry popup, or the
    // gate's unlock popup or tutorial while its gate is closed.
    void nextLevel();
    // Scrolls to the scroll target.
    void scrollToCur(float dt);
    // The rewards of a victory rise from the node of the level won and fly
    // to the menu's counters (scene-space points).
    void addGoldAndHp(engine::Vec2 coinTarget, engine::Vec2 livesTarget, int lives, int coins);
    // The unlock popup's callback: the gate of `level` is open from now on.
    static void unlockAct(int level);

    void menuLvCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuBossCallback(engine::Ref* sender, engine::Widget::TouchEventType type);
    void scrolling(engine::Ref* sender, engine::ScrollView::EventType type);
    void fingerTrue(engine::EventCustom* event);
    void fingerFalse(engine::EventCustom* event);
    void GUIDEnextLevel(engine::EventCustom* event);
    void updateHpAndCoin(engine::EventCustom* event);

    engine::ScrollView* getScrollView() const { return _scrollView; }
    // The node of a level (level or boss layer), or null.
    engine::Button* getLevelNode(int level) const;
    engine::Button* getAvatar() const { return _avatar; }
    // The journey's end above the last level, lit once every level is won.
    engine::Sprite* getFinale() const { return _finale; }
    bool isJourneyComplete() const;
    engine::Sprite* getFinger() const { return _finger; }
    int getCurrentLevel() const { return _currentLevel; }
    int getTargetLevel() const { return _targetLevel; }
    float getScrollTargetY() const { return _scrollTargetY; }
    float getScrollHeight() const;
    bool isMenuEnabled() const { return _menuEnabled; }

private:
    LevelMap() = default;
    void addBackground();
    void addDecorations();
    void addFish();
    void addElements(const engine::TmxTiledMap* map);
    engine::Button* addNode(const char* picture, int level, engine::Vec2 position, engine::Node* layer, int z);
    void addLevelNode(int level, engine::Vec2 position);
    void addBossNode(int level, engine::Vec2 position);
    void addGrade(engine::Button* node, int grade);
    // The look of a level not yet open, and of the next level to play.
    void showLocked(engine::Button* node);
    // The sign of a gate level beside its node.
    void addGateSign(int level);
    void showNext(engine::Button* node);
    void addAvatar(engine::Vec2 position);
    void addFinale();
    void addFirstLevelHint(engine::Vec2 position);
    void playReturnSequence(int level);
    void scrollToY(float y, float duration);
    // The tap test and the menu lock shared by level and boss nodes; true when
    // the touch ended as a tap that may open a popup.
    bool acceptTap(engine::Widget::TouchEventType type);
    void openEntry(int level);
    void listen(const char* name, void (LevelMap::*handler)(engine::EventCustom*));

    engine::ScrollView* _scrollView = nullptr;
    engine::Node* _nodeLayer = nullptr;
    engine::Node* _bossLayer = nullptr;
    engine::Node* _effectLayer = nullptr;
    engine::Sprite* _background = nullptr;
    engine::Node* _parallaxNear = nullptr;
    engine::Node* _parallaxFar = nullptr;
    engine::Sprite* _finger = nullptr;
    engine::Button* _avatar = nullptr;
    engine::Sprite* _finale = nullptr;
    int _currentLevel = 1;
    int _targetLevel = 1;
    int _mode = MODE_PLAIN;
    engine::Vec2 _previousNodePosition;
    bool _hasPreviousNode = false;
    float _scrollTargetY = 0;
    engine::Vec2 _targetNodePosition;
    float _touchStartY = 0;
    int _largestDrag = 0;
    bool _menuEnabled = true;
    bool _built = false;
};
