#pragma once
// A tiny node that carries a number and a position from the board to the
// head-up display inside an event (a score popping up on a square).
#include "model/types.h"
#include "engine/core/node.h"

class PointSelf : public engine::Node {
public:
    static PointSelf* create();
    void setValue(int value) { _value = value; }
    int getValue() const { return _value; }
    // The position it carries is the node's own.
    void setPoint(Point2 point) { setPosition(point); }
    Point2 getPoint() const { return getPosition(); }

private:
    PointSelf() = default;
    int _value = 0;
};
