#pragma once
// Too few lives to play: the popup says so, shows the lives against the
// limit, the countdown to the next life and to full lives (mm:ss, kept up
// to date every second), and offers the shop's lives page, which opens over
// it. Opened by the level entry popup's PLAY when lives are short.
#include "ui/pop_base_layer.h"

class PopLayerLives : public PopBaseLayer {
public:
    static constexpr const char* LAYOUT = "Game3UI_TILI.csb";
    static constexpr const char* LIVES_LABEL = "Text_tili";
    static constexpr const char* NEED_LABEL = "Text_shuoming";
    static constexpr const char* NEXT_LABEL = "Text_xiayige";
    static constexpr const char* FULL_LABEL = "Text_manzhi";
    static constexpr const char* TITLE_LABEL = "Text_biaoti";
    static constexpr const char* SHOP_BUTTON = "Button_goumai";
    static constexpr const char* SHOP_LABEL = "Text_goumai";
    static constexpr float REFRESH_INTERVAL = 0.5f;

    static PopLayerLives* create();

    // The texts from the lives clock and the profile as they stand now.
    void refresh();
    void menuCallbackShop(engine::Ref* sender, engine::Widget::TouchEventType type);

protected:
    PopLayerLives() = default;
    bool init() override;
};
