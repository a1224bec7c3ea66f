#pragma once
// The boss of a boss level: a creature over a 2 by 2 block of squares with
// hit points. Crushes beside it hurt it (the board decides which, and how
// much); between the player's moves the board lets it attack (ordinary
// pieces become sharks, zombies or ice), hand out rewards (extra-move marks
// and special pieces, one per hit taken) or jump to another block, crushing
// what it lands on. Its death ("event_boss_dead") wins the level.
//
// The boss stands on the board node at the meeting point of its block's
// four squares. Its anchor `coord` is the block's upper-right square; the
// block is the anchor and the squares to its left, below it and below-left.
#include <array>
#include <functional>
#include <vector>

#include "model/types.h"
#include "engine/core/node.h"
#include "engine/render/animation.h"
#include "engine/render/sprite.h"
#include "pieces/cell.h"

namespace engine {
class LabelAtlas;
}

// The boss's rules apart from its pictures, for the boss and its tests.
namespace boss {

// The block of the boss anchored at `anchor`, in the order a landing
// crushes it: the anchor, left, below, below-left.
std::array<Coord, 4> blockOf(Coord anchor);
bool isInBlock(Coord anchor, Coord c);
// Whether c is beside (left, right, above or below) one of the block's
// squares; a block square beside another block square counts too.
bool isBesideBlock(Coord anchor, Coord c);
// Whether the boss jumps when `stepsLeft` moves are left: every `moveSpace`
// moves made, counted from the level's move limit (never before a move).
bool jumpsAt(int moveLimit, int stepsLeft, int moveSpace);
// The anchor a jump draws from two lrand48 values: columns and rows 2 to 8,
// so that the whole block lies inside columns and rows 1 to 8.
Coord anchorFromDraws(long a, long b);

// One line of the attack and reward table: how many pieces, how likely.
struct Chance {
    int count = 0;
    float probability = 0;
};

// The six lines of the table, in the order the level file gives them.
struct Table {
    Chance shark, zombie, snow;
    Chance fiveSteps, fourCrush, fiveCrush;
};

// What one draw r in [0, 1) gives. Attacks: sharks, zombies or ice, each
// over the sum of the probabilities before it; none past their sum.
enum class Attack { None, Shark, Zombie, Snow };
Attack attackFor(float r, const Table& table);
enum class Reward { None, FiveSteps, Stripes, Area };
Reward rewardFor(float r, const Table& table);
// How many pieces an attack or reward changes, with `candidates` ordinary
// pieces on the board.
int piecesFor(const Table& table, Attack attack, int candidates);
int piecesFor(const Table& table, Reward reward, int candidates);

// A landing crushes the block's pieces LANDING_CRUSH_STEP seconds apart and
// fades out and in over half the last of those delays each way.
inline constexpr float LANDING_CRUSH_STEP = 0.1f;
inline constexpr float LANDING_FADE_SHARE = 0.5f;
// The delays of `pieces` crushes of one landing, and the fade of each way.
std::vector<float> landingDelays(int pieces);
float landingFade(int pieces);

}  // namespace boss

class Boss : public engine::Node {
public:
    static constexpr const char* PICTURE_FRAME = "boss_laugh_0.png";
    static constexpr const char* HURT_FRAME = "boss_hurt.png";
    static constexpr const char* LAUGH_STEM = "boss_laugh";
    static constexpr const char* ANGRY_STEM = "boss_angry";
    static constexpr const char* DEAD_EVENT = "event_boss_dead";
    // The reward mark that pays moves when its piece is crushed.
    static constexpr CellAddForm FIVE_STEPS_MARK{2, 5};
    // Seconds from a landing to the after-move callback.
    static constexpr float AFTER_MOVE_DELAY = 1.0f;

    using AfterMoveCallback = std::function<void()>;
    using CrushCountCallback = std::function<void(int)>;
    // Whether the boss may cover a square; without a test, every square will.
    using LandingTest = std::function<bool(Coord)>;

    static Boss* create();
    bool init() override;
    void onExit() override;

    void hurt(int damage);
    void hpAct(int damage);
    void popAttack();
    void popReward();
    void moveSelf();
    bool checkBeSideBoss(Coord c) const { return boss::isBesideBlock(_coord, c); }
    int normalCellNum();
    Cell* popANormalCellsFromVector();
    void actDone(int step);

    engine::Animation* getAngryAct() const { return _angryAct.get(); }
    void setAngryAct(engine::Animation* animation) { _angryAct = animation; }
    engine::Animation* getLaughAct() const { return _laughAct.get(); }
    void setLaughAct(engine::Animation* animation) { _laughAct = animation; }

    Coord getcoord() const { return _coord; }
    void setcoord(Coord c) { _coord = c; }
    void setBoardCells(CellMap* cells) { _boardCells = cells; }
    void setAfterMoveCallback(AfterMoveCallback callback) { _afterMove = std::move(callback); }
    void setCrushCountCallback(CrushCountCallback callback) { _crushCount = std::move(callback); }
    void setBoardOrigin(Point2 origin) { _boardOrigin = origin; }
    void setLandingTest(LandingTest test) { _landingTest = std::move(test); }

    int getHp() const { return _hp; }
    int getMoveSpace() const { return _moveSpace; }
    const boss::Table& getTable() const { return _table; }
    void setTable(const boss::Table& table) { _table = table; }
    bool isRewardTaken() const { return _rewardTaken; }
    engine::Sprite* getPicture() const { return _picture; }
    engine::LabelAtlas* getHpLabel() const { return _hpLabel; }

private:
    Boss() = default;
    // The anchor of the next jump: the first of a few draws whose block the
    // landing test allows, or the boss's own place.
    Coord chooseLanding();
    Cell* cellAt(Coord c) const;
    // The picture back where it rests, showing `frame`, with no action on it.
    void resetPicture(const char* frame);
    // A bounce of the picture that plays `animation` (if any) while it lasts.
    void celebrate(engine::Animation* animation);

    engine::RefPtr<engine::Animation> _angryAct;
    engine::RefPtr<engine::Animation> _laughAct;
    Coord _coord;
    engine::Sprite* _picture = nullptr;        // a child of the boss
    engine::LabelAtlas* _hpLabel = nullptr;    // a child of the boss
    CellMap* _boardCells = nullptr;
    engine::RefVector<Cell> _candidates;
    AfterMoveCallback _afterMove;
    CrushCountCallback _crushCount;
    LandingTest _landingTest;
    int _hp = 1000;
    int _moveSpace = 5;
    boss::Table _table;
    Point2 _boardOrigin{6, 141};
    bool _rewardTaken = true;
};
