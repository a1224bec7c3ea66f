#pragma once
// The board layer of a level: it owns everything on the board (background
// tiles, pieces, frozen overlays, taps, the Zac home, the boss, the bombers)
// and holds the rules of play. One class, its code split by concern:
//   setup.cpp      members, construction, set-up from the level, the events
//   swap.cpp       touches and swapping
//   match.cpp      match detection on the board and making the specials it
//                  earns (which line earns which special: match::scanLine
//                  and match::checkCross in model/match_grid.cpp)
//   combos.cpp     a landed swap: colour bombs, special pairs, lines
//   crush.cpp      crushing and scoring
//   specials.cpp   what specials and their combinations clear
//   fall.cpp       falling and refilling
//   resolve.cpp    the move resolution loop and the settle check
//   hint.cpp       hints and reshuffles
//   end.cpp        the end-of-level conversion
//   obstacles.cpp  overlays, ice, taps and what a crush does around it
//   creatures.cpp  the creature turn, the grey phase, balloons coming
//                  back, the bomb mode's bombers
//   props.cpp      the props on the board: hammer, swap, magic stick, convert
//   zac.cpp        the Zac home's squares, where zacs stand, the hammer on one
//   boss.cpp       the boss: set-up, its turn between moves, its jump, hits
//   bonus.cpp      the pre-level bonuses that act on pieces
//   dump.cpp       what the board tells the harness
// Beneath it, in model/, the pure rules that need no nodes: rules (scores,
// what specials hit), match_grid (lines and the specials they earn),
// hint_rules, refill, tile_code, game_map (the level file), level_end (the
// end codes); beside it, invariants.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "model/level_end.h"
#include "model/types.h"
#include "engine/render/animation.h"
#include "engine/core/event.h"
#include "engine/core/geometry.h"
#include "engine/core/json.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "pieces/cell.h"
#include "pieces/tap.h"

namespace engine {
class ClippingNode;
class Label;
class EventCustom;
class Touch;
class Event;
struct SquareMove;
}  // namespace engine

namespace hint {
class Grid;
struct Move;
struct MoveGoals;
}  // namespace hint

class Boss;
class Zac;

namespace match {
class Grid;
struct Detection;
struct Cross;
}  // namespace match

class GameLayer : public engine::Layer {
public:
    static constexpr int GROUP_CAPACITY = 20;
    static constexpr int NO_SQUARE = -1;
    // Seconds from the end of set-up to the first settle check.
    static constexpr float FIRST_SETTLE_DELAY = 1.0f;
    // Seconds from set-up to the first announcement of the open taps.
    static constexpr float TAP_ANNOUNCE_DELAY = 2.0f;
    // A drag longer than this many points is a move.
    static constexpr int DRAG_THRESHOLD = 20;
    static constexpr float HINT_DELAY = 5.0f / 3.0f;
    static constexpr float SETTLE_POLL = 0.2f;
    // Drawing orders on the board node.
    static constexpr int Z_HOLE = 10;
    static constexpr int Z_BOSS = 11;
    static constexpr int Z_TAP = 99;
    static constexpr int Z_ZAC = 99;
    // Global drawing orders of the two effect nodes.
    static constexpr float Z_EFFECTS_TOP = 999;
    static constexpr float Z_EFFECTS = 100;

    static GameLayer* create();
    ~GameLayer() override;
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // The board running now (for the harness), or null.
    static GameLayer* getRunning();

    // --- set-up and events (setup.cpp) --------------------------------------
    void registerEvent();
    void registerCustomEvent(const std::string& name, void (GameLayer::*handler)(engine::EventCustom*));
    void registerTouchEvent();
    void setTouchEnable(bool on) { _touchEnabled = on; }
    bool getTouchEnable() const { return _touchEnabled; }
    static Point2 midRect(const engine::Rect& rect) { return {rect.getMidX(), rect.getMidY()}; }
    Point2 posOfCell(const Cell* cell) const;
    const engine::Rect& getSquareRect(Coord c) const { return _squareRects[size_t(c.x * 9 + c.y)]; }
    void addStarBG(CoordType type, engine::Node* parent, Point2 position);
    // The board's dump for the harness (`dump board`).
    engine::Json dumpBoard() const;
    // Once a run: the board's dumper and the event log's description of
    // pieces and point markers.
    static void registerWithHarness();

