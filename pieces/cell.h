#pragma once
// One piece on the board: a node that knows its form (colour, kind, crush
// type), draws itself, plays every animation of its own life and keeps its
// own entry in the board's map of pieces up to date when it moves. It
// reports the end of its animations through custom events and never decides
// a match or a score.
//
// The code is split by concern: cell.cpp (form, pictures, place, events),
// cell_animation.cpp (looks and player-facing moves), cell_crush.cpp
// (crushing and attraction), cell_fall.cpp (the fall queue and the
// questions the fall asks), cell_kinds.cpp (what the special kinds do by
// themselves: automatic swaps, bubbles, bites, grey, reward marks),
// creatures.cpp (the creature turn's acts: sinking, rising, biting, eating).
#include <deque>
#include <map>
#include <string>

#include "model/types.h"
#include "engine/render/animation.h"
#include "engine/core/node.h"
#include "engine/core/renderer.h"
#include "engine/render/sprite.h"

namespace engine {
class EventCustom;
class FiniteTimeAction;
class LabelAtlas;
}  // namespace engine

class Cell;

// The board's map of pieces, keyed "%d_%d" of the square; it holds a
// reference to every piece in it.
using CellMap = std::map<std::string, engine::RefPtr<Cell>, SquareKeyOrder>;

// A virtual getter and setter pair named get<Name> / set<Name> over a field.
#define CELL_ATTRIBUTE(Type, Name, Default)                 \
public:                                                     \
    virtual Type get##Name() const { return _##Name; }      \
    virtual void set##Name(Type value) { _##Name = value; } \
                                                            \
protected:                                                  \
    Type _##Name = Default;

class Cell : public engine::Node {
public:
    // Action tags the piece stops its own actions by.
    static constexpr int TAG_SHAKE = 1;  // also the area look
    static constexpr int TAG_COLUMN_LOOK = 2;
    static constexpr int TAG_ROW_LOOK = 3;
    static constexpr int TAG_SELECTED = 4;
    static constexpr int TAG_EATING = 5;
    static constexpr int TAG_BITTEN = 33;
    static constexpr int TAG_AUTO_SWAP = 99;
    static constexpr int TAG_LANDING = 999;

    // Seconds of one square of falling.
    static constexpr float FALL_STEP_TIME = 0.12f;
    // Calls of the settle watchdog after which a moving piece is forced home.
    static constexpr int MOVING_CHECK_LIMIT = 20;
    static constexpr unsigned AGE_LIMIT = 1000000;

    static Cell* create(CellColor color, CellType type, CrushType crushType);
    static Cell* create(const CellForm& form);
    ~Cell() override;
    bool init(CellColor color, CellType type, CrushType crushType);
    void onExit() override;

    // --- form and pictures ----------------------------------------------
    void initSprite();
    void setCrushType(CrushType crushType);
    void transformCrushType(CrushType crushType) { setCrushType(crushType); }
    void setCrushTypeByTransform(CrushType crushType) { setCrushType(crushType); }
    void transformCellType(CellType type);
    void transformCellColor(CellColor color);
    void adjustProperty();
    CellForm getCellForm() const { return {color, type, crushType}; }
    CrushType getCrushType() const { return crushType; }
    CellColor getCellColor() const { return color; }
    CellType getCellType() const { return type; }
    const std::string& getPathByCellType();
    const std::string& getCellImgPath() const { return imagePath; }
    std::string getAmazedImgPath() const;
    engine::Sprite* getSprite() const { return sprite; }
    engine::Node* getDecorNode() const { return decorNode; }
    engine::Node* getMarkNode() const { return markNode; }

    // --- place on the board -----------------------------------------------
    void setCoord(int x, int y) { coord = {x, y}; }
    void setCoord(Coord c) { coord = c; }
    Coord getCoord() const { return coord; }
    void setID(int value) { id = value; }
    int getID() const { return id; }
    void setBoardCells(CellMap* cells) { boardCells = cells; }
    CellMap* getBoardCells() const { return boardCells; }
    Cell* cellAt(int x, int y) const;
    Cell* cellAt(Coord c) const { return cellAt(c.x, c.y); }
    void swapCoord(Coord to);
    void moveCoord(Coord to);
    MDirection getDircById() const { return id % 2 != 0 ? DirRight : DirLeft; }
    void setCrushAni(engine::Animation* animation) { crushAnimation = animation; }
    static bool checkMoveToCoord(CoordType tile);
    static bool fallToCoord(CoordType tile) { return checkMoveToCoord(tile); }
    CoordType getMapValueAtCoord(Coord offset) const;
    // Where a piece on square c stands in the board layer.
    static Point2 boardPosition(Coord c);

