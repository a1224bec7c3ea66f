#pragma once
// The level's head-up display and the keeper of its rules: the level
// number, the moves (or seconds) left, the coins, the score with its rolling
// digits and the arched bar with its grade marks, the collection tasks, the
// prop menu. It counts moves, score, grades, tasks and combos from the
// board's events, decides when the level is over and whether it was won, and
// hands the result to the level scene and the victory screen. The board
// never decides victory or defeat; it reports, and runs the ending the
// display orders.
//
// The class is split by concern:
//   game_menu_layer.cpp   set-up, events, moves, pause, the victory hand-over
//   game_menu_score.cpp   score, bar, grades and the points flying to the bar
//   game_menu_tasks.cpp   the task banner and the tasks counted from the board
//   game_menu_end.cpp     the end of the level, combos and their coins
//   game_menu_props.cpp   the prop menu: arming, buying, gifts, counting uses
//   game_menu_time.cpp    time mode: seconds for moves, the countdown
//   game_menu_bonus.cpp   the pre-level bonus: moves or seconds flown in,
//                         the score bonus and its notice
//   game_menu_bomb.cpp    the bomb mode's banner and task popup goal
//   game_menu_boss.cpp    boss mode: the boss's death orders the victory
#include <array>
#include <string>
#include <vector>

#include "model/level_score.h"
#include "model/types.h"
#include "engine/render/sprite.h"
#include "model/hud_rules.h"
#include "model/prop_menu_rules.h"
#include "ui/base_layer.h"

namespace engine {
class EventCustom;
class ParticleSystem;
}  // namespace engine

class Cell;
class NumberLabel;

class GameMenuLayer : public BaseLayer {
public:
    static constexpr const char* LAYOUT = "Game3UI_GAMEPLAY.csb";
    // The tags and z-orders the banner gives its task pictures and slots.
    static constexpr int TAG_TASK_PICTURE = 2001;
    static constexpr int TAG_TASK_SLOT = 2011;
    static constexpr int Z_TASK_PICTURE = 98;
    static constexpr int Z_TASK_LABEL = 99;
    static constexpr int Z_MOVES_BUTTON = 99;
    static constexpr int Z_COIN_BUTTON = 98;
    static constexpr int TAG_VICTORY_STAR = 1001;
    // The combo banners on the display.
    static constexpr int TAG_COMBO_BANNER = 1010;
    static constexpr float RESULT_DELAY = 1.0f;
    // The prop menu's add-moves button.
    static constexpr const char* ADD_PROP_BUTTON = "CheckBox_daoju3";

    // The score of the level being played, 0 while no display exists; the
    // board reads it to place its score pop-ups.
    static inline int& ms_score = level_score::current;

    static GameMenuLayer* create();
    ~GameMenuLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void registerEvent();

    // --- set-up and moves (game_menu_layer.cpp) ------------------------------
    void addTopBanner();
    void addGold();
    void onEventSurplusSteps(engine::EventCustom* event);
    void updateSurplusSteps();
    // The moves label grows, fades, shows moves left and settles.
    void playMovesCountAnimation();
    void menuCallbackSurplus(engine::Ref* sender, engine::Widget::TouchEventType type);
    void menuCallbackPause(engine::Ref* sender, engine::Widget::TouchEventType type);
    void playSound(float dt);
    void onEventShowVictoryNotice(engine::EventCustom* event);
    void addVictoryLayerStar(engine::EventCustom* event);
    void onEventVictoryUpUiUp(engine::EventCustom* event);
    void onEventVictoryDownUiDown(engine::EventCustom* event);

    // --- score, bar and grades (game_menu_score.cpp) --------------------------
    void addScoreBanner();
    void onEventUpdateScore(engine::EventCustom* event);
    void addScore(int points);
    void updateScoreBar(float dt);
    void progressMoveDone(int percent);
    void updateStarGrade(int index);
    void stoneAct();
    void onEventLessScore(engine::EventCustom* event);
    void scoreStarCallback(engine::Ref* sender, engine::Widget::TouchEventType type, int index);

    // --- tasks (game_menu_tasks.cpp) -------------------------------------------
    void addTaskBanner();
    // The one goal of a level without tasks, as a picture in the banner.
    void addGoalBanner(engine::Sprite* picture);
    void onEventTaskAnimation(engine::EventCustom* event);
    void taskAnimationDone(int k, engine::Node* flying);
    void menuCallbackTask(engine::Ref* sender, engine::Widget::TouchEventType type);
    void onEventCellCrushDone(engine::EventCustom* event);
    void onEventIceCrush(engine::EventCustom* event);
    void onEventTapOnOff(engine::EventCustom* event);
    void taskDone(engine::TextAtlas* label, int index, engine::Node* picture);
    void taskLabel(engine::TextAtlas* label, int index);
    bool checkTask() const;
    // The bomb mode counts no task; its banner shows a bomb piece instead
    // (game_menu_bomb.cpp).
    void addBombBanner();
    static std::string picPathOfTask(int item) { return hud::taskPicture(item); }