    // --- input and swapping (swap.cpp) ------------------------------------
    bool onTouchBegan(engine::Touch* touch, engine::Event* event);
    void onTouchMoved(engine::Touch* touch, engine::Event* event);
    void onTouchEnded(engine::Touch* touch, engine::Event* event);
    MDirection getDirectionForPos(Point2 delta) const;
    Cell* getCellFromDirection(MDirection dir) const;
    void move(MDirection dir);
    void swapTwoCell(Cell* a, Cell* b, int mode);
    bool underTap(Coord c) const;
    void onEventGuideZero(engine::EventCustom*);
    // The tutorial has ended: the board plays freely for the rest of the attempt.
    void onEventGuideDone(engine::EventCustom*);
    // A tutorial step done on the board (a listed swipe, a tap-to-swap, a
    // prop used): counts it and tells the overlay, within the data's steps.
    void advanceGuideStep();

    // --- match detection (match.cpp) --------------------------------------
    bool checkOne(Coord c, CellColor color);
    int checkColorNum(Coord start, Coord step, CellColor color, CellType type, CrushType crushType);
    Cell* getNextCell(Coord start, bool alongRow) const;
    void checkLine(int index, bool isRow);
    bool checkAll();
    bool checkDirection(Coord center, Coord from, CellColor color, bool horizontal);
    bool checkCross(Coord target, bool isSelectedSquare, Cell* moved);
    Cell* addNewSpecialCell(Coord c, CellColor color, CellType type, CrushType crushType);
    bool posHasSprcialCellToInsert(Coord c) const;
    Cell* insertCellFromSpecialCellVector(Coord c);

    // --- crushing (crush.cpp) ---------------------------------------------
    int crushACell(Cell* cell, bool breakOverlay, bool breakSnow, bool attract, Point2 target);
    int crushACell(Cell* cell, bool breakOverlay);
    int crushACell(Cell* cell);
    void crushAcellDelay(Cell* cell);
    void crush();
    int crushInTypeIfneed(Cell* cell);
    void crushAllType(Cell* bomb, CellColor color);
    void crushAllType(Cell* bomb);
    void crushAllSpecial();
    int specialCellCrush(int mode, Cell* cell);
    void convertCrushTypeAndCrush(Cell* cell, CrushType crushType, float delay);
    void particleFlyToCellFromPos(Point2 from, Cell* cell, CrushType crushType, float delay);
    void addRowOrColCrushEffects(Coord c, bool horizontal);
    void addTLEffects(Coord c);
    void updateScore();
    void scoreAction(Coord c, int points);
    void leftTopCheck(Coord& anchor, Coord c) const;
    // The swap has landed (onEventMoveDone): a colour bomb's or two
    // specials' combination, or the two swap groups, crushed and shown.
    void resolveSwap(Cell* selected, Cell* neighbour);

    // --- falling (fall.cpp) -----------------------------------------------
    void fall();
    void addNewRandCell(Coord c);
    CellForm getNewRandCellForm();
    void delayToFall(float);
    void onEventFallStart(engine::EventCustom*);
    void onEventFallDone(engine::EventCustom*) {}
    // A wave has not been fully reported yet, or its fall is under way.
    bool isFalling() const;
    // A fall tick is scheduled; that fall ends in a settle of its own.
    bool isFallPending() const;

    // --- the move loop (resolve.cpp) --------------------------------------
    void onEventMoveDone(engine::EventCustom* event);
    void onEventCrushDone(engine::EventCustom* event);
    void onEventGetSurplusSteps(engine::EventCustom* event);
    void checkAllCellActDone();
    void checkCrushAndHint();
    void callbackCheckCrushAndHint() { checkCrushAndHint(); }
    void cleanCombo();
    void addLabelAtlasAction(int score, Point2 position);
    static int getLength(int n);
    // A wave whose crushes have all been reported, however its count came
    // down, falls.
    void checkWaveEnd();
    // The board ends the level by itself (a balloon escaped, a bomb level's
    // outcome) with this final state, reported once.
    void endLevelFromBoard(int state);
    void stopLevelAtRest();
    // An accepted swap has not yet led to a board at rest.
    bool isSwapAwaitingRest() const { return _swapAwaitingRest; }
    // A settle is polling for pieces still moving; it ends in a settle check.
    bool isSettling() const;

