/*
 * Builds the background of one square out of sprite children, once, while the node is being
 * created. init first reads the tile codes of the square and its neighbours into filled and locked
 * flags, and the edge and corner passes then choose pictures from those flags alone. Odd neighbour
 * indices go to addEdge and even ones to addCorner, both turning their pictures by quarter i / 2.
 * The pictures are not rebuilt when the map changes later, so a new tile code needs a new node.
 */
#include "pieces/cell_bg.h"

#include "model/game_map.h"
#include "model/tile_code.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"

namespace {

// How far the outer border sits outside the tile's edge.
constexpr float BORDER_OFFSET = 3;
constexpr Point2 BOMB_LOCK_POSITION{0, -11};

CoordType tileOf(Point2 cell) { return GameMap::getInstance()->getTileMapValue(int(cell.x), int(cell.y)); }

bool isLockCode(CoordType v) { return tile::roleOf(v) == tile::LOCK; }

// The pictures exist only when their frame does.
engine::Sprite* makePicture(const std::string& frame) {
    if (!engine::SpriteFrameCache::getInstance().findSpriteFrameOrReport(frame)) return nullptr;
    return engine::Sprite::createWithSpriteFrameName(frame);
}

}  // namespace

CellBg* CellBg::create(int x, int y) {
    auto* bg = new CellBg();
    return engine::finishCreate(bg, bg->init(x, y));
}

float CellBg::rotationOfQuarter(int q) {
    constexpr float rotations[] = {0, 90, 180, -90};
    // The mask keeps any index inside the table: 4 gives entry 0 and -1 gives entry 3.
    return rotations[q & 3];
}

bool CellBg::isFilled(Point2 cell) {
    CoordType v = tileOf(cell);
    if (!tile::isBoardSquare(v)) return false;
    if (int(cell.x) == _x && int(cell.y) == _y && isLockCode(v) && !_bombMode) _locked = true;
    return true;
}

// Same test as in isFilled but without touching _locked. A locked square is therefore a filled one
// too, which the subtractions in addCorner rely on.
bool CellBg::isLock(Point2 cell) const {
    CoordType v = tileOf(cell);
    return tile::isBoardSquare(v) && isLockCode(v) && !_bombMode;
}

bool CellBg::init(int x, int y) {
    if (!Node::init()) return false;
    setCascadeOpacityEnabled(true);
    // The mode and the own coordinates must be stored before the first isFilled call, which
    // compares against them to decide _locked.
    _bombMode = GameMap::getInstance()->isBombMode();
    _x = x;
    _y = y;
    _locked = false;
    _filled = isFilled(Point2(float(x), float(y)));
    for (int i = 0; i < NEIGHBOURS; ++i) {
        Coord n = Coord(x, y) + NEIGHBOUR_OFFSETS[size_t(i)];
        // The whole 9 by 9 grid counts, whatever rows the level uses.
        bool inside = board::isOnBoard(n);
        // Testing inside first keeps coordinates off the grid from reaching the map.
        _neighbourFilled[size_t(i)] = inside && isFilled(n.toVec2());
        _neighbourLocked[size_t(i)] = inside && isLock(n.toVec2());
    }
    if (_filled) addPic(_locked ? LOCK_FRAME : CENTER_FRAME, 0);
    for (int i = 0; i < NEIGHBOURS; ++i) {
        if (i % 2 == 1) addEdge(i);
        else addCorner(i);
    }
    if (GameMap::getInstance()->getTileMapValue(x, y) == tile::LOCK && _bombMode) {
        if (engine::Sprite* lock = makePicture(BOMB_LOCK_FRAME)) {
            lock->setPosition(BOMB_LOCK_POSITION);
            addChild(lock);
        }
    }
    return true;
}

void CellBg::addEdge(int i) {
    if (!_filled || _locked) return;
    int q = i / 2;
    addPic(LINE_FRAME, q);
    if (!_neighbourFilled[size_t(i)]) addOutLine(q);
}

void CellBg::addCorner(int i) {
    int q = i / 2;
    bool p = prev(i), n = next(i), f = _neighbourFilled[size_t(i)];
    bool pl = prevL(i), nl = nextL(i), l = _neighbourLocked[size_t(i)];
    int s = int(p) + int(n) + int(f);
    int sl = int(pl) + int(nl) + int(l);
    // Locked squares are also counted as filled, so the difference is the number of unlocked board
    // squares among the four that meet at this corner. Two or more need a joint: this square and
    // one neighbour open give 1 + 1 - 0 - 0 = 2.
    if (s + int(_filled) - sl - int(_locked) > 1) addPic(DOT_FRAME, q);
    if (p && n && !_filled) addPic(INNER_CORNER_FRAME, q);
    // None of the other three squares is open board, so the shape ends here and the corner is
    // rounded.
    if (s == sl && _filled && !_locked) addPic(CORNER_FRAME, q);
    // Only the next neighbour is looked at, so a border joint shared by two squares is drawn by
    // one of them. In the left column the lower square draws it at i = 0.
    if (n && !nl && _filled && !_locked) {
        int topRow = GameMap::getInstance()->getEffectiveRows() - 1;
        bool onEdge = (_x == 0 && i == 0) || (_y == topRow && i == 2) || (_x == board::COLUMNS - 1 && i == 4) ||
                      (_y == 0 && i == 6);
        if (onEdge) addOutDot(q);
    }
}

engine::Node* CellBg::addPic(const std::string& frame, int q) {
    engine::Sprite* picture = makePicture(frame);
    if (!picture) return nullptr;
    picture->setRotation(rotationOfQuarter(q));
    addChild(picture);
    return picture;
}

void CellBg::addOutLine(int q) {
    constexpr Point2 offsets[] = {{0, BORDER_OFFSET}, {BORDER_OFFSET, 0}, {0, -BORDER_OFFSET}, {-BORDER_OFFSET, 0}};
    if (engine::Node* line = addPic(LINE_FRAME, q)) line->setPosition(offsets[q & 3]);
}

void CellBg::addOutDot(int q) {
    struct Placement {
        Point2 a, b;
    };
    constexpr Placement placements[] = {
        {{-BORDER_OFFSET, 0}, {0, BORDER_OFFSET}},
        {{0, BORDER_OFFSET}, {BORDER_OFFSET, 0}},
        {{BORDER_OFFSET, 0}, {0, -BORDER_OFFSET}},
        {{0, -BORDER_OFFSET}, {-BORDER_OFFSET, 0}},
    };
    engine::Sprite* first = makePicture(DOT_FRAME);
    engine::Sprite* second = makePicture(DOT_FRAME);
    if (!first || !second) return;
    const Placement& p = placements[q & 3];
    for (engine::Sprite* dot : {first, second}) {
        dot->setRotation(float(q * 90));
        addChild(dot);
    }
    // The second offset is added to the first: quarter 0 puts the dots at (-3, 0) and (-3, 3).
    first->setPosition(p.a);
    second->setPosition(p.a + p.b);
}
