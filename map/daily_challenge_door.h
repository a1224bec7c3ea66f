#pragma once
// The daily challenge's door on the world map: a button of the map's menu
// that opens today's level 999 through the level entry popup, once per
// calendar day (popups/daily_challenge.h). Beside it the stars of today's
// result and when the next challenge opens, counted down every second; a due
// reward is paid when the door is shown.
#include "engine/core/node.h"
#include "popups/daily_challenge.h"

class BaseLayer;

namespace engine {
class Button;
class ImageView;
class Text;
}  // namespace engine

class DailyChallengeDoor : public engine::Node {
public:
    static constexpr const char* BUTTON = "Button_meiri";
    static constexpr const char* STATUS = "Text_meiri";
    static constexpr const char* STAR = "Image_meirixing";  // 1 .. 3
    static constexpr const char* STAR_ON = "ui_daily_star_on.png";
    static constexpr const char* STAR_OFF = "ui_daily_star_off.png";

    // The door over the widgets of the map menu's layout; null when the
    // layout has no door.
    static DailyChallengeDoor* create(BaseLayer* menu);
    // Shows today's result and the time to the next challenge.
    void refresh();
    void onPress();

private:
    DailyChallengeDoor() = default;
    bool initWithMenu(BaseLayer* menu);

    engine::Button* _button = nullptr;
    engine::Text* _status = nullptr;
    engine::ImageView* _stars[daily_challenge::STARS] = {};
};