    // --- state the board reads ----------------------------------------------
    bool isAlive() const { return alive; }
    bool isMoving() const { return moving; }
    bool isPendingFall() const { return pendingFall; }
    bool isMovable() const { return movable; }
    bool isSeletcted() const { return selected; }
    bool isAutoSwapping() const { return autoSwapping; }
    bool isAutoCreating() const { return autoCreating; }
    bool isAutoCreated() const { return autoCreated; }
    bool getAutoSpecial() const { return AutoSpecial; }
    void setAutoSpecial(bool on) { AutoSpecial = on; }
    void setSurplusStepsBubble() { surplusStepsBubble = true; }
    bool getSurplusStepsBubble() const { return surplusStepsBubble; }
    bool getAmazedMark() const { return amazedMark; }
    bool isGrey() const { return grey; }
    unsigned getAge() const { return age; }
    int getBoardRows() const { return boardRows; }
    const CellAddForm& getCellAddForm() const { return addForm; }

    // --- player-facing animations --------------------------------------------
    void setAnimation(int n);
    void addArrow(bool horizontal);
    void setSelected(bool on);
    void shake(MDirection dir);
    void stopShake();
    void hitByWave(float delay, int index);
    void hitByHammer();
    void move();
    void moveAndBack(MDirection dir);
    void swapWithAntherCell();
    void swapWithAntherCellDone();
    void amazed();

    // --- crushing -------------------------------------------------------------
    void crush();
    void delayCrush(float seconds);
    // The wait before the crush effect of the next `crush` (the kinds whose
    // crush look uses it: ice, stone, colour bomb).
    void setCrushDelay(float seconds) { crushDelay = seconds; }
    float getCrushDelay() const { return crushDelay; }
    void sendCrushEvent();
    void crushDone();
    void attractTo(Point2 target);
    void attractByFlower(Point2 target);
    void fadeOutAct();

    // --- falling --------------------------------------------------------------
    bool moveDownEnable();
    bool moveDown();
    void moveLeftOrRightBottom(MDirection dir);
    void moveSelf();
    void actContinue();
    void actDone();
    void actionDone() { actDone(); }
    void setAutoCreateState();
    void setMovingCheckTime();
    bool checkRightOrLeftBottom();
    bool checkRightAndLeftWall();
    bool checkRightWall() const { return rightWall; }
    bool checkLeftWall() const { return leftWall; }
    bool isRightBottomFree() const { return rightBottomFree; }
    bool isLeftBottomFree() const { return leftBottomFree; }
    bool checkUpCell(Coord c);
    Coord getFallTarget() const { return fallTarget; }
    int getFallDistance() const { return fallDistance; }
    bool isThroughPortal() const { return throughPortal; }
    size_t getFallQueueSize() const { return fallQueue.size(); }

    // --- the special kinds ----------------------------------------------------
    // The acts of the creature turn. The first three answer whether the
    // piece took its turn, which it then ends with exactly one
    // "event_auto_cell_done" (perhaps at once); sharkAct answers whether the
    // shark ate, the meal being reported as the victim's crush.
    bool bottleAct();
    bool balloonAct();
    bool zombieAct();
    bool sharkAct();
    // The creature turn still waits for this piece's "event_auto_cell_done".
    bool owesAutoReport() const { return autoReportOwed; }
    void setBittenByZombie();
    bool getBittenByZombie() const { return bittenByZombie; }
    int getBiteCountdown() const { return biteCountdown; }
    void autoSwapCell(Cell* other);
    void autoSwapTo(Point2 target);
    void autoSwapCellDone();
    CellColor getTransColor();
    CellColor checkAroundColor(MDirection dir);
    CellColor getRandomColor(const std::vector<CellColor>& avoid);
    void setGrayState(bool on);
    void setCellAddForm(const CellAddForm& form);
    // A move has been fully resolved: bubbles recolour, bites count down.
    void updateAfterMove();

