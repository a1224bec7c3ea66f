#pragma once
// The popup that closes a won level. Its init grants the coins and lives the
// win is worth and records the progress (best grade, total stars, furthest
// level, tutorial done, the companion player the win opens) before any star
// is shown, in one group of the profile, so leaving at any moment loses
// nothing and a crash never keeps half of it. Then it asks the head-up
// display for its stars, which fly in and land in their bubbles; the last
// one shows the rewards (glows flying to their counters, or the chest of the
// fourth grade). It leaves for the world map, or through "next level" for
// the map focused on the next level with the rewards shown there.
#include "ui/pop_base_layer.h"

class GameVictoryLayer : public PopBaseLayer {
public:
    static constexpr const char* LAYOUT = "Game3UI_WIN.csb";
    static constexpr const char* NEXT_BUTTON = "Button_xiyiguananniu";
    static constexpr const char* CHEST_BUTTON = "Button_baoxiang";
    // Seconds a leave button stays disabled after it was used.
    static constexpr float MENU_GUARD = 0.5f;

    // `stars` 0..4; above 4 is taken as 1.
    static GameVictoryLayer* createWithStars(int stars);
    // The daily challenge's result: its stars against its targets, its
    // score and the coins it paid (already in the profile); it leaves for
    // the world map only.
    static GameVictoryLayer* createForDaily(int stars, int coinsPaid);

    void menuCallbackNextLevel(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackClose(engine::Ref* sender, engine::Widget::TouchEventType type) override;
    void menuCallbackBaoXiang(engine::Ref* sender, engine::Widget::TouchEventType type);
    // "event_game_victory_add_star": a PointSelf with the star's index and
    // its start in world coordinates.
    void addStar(engine::EventCustom* event);
    void nextLevel(int level);
    void menuTouchDisable();
    void updateMenuEnable(float);

    int getStars() const { return _stars; }
    int getCoinsWon() const { return _coinsWon; }
    // The coins the level's combos paid, already stored: the popup shows
    // them with the reward, as all the level brought, and the map shows the
    // same sum coming in.
    void addCoinsOfPlay(int coins);
    int getCoinsShown() const { return _coinsWon + _coinsOfPlay; }
    int getLivesWon() const { return _livesWon; }
    bool isMenuEnabled() const { return _menuEnabled; }

protected:
    GameVictoryLayer() = default;
    bool initWithStars(int stars);
    bool initForDaily(int stars, int coinsPaid);

private:
    // What both results share: the layout, the stars and their bubbles.
    bool initResult(int stars);
    // The profile's part of init (level/win_record.h).
    void recordVictory(int level);
    void showLevelAndScore(int level);
    void showScore(int score);
    void showReward(const char* label, int amount);
    // The daily challenge's name and date in the place of the level's.
    void showDailyTitle();
    void placeStarBubbles();
    void landStar(int index, engine::Vec2 landing);
    void addReward();
    // The coin and lives glows fly from `from` (in their parent's space) to
    // their places, `offset` points apart.
    void flyGlows(engine::Vec2 livesFrom, engine::Vec2 coinsFrom, float delay, float duration, float height,
                  float offset);

    int _stars = 0;
    int _level = 0;
    int _coinsWon = 0;
    int _coinsOfPlay = 0;
    int _livesWon = 0;
    bool _menuEnabled = true;
    bool _daily = false;
    engine::Button* _nextButton = nullptr;
    // The glows' places in the layout, where they fly to.
    engine::Vec2 _coinGlowHome, _livesGlowHome;
};
