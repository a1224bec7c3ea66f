#pragma once
// A water tap on a board square: open it pours water down its column (no
// piece can be selected or swapped below it); crushing pieces next to it
// turns it off and on again.
#include "model/types.h"
#include "engine/core/node.h"
#include "engine/render/sprite.h"

class Tap : public engine::Node {
public:
    static constexpr const char* OPEN_FRAME = "tap_on.png";
    static constexpr const char* CLOSED_FRAME = "tap.png";
    static constexpr const char* WATER_FRAME = "tap_water.png";

    static Tap* create();
    bool init() override;

    // Stores the square and fills the water node with one picture per
    // square below the tap, down to row 0; the water stays hidden.
    void setCoord(int x, int y);
    Coord getCoord() const { return {_x, _y}; }
    void setTapState(bool open);
    bool getTapState() const { return _open; }
    engine::Node* getWaterNode() const { return _water; }

private:
    Tap() = default;
    engine::Sprite* _picture = nullptr;  // a child of the tap
    engine::Node* _water = nullptr;      // a child of the tap
    bool _open = false;
    int _x = 0, _y = 0;
};
