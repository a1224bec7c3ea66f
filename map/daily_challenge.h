#pragma once
// The daily challenge's door on the world map: a button of the map's menu
// that opens today's level 999 (model/daily_level.h) through the level entry
// popup, once per calendar day of the clock the game reads. Beside it the
// stars of today's result and when the next challenge opens, counted down
// every second; a reward the level scene marked as due is paid in coins
// when the map next shows the door.
#include <string>

#include "engine/core/node.h"

class BaseLayer;

namespace engine {
class Button;
class ImageView;
class Text;
}  // namespace engine

namespace daily_challenge {

// Coins paid for every star of a daily challenge.
inline constexpr int COINS_PER_STAR = 200;
inline constexpr int STARS = 3;

// Today's challenge has been started (its result may not be in yet).
bool playedToday();
// Whether today's challenge may start; when it may not, the player is told
// so and when the next one opens.
bool mayStart();
// Today's challenge starts now: the day is recorded and its grade is 0
// until it ends.
void markStarted();
// Pays a due daily reward; the coins paid, 0 when none was due.
int payDueReward();

// "05:12:03" for seconds before the next day.
std::string clockText(int seconds);
// A text of strings.json with "{name}" replaced by `value`.
std::string fillText(const std::string& key, const std::string& name, const std::string& value);

}  // namespace daily_challenge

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