    // --- the end, combos and coins (game_menu_end.cpp) ---------------------------
    void taskIdDone();
    void onEventGameOver(engine::EventCustom* event);
    void popVictoryOrDefeatLayer();
    // A lost level bought on: `amount` more moves (seconds in time mode),
    // the level playing again with its board, tasks and score as they were;
    // the board hears "event_level_continue" and takes touches again.
    void continueLevel(int amount);
    void onEventCombo(engine::EventCustom* event);
    void comboNoticeDone();
    void moveComboBannersBelowNotice();
    void updateCoin(int coins);
    void coinJumpActionDone(engine::Node* coin, int coins);

    // --- the prop menu (game_menu_props.cpp) -------------------------------------
    void addPropMenu();
    void updatePropVisbleByNum();
    void propHammerCallback(engine::Ref* sender, engine::CheckBox::EventType type);
    void propRefreshCallback(engine::Ref* sender, engine::CheckBox::EventType type);
    void propAddCallback(engine::Ref* sender, engine::CheckBox::EventType type);
    void propSwapCallback(engine::Ref* sender, engine::CheckBox::EventType type);
    void propConvertCallback(engine::Ref* sender, engine::CheckBox::EventType type);
    // A missing prop bought with coins (purchase code: the prop menu's
    // slot order), or the refusal when coins are short. True when bought.
    bool showBuyProp(engine::CheckBox* button, int purchaseCode);
    // The first tap on a prop with none in stock: its price shows at its
    // button for PRICE_OFFER_SECONDS, or the refusal when coins are short.
    // Nothing is paid; a second tap on the same button buys it.
    void offerProp(size_t slot);
    // The offer taken back: its price goes, the next tap offers again.
    void withdrawPropOffer();
    // The slot whose price is offered, or prop_menu::NO_SLOT.
    int getOfferedProp() const { return _offeredSlot; }
    static constexpr float PRICE_OFFER_SECONDS = 3.0f;
    // The name of the price shown while a prop is offered.
    static constexpr const char* PRICE_OFFER_NAME = "price_offer";
    // The coins paid now; a coin flies to `target` and the prop of the
    // arrival code shows that it came.
    void subCoin(int arrivalCode, int cost, Point2 target);
    void showCoinBuZu();
    void addPropFromGift(Cell* cell);
    void updateProp(engine::TextAtlas* label, int n);
    void onEventPropDone(engine::EventCustom* event);
    void onEventResetState(engine::EventCustom* event);
    void onEventPropConvetDone(engine::EventCustom* event);
    void onEventPropSwaptDone(engine::EventCustom* event);
    void onEventPropHammerDone(engine::EventCustom* event);
    void onEventGuide(engine::EventCustom* event);
    void onEventGuideZero(engine::EventCustom* event);
    void onEventUpdatePropAndCoinFromShop(engine::EventCustom* event);
    void onEventPropRefreshDone(engine::EventCustom* event);
    void onEventUseConver(engine::EventCustom* event);
    void onEventUseSwap(engine::EventCustom* event);

    // --- time mode (game_menu_time.cpp) -------------------------------------------
    void addTimeModeBanner();
    void onEventStartCountDown(engine::EventCustom* event);
    void stopCountDown();
    void timeModeUpdate(float dt);
    bool isCountingDown() const;

    // --- the pre-level bonus (game_menu_bonus.cpp) ----------------------------------
    void setRandomProp(RandomProp prop);
    void randomPropMoveTime(int n);
    // An add-moves icon flies from `from` to the moves counter and adds `n`
    // there (the pre-level bonus and the add-moves prop).
    void propAddMoveAct(Point2 from, int n);
    void propAddMoveDone(engine::Node* icon, int n);
    void randomPropScore(int percent);

    // --- boss mode (game_menu_boss.cpp) ----------------------------------------------
    void addBossBanner();
    void onEventBossDead(engine::EventCustom* event);

