#pragma once
// The mark of a gap, a portal end or an entry point of the board: a picture
// of what the square does, and the glow of its open edges.
#include "model/types.h"
#include "engine/core/node.h"
#include "engine/render/sprite.h"

class Hole : public engine::Node {
public:
    // How far a glow sits above or below the square's centre.
    static constexpr float GLOW_OFFSET = 36;
    // The shape of the square in the board's clip.
    static constexpr const char* OPENING_FRAME = "cell_bg.png";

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
