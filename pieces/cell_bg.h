#pragma once
// The background of one board square: its own square, the grid lines, the
// outer border where the board ends and the joints and corners that make
// neighbouring squares read as one shape. A tile looks only at the tile
// codes of its square and its eight neighbours, so the outline follows the
// level's shape with no drawing code elsewhere.
#include <array>
#include <string>

#include "model/types.h"
#include "engine/core/node.h"

class CellBg : public engine::Node {
public:
    static constexpr const char* CENTER_FRAME = "cell_bg_center.png";
    static constexpr const char* LOCK_FRAME = "cell_bg_lock.png";
    static constexpr const char* DOT_FRAME = "cell_bg_dot.png";
    static constexpr const char* CORNER_FRAME = "cell_bg_corner.png";
    static constexpr const char* INNER_CORNER_FRAME = "cell_bg_corner2.png";
    static constexpr const char* LINE_FRAME = "cell_bg_line.png";
    static constexpr const char* BOMB_LOCK_FRAME = "cell_bomb_lock.png";
    // Neighbours clockwise from the upper left; even ones are corners, odd
    // ones edges. Neighbour i turns its pictures by quarter i / 2.
    static constexpr int NEIGHBOURS = 8;
    static constexpr std::array<Coord, NEIGHBOURS> NEIGHBOUR_OFFSETS{
        Coord{-1, 1}, Coord{0, 1}, Coord{1, 1}, Coord{1, 0},
        Coord{1, -1}, Coord{0, -1}, Coord{-1, -1}, Coord{-1, 0}};

    static CellBg* create(int x, int y);
    bool init(int x, int y);

    // Whether the square is drawn as board. Asked about its own square, a
    // lock outside the bomb mode also marks this tile locked.
    bool isFilled(Point2 cell);
    bool isLock(Point2 cell) const;
    // A picture centred on the tile, turned for quarter q; a missing frame
    // adds nothing.
    engine::Node* addPic(const std::string& frame, int q);
    bool next(int i) const { return _neighbourFilled[size_t((i + 1) % NEIGHBOURS)]; }
    bool prev(int i) const { return _neighbourFilled[size_t((i + NEIGHBOURS - 1) % NEIGHBOURS)]; }
    bool nextL(int i) const { return _neighbourLocked[size_t((i + 1) % NEIGHBOURS)]; }
    bool prevL(int i) const { return _neighbourLocked[size_t((i + NEIGHBOURS - 1) % NEIGHBOURS)]; }
    void addOutLine(int q);
    void addOutDot(int q);

    bool getFilled() const { return _filled; }
    bool getLocked() const { return _locked; }

    // Clockwise degrees of quarter q: 0, 90, 180, -90.
    static float rotationOfQuarter(int q);

private:
    CellBg() = default;
    void addEdge(int i);
    void addCorner(int i);

    int _x = 0, _y = 0;
    std::array<bool, NEIGHBOURS> _neighbourFilled{};
    std::array<bool, NEIGHBOURS> _neighbourLocked{};
    bool _filled = false;
    bool _locked = false;
    bool _bombMode = false;
};
