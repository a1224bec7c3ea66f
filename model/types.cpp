#include "model/types.h"

std::string coordKey(Coord c) {
    // "%d_%d", without printf: every lookup of a square builds one, most of
    // them of one digit each.
    auto digit = [](int v) { return v >= 0 && v <= 9; };
    if (digit(c.x) && digit(c.y)) return {char('0' + c.x), '_', char('0' + c.y)};
    std::string key = std::to_string(c.x);
    key += '_';
    key += std::to_string(c.y);
    return key;
}

Coord directionOffset(MDirection dir) {
    switch (dir) {
        case DirLeft: return Coord::LEFT;
        case DirUp: return Coord::UP;
        case DirRight: return Coord::RIGHT;
        case DirDown: return Coord::DOWN;
        default: return Coord::ZERO;
    }
}

MDirection oppositeDirection(MDirection dir) {
    switch (dir) {
        case DirLeft: return DirRight;
        case DirRight: return DirLeft;
        case DirUp: return DirDown;
        case DirDown: return DirUp;
        default: return DirNone;
    }
}
