/*
 * Builds a text key from a square's coordinates and maps directions to offsets and opposites; any
 * other value gives ZERO or DirNone.
 */
#include "board/types.h"

#include <cstdio>

// The underscore keeps squares apart: (1, 12) gives "1_12", (11, 2) gives "11_2".
std::string coordKey(Coord c) {
    char key[32];
    std::snprintf(key, sizeof key, "%d_%d", c.x, c.y);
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
