#pragma once
// The glowing hole that marks a gap, a portal end or an entry point of the
// board.
#include "board/types.h"
#include "engine/core/node.h"
#include "engine/render/sprite.h"

class Hole : public engine::Node {
public:
    // How far a glow sits above or below the square's centre.
    static constexpr float GLOW_OFFSET = 36;

    static Hole* createWithType(CoordType code);
    bool initWithType(CoordType code);
    CoordType getType() const { return _code; }
    // One glow picture, looping its two frames.
    engine::Sprite* light();

private:
    Hole() = default;
    void addGlow(float y, bool mirrored);
    CoordType _code = 0;
};
