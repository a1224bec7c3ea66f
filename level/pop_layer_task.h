#pragma once
// The task popup that opens a level: what the level asks for, each task
// pulsing in turn while the head-up display flies it into its banner, or a
// story character, or the timed level's notice. As it closes it releases the
// level: the level-started flag is set, a timed level's clock may start, and
// the level scene hears "event_task_done" (then the tutorial or the bonus).
#include <optional>

#include "ui/pop_base_layer.h"

namespace engine {
class Sprite;
}

class PopLayerTask : public PopBaseLayer {
public:
    static constexpr const char* LAYOUT = "Game3UI_MUBIAO.csb";
    static constexpr uint8_t BACKDROP_ALPHA = 125;
    // The first picture pulses this long after the list starts, each next
    // one TASK_PULSE_STEP later; each is shown TASK_SHOW_DELAY after its pulse.
    static constexpr float FIRST_PULSE = 0.7f;
    static constexpr float TASK_PULSE_STEP = 0.2f;
    static constexpr float PULSE_TIME = 0.2f;
    static constexpr float TASK_SHOW_DELAY = 0.5f;
    // From the last task shown (or from the start, for a level without
    // tasks) to closing.
    static constexpr float CLOSE_DELAY = 1.0f;
    static constexpr int Z_TASK_PICTURE = 98;
    static constexpr int Z_TASK_COUNT = 99;
    static constexpr int EFFECT_COUNTDOWN = 28;

    static PopLayerTask* create();
    bool init() override;

    // The task list.
    void taseBanner();
    // A bomb level's goal instead (game_menu_bomb.cpp), a boss level's
    // (game_menu_boss.cpp).
    void bombGoal();
    void bossGoal();
    // Task k (1-based) has been shown.
    void action(engine::Node* picture, int k);
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void beforeRemove() override;

    int getTaskCount() const { return _taskCount; }

protected:
    PopLayerTask() = default;

private:
    // One picture in the middle slot, with a count under it or none; the
    // popup closes when it has been shown.
    void singleGoal(engine::Sprite* picture, std::optional<int> count);
    // A story level's goals, after the touch that its tap line asks for.
    void showStoryGoals();
    // Sets the level-started flag and closes, once.
    void releaseLevel();
    bool isStoryLevel() const;

    int _taskCount = 0;
    bool _storyGoalsShown = false;
};