    // Attributes with virtual accessors, in the order of their slots.
    CELL_ATTRIBUTE(bool, ToDelete, false)
    CELL_ATTRIBUTE(bool, InDltGroup, false)
    CELL_ATTRIBUTE(Prop, Gift, Prop())
    CELL_ATTRIBUTE(bool, IsBottle, false)
    CELL_ATTRIBUTE(bool, IsBubble, false)
    CELL_ATTRIBUTE(bool, IsBalloon, false)
    CELL_ATTRIBUTE(bool, IsStone, false)
    CELL_ATTRIBUTE(bool, IsZombie, false)
    CELL_ATTRIBUTE(bool, IsShark, false)
    CELL_ATTRIBUTE(bool, AddQiPao, false)
    CELL_ATTRIBUTE(bool, Refreshstate, false)
    CELL_ATTRIBUTE(bool, ShakeAte, false)
    CELL_ATTRIBUTE(bool, DelayToDlt, false)
    CELL_ATTRIBUTE(int, BottleLife, 1)
    CELL_ATTRIBUTE(bool, BalloonCrushInTop, false)
    CELL_ATTRIBUTE(int, SharkZombieCanNotMove, 0)
    CELL_ATTRIBUTE(bool, IsConvertByFlower, false)

protected:
    Cell() = default;
    void registEvnent();
    void registCustomEvent(const std::string& name, void (Cell::*handler)(engine::EventCustom*));
    void onEventAmazed(engine::EventCustom*);
    void onEventAllCellActDone(engine::EventCustom*);
    void onEventToGrey(engine::EventCustom*);
    void onEventGreyToNormal(engine::EventCustom*);
    void ageUpdate(float);
    // Appends a movement to the fall queue and starts it when it is alone.
    void queueMovement(engine::FiniteTimeAction* movement, bool landing = false);
    void startFallHead();
    void landingStep();
    void crushInPlace();
    // A crushed piece shows its picture's crush look alone.
    void hideDecorations();
    void spinForever(engine::Node* target, float seconds);
    CoordType tileAt(Coord c) const;
    bool isPlainCrush() const { return crushType == CrushNormal || crushType == CrushSwapped; }
    // The sinking or rising step of a bomb piece or balloon: one look at the
    // neighbouring square `step` away; true when the step is over (swapped,
    // or ended in place).
    void startAutoStep(Coord step);
    bool tryAutoStep(Coord step);
    // Ends the piece's act where it stands, with its report.
    bool reportInPlace();
    // The zombie's bite and the shark's meal once its lead-in has played.
    void biteNow(Cell* victim, Coord victimSquare);
    void eatNow(Cell* victim);
    void endEatLook();

    int id = 0;
    CellColor color = ColorYellow;
    CellType type = TypeNormal;
    CrushType crushType = CrushNormal;
    engine::Sprite* sprite = nullptr;  // a child of the piece
    Coord coord;
    CellMap* boardCells = nullptr;
    std::string imagePath;
    std::string baseName;
    // Arrows, numbers and marks; added before the picture, so at equal depth
    // the picture draws over it. A child of the piece.
    // Decorations under the picture (a special's arrows show only where
    // they stick out) and over it (the boss's reward mark).
    engine::Node* decorNode = nullptr;
    engine::Node* markNode = nullptr;
    struct Movement {
        engine::RefPtr<engine::FiniteTimeAction> action;
        bool landing = false;
        bool started = false;
    };
    std::deque<Movement> fallQueue;
    engine::LabelAtlas* biteLabel = nullptr;
    engine::ShaderState greyState = engine::ShaderState::GREY;
    engine::ShaderState normalState = engine::ShaderState::NORMAL;
    CellAddForm addForm;
    engine::Sprite* addFormSprite = nullptr;
    engine::LabelAtlas* addFormLabel = nullptr;
    bool alive = true;
    bool moving = false;
    bool pendingFall = false;
    bool movable = true;
    bool selected = false;
    bool waveRunning = false;
    bool autoSwapping = false;
    // This piece's own act started the automatic swap under way (not the
    // partner's), so its end is the act's end.
    bool autoSwapOwn = false;
    // The creature turn counts on one "event_auto_cell_done" from this piece.
    bool autoReportOwed = false;
    // Seconds a bomb piece or balloon has waited for its neighbouring square.
    float autoStepWaited = 0;
    bool autoCreating = false;
    bool autoCreated = false;
    bool AutoSpecial = false;
    int boardRows = 9;
    float crushDelay = 0;
    bool surplusStepsBubble = false;
    int movingChecks = 0;
    bool amazedMark = false;
    bool bittenByZombie = false;
    int biteCountdown = 5;
    int sharkBites = 0;
    bool sharkActive = true;
    bool grey = false;
    int fallDistance = 1;
    bool throughPortal = false;
    Coord portalExit, portalEntry, fallTarget;
    unsigned age = 0;
    bool rightWall = false, leftWall = false;
    bool rightBottomFree = false, leftBottomFree = false;
    engine::RefPtr<engine::Animation> crushAnimation;
};

#undef CELL_ATTRIBUTE