    // --- hints and reshuffles (hint.cpp) -----------------------------------
    bool checkCrushEnable();
    void checkCrushEnableLine(int index, bool isRow);
    void checkCrushEnableGroup(Coord start, bool isRow);
    int checkCellTypeAllNum();
    void showHint(float);
    bool checkHintEnable(Coord c) const;
    void cleanHint();
    void delyToReFresh(float);
    void refreshCell();
    void endStuckLevel();
    void onEventFreshDone(engine::EventCustom* event);
    // What the autoplayer asks: whether the board takes a move now, and the
    // moves a player has (the hint search's, two specials side by side, a
    // colour bomb with a neighbour) as square pairs, each with its value
    // (hint::moveValue).
    bool isAcceptingTouches() const;
    std::vector<engine::SquareMove> getPlayerMoves() const;
    // The board the autoplayer asks from its creation until it leaves the
    // stage; clearing names the board that goes, so a newer one stays.
    static void setAutoplayBoard(GameLayer* board);
    static void clearAutoplayBoard(const GameLayer* board);

    // --- props (props.cpp) ------------------------------------------------
    void onEventPropSwap(engine::EventCustom* event);
    void onEventPropAdd(engine::EventCustom* event);
    void onEventPropHammer(engine::EventCustom* event);
    void onEventPropRefresh(engine::EventCustom* event);
    void onEventPropConvert(engine::EventCustom* event);
    void onEventSwapDone(engine::EventCustom* event);
    void hammerActionDone();
    void magicstickActionDone(Cell* cell);
    void convertActionDone(Cell* cell);
    // An armed prop takes the touched piece (the touch handler has selected
    // it and checked that the prop accepts it, rules::propTargetFor).
    void usePropOn(Cell* cell);
    // Every prop mode off and its pointer hidden (a reshuffle cancels them).
    void disarmProps();
    // The swap prop exchanges `touched` with `selected` (keys refused: both
    // let go, the prop stays armed).
    void useSwapProp(Cell* touched, Cell* selected);
    // The swap prop's second piece by a swipe from the selected one.
    void swipeSwapProp(MDirection dir);
    // The line under the board that says what the armed prop wants
    // ("prop_hint_piece", "prop_hint_swap"), or hidden; kept up every frame.
    void updatePropHint();
    // The board takes touches and no move or prop is under way.
    bool isAtRest() const;

    // --- the pre-level bonuses on pieces (bonus.cpp) -------------------------
    void setRandomProp(RandomProp prop);
    void addRandomProp();

    // --- end of the level (end.cpp) ---------------------------------------
    void onEventGameover(engine::EventCustom* event);
    // A lost level bought on: the ending undone, the board at rest again
    // with the moves the display sent, taking touches.
    void onEventLevelContinue(engine::EventCustom* event);
    void gameOverAction();
    void showVictoryNoticeAndTurnSurplusStepsToCrush(engine::EventCustom* event);
    void turnSurplusStepsToCrush();
    int getNormalCellCount();
    Cell* getNormalCellFromeVec();
    int getSpecialCellNum() const;
    void gameOverParticleDone(engine::Node* bubble, Cell* cell);
    void onEventPhyCellDone(engine::EventCustom* event);
    void showVictoryNotice();
    void setAllCellAmazed();
    void addVictoryPopLayer();
    void onEventVictoryHideMain(engine::EventCustom* event);
    void removeAfterAction(engine::Node* node);
    // A won level's ending speeds up after its first seconds, and rushes to
    // its result at a deadline or at once for a touch anywhere, until the
    // result is shown: the game then runs several of its steps a frame, the
    // same steps as at normal speed, so the same score, stars and rewards
    // (model/ending_pace.h says how fast).
    void startEndingPace();
    void listenForHurry();
    void stopListeningForHurry();
    void hurryEnding();
    void paceEnding();
    static unsigned long long watchedFrames();
    void onEventEndingShown(engine::EventCustom* event);

