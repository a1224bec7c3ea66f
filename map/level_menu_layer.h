#pragma once
// The fixed menu over the world map: coins, lives against the lives limit
// and the refill countdown, the shop, and a settings menu that folds out of
// its button (exit, sound, help, about, more games). Built from the layout
// "Game3UI_XUANGUAN.csb" over a transparent backdrop; touches that miss its
// buttons reach the map.
#include <string>
#include <vector>

#include "engine/render/sprite.h"
#include "ui/base_layer.h"

class LevelMenuLayer : public BaseLayer {
public:
    static constexpr const char* LAYOUT = "Game3UI_XUANGUAN.csb";
    static constexpr const char* COINS_LABEL = "LabelAtlas_jinbishuzi";
    static constexpr const char* LIVES_LABEL = "LabelAtlas_tilishuzi";
    static constexpr const char* COUNTDOWN_LABEL = "LabelAtlas_shijianshuzi";
    static constexpr const char* COIN_ICON = "ImageView_jinbi";
    static constexpr const char* LIVES_ICON = "ImageView_tili";
    static constexpr const char* BUBBLE_BUTTON = "Button_qipao%d";
    static constexpr int BUBBLE_BUTTON_COUNT = 11;
    static constexpr const char* LIVES_SHOP_BUTTON = "Button_qipao1";
    static constexpr const char* PROPS_SHOP_BUTTON = "Button_qipao7";
    static constexpr const char* SETTINGS_BUTTON = "Button_qipao8";
    static constexpr const char* SETTINGS_MENU = "settings_menu";
    static constexpr int SHOP_Z = 999;

    static constexpr const char* EVENT_HP_COIN_UPDATE = "event_hp_coin_update";
    static constexpr const char* EVENT_UPDATE_BAG_ITEM = "event_update_bag_item";

    // What each settings item does.
    enum SetItem { SET_EXIT = 1, SET_SOUND = 2, SET_HELP = 3, SET_ABOUT = 4, SET_MORE = 5, SET_LANGUAGE = 6 };

    static LevelMenuLayer* createIt(int mode);
    bool init(int mode);

    void buttonCallback(engine::Ref* sender, engine::Widget::TouchEventType type) override;
    void menuSetCallback(engine::Ref* sender, int type);
    void soundBtn(bool on);
    // The other language, stored for good, and the map built again in it.
    void switchLanguage();
    // Opens or closes the settings menu; nothing while it is moving.
    void setMenuAct();
    void initSetMenu();
    engine::Button* initSetMenuItem(const std::string& icon, int type, bool isSound);

    // The lives clock's listener.
    void updateHPByTime(int lives, int minutes, int seconds);
    void updateHpAndCoin(engine::EventCustom* event);
    // The menu's part of the reward animation after a victory: its icons
    // pulse as the rewards arrive.
    void addGoldAndHp(int lives, int coins);

    // Scene-space centres of the coin and lives icons (where rewards fly).
    engine::Vec2 getCoinIconWorldPosition() const;
    engine::Vec2 getLivesIconWorldPosition() const;
    bool isSetMenuOpen() const { return _menuOpen; }
    bool isSetMenuMoving() const { return !_menuCanAct; }
    bool isShopEnabled() const { return _shopEnabled; }
    const std::vector<engine::Button*>& getSetItems() const { return _setItems; }

private:
    LevelMenuLayer() = default;
    void showCoins();
    void showLives();
    void onSetItemTouch(engine::Ref* sender, engine::Widget::TouchEventType type, int item);

    int _mode = 0;
    engine::TextAtlas* _livesLabel = nullptr;
    engine::TextAtlas* _countdownLabel = nullptr;
    int _countdownSeconds = 0;
    int _countdownMinutes = 0;
    int _lives = 0;
    int _livesLimit = 0;
    engine::Vec2 _coinIconPosition;
    engine::Vec2 _livesIconPosition;
    // In opening order: exit, sound, help, about, and more games when shown.
    std::vector<engine::Button*> _setItems;
    std::vector<float> _setItemDistances;
    std::vector<float> _setItemDurations;
    bool _menuCanAct = true;
    bool _menuOpen = false;
    std::string _soundIcon;
    bool _soundOn = true;
    engine::Sprite* _soundIconSprite = nullptr;
    bool _shopEnabled = true;
};
