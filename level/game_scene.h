#pragma once
// The scene of one attempt at one level. It stacks the head-up display, the
// board above it and the physics collection layer on top, opens the task
// popup half a second in, then the tutorial or the random pre-level bonus,
// and turns the end of the level into the victory screen (once), the defeat
// screen, the end-of-game screen or the daily-challenge record.
//
// The board and the display never call each other; they and this scene talk
// through custom events, and the scene only answers the few that change the
// layer stack.
#include <functional>
#include <string>

#include "model/types.h"
#include "engine/core/scene.h"

namespace engine {
class EventCustom;
}

class GameLayer;
class GameMenuLayer;

class GameDefeatLayer;
class GameScene : public engine::Scene {
public:
    // z-orders of the layer stack.
    static constexpr int Z_DISPLAY = 0;
    static constexpr int Z_BOARD = 0;
    static constexpr int Z_TASK_POPUP = 100;
    static constexpr int Z_GUIDE = 100;
    static constexpr int TAG_GUIDE = 100;
    static constexpr int Z_PAUSE_POPUP = 0;
    static constexpr int Z_PHYSICS = 999;
    static constexpr int Z_RESULT = 1000;
    static constexpr int Z_END_OF_GAME = 0;
    static constexpr float TASK_POPUP_DELAY = 0.5f;
    static constexpr float GRAVITY_Y = -500;
    // Bonuses above this one act on the board, the others in the display.
    static constexpr RandomProp LAST_DISPLAY_BONUS = 11;
    static constexpr const char* STAR_BURST_ARMATURE = "armature/xingxingkaiqi.ExportJson";
    static constexpr const char* BLAST_ARMATURE = "armature/wuxiao_baozha.ExportJson";
    static constexpr const char* NOTICE_ARMATURE = "armature/tianmishiguang.ExportJson";

    static GameScene* createWithLevel(int level);

    void onEnter() override;
    void onExit() override;

    // A listener for the named event that lives as long as the scene.
    void registerCustomEvent(const std::string& name, const std::function<void(engine::EventCustom*)>& callback);
    void registerEvent();

    void showVictoryLayer(engine::EventCustom* event);
    void showDefeatLayer(engine::EventCustom* event);
    void showDailyResult(engine::EventCustom* event);
    void popPause(engine::EventCustom* event);
    void taskActionDone(engine::EventCustom* event);
    void addVictoryLayer(engine::EventCustom* event);
    void guideDone(engine::EventCustom* event);
    void addTaskLayer(float dt);
    void leaveForTheMap();
    void hideVictoryAnim();
    void addRandomProp();

    int getLevel() const { return _level; }
    GameLayer* getBoard() const { return _board; }
    GameMenuLayer* getDisplay() const { return _display; }
    bool isGuidePending() const { return _guidePending; }
    bool hasRandomProp() const { return _hasRandomProp; }
    RandomProp getRandomProp() const { return _randomProp; }
    bool isVictoryLayerPending() const { return _victoryLayerPending; }
    int getVictoryGrade() const { return _victoryGrade; }

private:
    GameScene() = default;
    bool initWithLevel(int level);

    bool _guidePending = false;
    bool _leaving = false;  // on the way to the map: a screen it needed could not be built
    int _victoryGrade = 0;
    GameLayer* _board = nullptr;        // a child
    GameMenuLayer* _display = nullptr;  // a child
    bool _hasRandomProp = false;
    RandomProp _randomProp = 0;
    bool _victoryLayerPending = true;
    int _level = 0;
    // Times this attempt was bought on after a loss.
    int _continuesUsed = 0;
    // The defeat screen offers to go on when the loss allows it.
    void offerContinue(GameDefeatLayer* defeat);
};