    // --- obstacles (obstacles.cpp) ----------------------------------------
    // True when an overlay counted as broken there.
    bool resetIceCoord(Coord c);
    bool resetSnowCoord(Coord c);
    int checkAroundSnow(Cell* cell);
    void updateTapNum();

    // --- creatures (creatures.cpp) ----------------------------------------
    // The creature turn: true when the settle check must wait for it (acts
    // under way, or crushes of bomb pieces going off and of sharks' meals).
    bool checkBottle();
    // Acts of the creature turn have not all reported yet.
    bool isCreatureTurnPending() const;
    void addBottle();
    void addBomber();
    void addBalloon();
    // A column holding a plain piece, drawn at random; NO_SQUARE when none does.
    int getNoTempCol();
    int getBombPiecesCollected() const { return _bombPiecesCollected; }
    bool isGreyPhase() const { return _greyFlag; }
    void onEventAutoMoveCellDone(engine::EventCustom* event);
    void onEventToGrey(engine::EventCustom* event);
    // The pieces take their colours back (the phase's moves are over, or
    // the level is won).
    void endGreyPhase();
    // The Zac home still has work of its own to finish before the board rests.
    bool isZacBusy() const;
    // A zac that is out stands on c (Zac::inZacCell).
    bool inZacHome(Coord c) const;

    // --- the boss (boss.cpp) ----------------------------------------------
    bool checkBeSideBoss(Coord c) const;
    void bossMove();
    void callbackUpdateCrushCellNum(int n) { _crushedCount += n; }
    // The boss's turn between moves: true while the settle check is to wait
    // for a jump (its after-move callback resumes the check), else the boss
    // has acted in place, once a move.
    bool bossTurn();
    // The boss takes damage (Boss::hurt).
    void hurtBoss(int damage);
    // The boss's anchor square now (the level's until a boss exists).
    Coord getBossCoord() const;
    // Whether a jump may cover square c: board ground that admits pieces,
    // with no overlay, ice block, key, stone or zac on it, or the boss's own.
    bool bossMayCover(Coord c) const;

    // --- the Zac home (zac.cpp) -------------------------------------------
    // The hammer's hit on square c, passed on to the Zac home (a zac that is
    // out there is caught).
    void hitZacByHammer(Coord c);
    // A zac out of its home may stand on c (land there or walk onto it).
    bool zacCanStandOn(Coord c) const;

    // --- what others read -------------------------------------------------
    CellMap& getCellMap() { return _cells; }
    const CellMap& getCellMap() const { return _cells; }
    Cell* getCell(Coord c) const;
    engine::Node* getBoardNode() const { return _boardNode; }
    engine::ClippingNode* getClippingNode() const { return _clippingNode; }
    engine::Node* getStencil() const { return _stencil; }
    bool isBoardReady() const { return _boardReady; }
    int getEffectiveRows() const { return _effectiveRows; }
    int getStepsLeft() const { return _stepsLeft; }
    int getGameOverState() const { return _gameOverState; }
    bool isGameOver() const { return _gameOver; }
    int getGameMode() const { return _gameMode; }
    int getTutorialStep() const { return _tutorialStep; }
    int getTutorialStepLimit() const { return _tutorialStepLimit; }
    int getTapCount() const { return _tapCount; }
    bool hasTaps() const { return _hasTaps; }
    Tap* getTap(Coord c) const;
    bool hasOverlay(Coord c) const { return _overlays.count(coordKey(c)) != 0; }
    int getKeysSpawned() const { return _keysSpawned; }
    int getKeysOnBoard() const { return _keysOnBoard; }
    bool isFirstSettlePending() const { return _firstSettlePending; }
    Coord getBossAnchor() const { return _bossAnchor; }
    Boss* getBoss() const { return _boss; }
    Zac* getZac() const { return _zac; }
    const engine::RefVector<Cell>& getHintList() const { return _hintList; }
    const engine::RefVector<Cell>& getPossibleMoves() const { return _possibleMoves; }

protected:
    GameLayer() = default;
    // Set-up steps that depend on creatures built elsewhere.
    void createBomber();
    void createBoss();
    // A jump's after-move callback: the board goes on once its wave is down.
    void bossMoveDone();
    // Finds the level's Zac home, builds it and gives it its squares.
    void createZacHome();
    void createTap(Coord c, Point2 centre);
    void createPieces();
    void createPointers();
    void readTutorialSteps();
    // The marks under the columns whose keys leave the board.
    void addKeyExitMarks();
    // A piece of `form` on square c, with everything the board gives each piece.
    Cell* makePiece(const CellForm& form, Coord c, Point2 position);
    // The squares as the hint search sees them, and one move it found put
    // into the possible-move list (hint.cpp).
    hint::Grid hintGrid() const;
    // What the level's tasks and creatures make worth crushing now.
    hint::MoveGoals moveGoals() const;
    void takePossibleMove(const hint::Move& move);