    // --- what others read -------------------------------------------------------
    int getGrade() const { return _grades.grade; }
    int getScore() const { return _score; }
    int getMovesLeft() const { return _movesLeft; }
    int getEndCode() const { return _endCode; }
    int getCoins() const { return _coins; }
    // The coins this level's combos have paid so far.
    int getCoinsOfPlay() const { return _coinsOfPlay; }
    int getCombo() const { return _combo; }
    RandomProp getRandomProp() const { return _randomProp; }
    bool isScoreBonusActive() const { return _scoreBonusActive; }
    float getScoreBonusFactor() const { return _scoreBonusFactor; }
    int getTimeModeScore() const { return _timeModeScore; }
    bool isResultSent() const { return _resultSent; }
    bool isGameOverReceived() const { return _gameOverReceived; }
    const std::vector<hud::Task>& getTasks() const { return _tasks; }
    int getBarTargetPercent() const { return _barTargetPercent; }
    bool isBarAnimating() const { return _barAnimating; }
    const hud::Grades& getGrades() const { return _grades; }
    // No board prop is armed or being carried out.
    bool isPropReady() const { return _propReady; }
    bool isSwapFree() const { return _swapFree; }
    bool isConvertFree() const { return _convertFree; }
    int getGuideStepsTaken() const { return _guideStepsTaken; }
    engine::LoadingBar* getScoreBar() const { return _scoreBar; }
    NumberLabel* getScoreLabel() const { return _scoreLabel; }

protected:
    GameMenuLayer() = default;

private:
    struct TaskWidgets {
        engine::Button* slot = nullptr;
        engine::TextAtlas* label = nullptr;
        engine::ImageView* placeholder = nullptr;
        engine::Sprite* picture = nullptr;
    };
    // Sends "event_steps_num" and then "event_gameover" with end code `code`.
    void orderEnd(int code);
    // The task's slot, label and picture, shown as the banner's entrance ends.
    void showTaskSlot(int index);
    // A crushed piece's picture flies from `from` to task `index`'s label.
    void flyToTask(const std::string& picture, Point2 from, int index);
    engine::Button* starMark(int index) const;
    hud::EndState endState() const;
    float randomMinusOneToOne() const;
    // A "+n" picture at `at` on `parent`, its number at `labelAt` in it,
    // rising as it fades (coins landed, moves added).
    void risePlus(engine::Node* parent, const char* picture, Point2 at, int n, Point2 labelAt);
    engine::Node* runningScene() const;

    // One slot of the prop menu: its widgets and the copies of its stocks.
    struct PropSlotState {
        engine::CheckBox* button = nullptr;
        engine::TextAtlas* label = nullptr;
        engine::ImageView* picture = nullptr;
        engine::ImageView* marker = nullptr;
        int permanent = 0;
        int perLevel = 0;
    };
    void onBoardPropButton(size_t slot, engine::CheckBox::EventType type);
    // A tap on a prop with none in stock: the first offers it, the second
    // on the same button buys it. True when the prop is now in stock.
    bool offerOrBuyProp(size_t slot);
    // The price and a coin at the button, added to its parent.
    engine::Node* addPriceTag(engine::CheckBox* button, int price);
    void requestBoardProp(size_t slot, int request);
    void readPropStocks(size_t slot);
    // One prop of the slot paid from its stocks, the per-level one first,
    // with the use counted when asked, in one group of the profile.
    void spendProp(size_t slot, bool countUse);
    // The board reports that the prop of the slot acted.
    void countPropUse(size_t slot);
    void showPropCount(size_t slot);
    void propGuideHook();
    void unselectProp(size_t slot);

    bool _gameOverReceived = false;
    int _endCode = level_end::PLAYING;
    int _coins = 0;
    int _coinFlights = 0;
    int _coinsOfPlay = 0;
    int _movesLeft = 0;
    int _taskCount = 0;
    std::vector<hud::Task> _tasks;
    int _combo = 0;
    // The victory banner shows; combo banners stand below it meanwhile.
    bool _victoryNoticeUp = false;
    int _score = 0;
    hud::Grades _grades;
    int _level = 0;
    bool _timeMode = false;
    bool _bossMode = false;
    bool _bombMode = false;
    bool _guideLevel = false;
    bool _guideDone = false;
    bool _noGuidePending = true;
    engine::TextAtlas* _coinLabel = nullptr;
    Point2 _coinIconPosition;
    engine::TextAtlas* _movesLabel = nullptr;
    engine::LoadingBar* _scoreBar = nullptr;
    engine::ParticleSystem* _barTip = nullptr;
    int _barTargetPercent = 0;
    bool _barAnimating = false;
    NumberLabel* _scoreLabel = nullptr;
    bool _resultSent = false;
    bool _hasScoreTask = false;
    int _taskIntroIndex = 0;
    RandomProp _randomProp = 0;
    bool _scoreBonusActive = false;
    float _scoreBonusFactor = 0;
    // Time mode: the level's score, only shown beside its caption.
    int _timeModeScore = 0;
    std::array<TaskWidgets, hud::TASK_SLOTS> _taskWidgets{};
    std::array<PropSlotState, prop_menu::SLOT_COUNT> _props{};
    bool _propReady = true;
    bool _swapFree = true;
    bool _convertFree = true;
    int _guideStepsTaken = 0;
    int _offeredSlot = prop_menu::NO_SLOT;
    engine::RefPtr<engine::Node> _offerTag;
    // Takes the offer back on any touch but one on the offered button.
    engine::RefPtr<engine::EventListenerTouchOneByOne> _offerListener;
};
