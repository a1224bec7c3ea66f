#pragma once
// The bomber of a bomb-mode level: a creature standing above one column of
// the board's top row. After each resolved move the board turns the plain
// piece below it into a bomb piece (GameLayer::addBottle) and the bomber
// hops, in a jump of two hops, to another column whose top square is a
// board square.
#include <array>
#include <vector>

#include "model/types.h"
#include "engine/core/node.h"
#include "engine/render/sprite.h"

class Bomber : public engine::Node {
public:
    static constexpr const char* PICTURE = "bomber.png";
    static constexpr int NO_COLUMN = -1;
    // Where the bomber stands over column 0; each column is one square further.
    static constexpr float BASE_X = 32;
    // Low enough that the star bar and the score above the board stay clear.
    static constexpr float BASE_Y = 566;
    static constexpr float JUMP_TIME = 0.5f;
    static constexpr float JUMP_HEIGHT = 100;
    static constexpr int JUMP_HOPS = 2;
    // Over the columns right of this one the bomber faces the other way.
    static constexpr int MIRROR_AFTER = 5;

    static Bomber* create();
    bool init() override;

    // The column it stands over, or NO_COLUMN while it jumps.
    int getColumn() const { return _column; }
    // A column to hop to: standable, not the current one and not `avoid`.
    // With too few standable columns the avoided one, then the current one
    // will do, so that the choice always ends.
    int getStandEnablePos(int avoid) const;
    void to(int column);
    void jump(int column);
    void jumpDone(int column);
    int nextPos(int avoid);
    bool isStandable(int column) const;
    // The columns a bomber may stand over (the pure rule, for tests).
    static std::vector<int> standableColumns(const std::array<CoordType, 9>& topRow, int current, int avoid);
    static bool isStandableCode(CoordType code);

private:
    Bomber() = default;
    engine::Sprite* _picture = nullptr;  // a child of the bomber
    int _column = 0;
    std::array<CoordType, 9> _topRow{};
};