    // Input, detection and crushing helpers (swap.cpp, match.cpp, crush.cpp,
    // specials.cpp, combos.cpp).
    bool trySwap(MDirection dir);
    void releaseSelectionForProp(bool forget);
    void refuseSwap(Cell* selected, Cell* neighbour, MDirection dir);
    bool isGuiding() const;
    std::string currentGuideMode() const;
    bool guideListsSwipe(MDirection dir) const;
    void selectPiece(Cell* cell, Coord c);
    void clearSelection();
    // The square of the used board under a point of the board layer, or
    // (NO_SQUARE, NO_SQUARE).
    Coord squareAt(Point2 at) const;
    // The selected piece while it still stands on the selected square.
    Cell* liveSelection() const;
    match::Grid matchGrid() const;
    void takeDetection(const match::Detection& found);
    void takeCross(const match::Cross& cross, bool isSelectedSquare);
    // One square hit by a special: crushed after `delay`, a colour bomb set
    // off on `color`; false when the piece waits for a flying effect.
    bool hitSquare(Coord c, float delay, CellColor color, bool skipMoving, int& points);
    // A row (horizontal) or column through `origin`, pushing the pieces
    // beside it away on the sides asked for.
    int crushLine(Coord origin, bool horizontal, CellColor color, bool waveBefore, bool waveAfter);
    // A group's pieces crushed in order, 0.08 s apart, each with its
    // neighbours; moves the anchor and notes a piece beside the boss.
    int crushPieces(const std::vector<Cell*>& group, bool attract, Point2 target, Coord& anchor, bool& besideBoss,
                    bool scoreEach);
    bool bossOnLine(int line, bool horizontal) const;
    void swapWithColorBomb(Cell* bomb, Cell* other, int& points);
    void swapTwoColorBombs(int& points);
    void swapTwoSpecials(Cell* selected, Cell* neighbour, int& points);
    void crushSwapGroups(Cell* selected, Cell* neighbour, int& points);
    void playEffect(int effect) const;

    bool _hasPhysicsPiece = false;
    engine::Node* _boardNode = nullptr;  // a child of the clipping node
    bool _boardReady = false;
    int _setupMatchCount = 0;
    int _effectiveRows = 9;
    int _tutorialStep = 0;
    int _tutorialStepLimit = 0;
    bool _tutorialOver = false;
    bool _gameOver = false;
    bool _gameOverActionStarted = false;
    int _gameOverState = level_end::PLAYING;
    int _stepsLeft = 0;
    int _stepsAtLastTurn = 0;
    // Combo and score counters of the current move and scoring.
    int _comboCount = 1;
    float _scoreMultiplier = 1.0f;
    int _scoreGained = 0;
    int _flatBonus = 0;
    int _scorePieces = 0;
    int _scoreOverlays = 0;
    int _scoreIce = 0;
    int _scoreKeys = 0;
    int _scoreFactor = 1;
    bool _touchEnabled = false;
    bool _touchReleased = true;
    bool _dragConsumed = false;
    bool _hammerMode = false, _swapMode = false, _refreshMode = false, _convertMode = false;
    bool _hintCleared = false;
    int _keysSpawned = 0;
    int _keysOnBoard = 0;
    int _nextPieceId = 0;
    int _gameMode = 0;
    // Acts of the current creature turn: started and finished.
    int _autoMovesStarted = 0;
    int _autoMovesDone = 0;
    // The creature turn is starting its acts; reports that come at once wait
    // for the end of the scan.
    bool _creatureScan = false;
    // Steps left at the bombers' last turn (one turn per move).
    int _stepsAtLastBomber = -1;
    // Pieces flying in the current reshuffle and those that arrived.
    int _refreshTotal = 0;
    int _refreshDone = 0;
    bool _refreshInProgress = false;
    // Reshuffles since the board last had a move (see MAX_RESHUFFLES_WITHOUT_MOVE).
    int _reshufflesWithoutMove = 0;
    int _crushedCount = 0;
    int _crushDoneCount = 0;
    int _colorBombCount = 0;
    int _balloonsEscaped = 0;
    int _balloonCount = 0;
    int _bombPiecesCollected = 0;
    bool _conversionStarted = false;
    bool _endingPaced = false, _endingShown = false, _endingTouched = false;
    unsigned long long _endingStartFrame = 0;
    engine::RefPtr<engine::EventListener> _endingTouches;
    float _conversionDelay = 0;
    bool _firstSettlePending = true;
    bool _crushInProgress = false;
    bool _extraPassDone = false;
    // Pieces that keep moving, plus refills made, in the current fall tick.
    int _movesThisTick = 0;
    int _settleCount = 0;
    int _lineCursor = 0;
    int _lineLimit = 0;
    std::array<int, GROUP_CAPACITY> _groupSizes{};
    int _groupCount = 0;
    engine::RefVector<Cell> _matchCandidates;
    engine::RefVector<Cell> _crushList;
    engine::RefVector<Cell> _swapGroupA;
    engine::RefVector<Cell> _swapGroupB;
    engine::RefVector<Cell> _crushingList;
    engine::RefVector<Cell> _possibleMoves;
    engine::RefVector<Cell> _hintList;
    engine::RefVector<Cell> _normalPieces;
    // Pieces a conversion bubble has set out for; never candidates again.
    engine::RefVector<Cell> _takenByBubble;
    // Indexed x * 9 + y.
    std::array<engine::Rect, 81> _squareRects{};
    CellMap _cells;
    std::map<std::string, engine::RefPtr<engine::Sprite>> _overlays;
    std::map<std::string, engine::RefPtr<Tap>> _taps;
    // Each one a Bomber; the list holds its own reference.
    engine::RefVector<engine::Node> _bombers;
    Cell* _selectedCell = nullptr;
    Coord _selectedCoord{NO_SQUARE, NO_SQUARE};
    Point2 _touchStart{-1, -1};
    engine::Node* _effectNodeTop = nullptr;  // global order 999
    engine::Node* _effectNode = nullptr;     // global order 100
    engine::Sprite* _hammerIcon = nullptr;
    engine::Sprite* _attractIcon = nullptr;
    engine::Sprite* _magicStickIcon = nullptr;
    engine::Sprite* _selectFrame = nullptr;
    engine::Label* _propHint = nullptr;  // a child
    const char* _propHintKey = nullptr;
    Zac* _zac = nullptr;  // a child of the board node, or null
    engine::RefVector<Cell> _pendingSpecials;
    Boss* _boss = nullptr;  // a child of the board node, or null
    Coord _bossAnchor;
    int _lastBossStep = -1;
    // Steps left when the boss last acted in place; it acts once a move.
    int _lastBossActStep = -1;
    // From a jump's scheduling to its after-move callback.
    bool _bossJumping = false;
    int _tapCount = 0;
    engine::RefPtr<engine::Animation> _crushAnimation;
    CellColor _lastNewColor = ColorNone;
    RandomProp _randomProp = 0;
    bool _randomPropPending = false;
    bool _greyFlag = false;
    int _greyCountdown = 3;
    bool _hasTaps = false;
    bool _gameOverCrushSeen = false;
    // Settle polls spent waiting for a wave's last crush reports.
    int _settleReportPolls = 0;
    bool _swapAwaitingRest = false;
    // The level's task popup has gone (its "event_task_done"): touches reach
    // the board from then on.
    bool _taskPopupGone = false;
    // The display has shown the result: a level won by its last tap ends
    // there while the board itself plays on below the victory screen.
    bool _resultShown = false;

    engine::ClippingNode* _clippingNode = nullptr;
    engine::Node* _stencil = nullptr;  // owned by the clipping node
};
