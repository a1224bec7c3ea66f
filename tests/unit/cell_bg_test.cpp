/*
 * Checks what the board's fixed pieces draw and how they answer: square backgrounds, holes, taps
 * and point markers. Apart from the marker test, the tests load a level, create a node and read
 * its children back by frame name, rotation or position. A background picks its pictures from the
 * level around its square while it is created, so the level has to be loaded first. Levels are
 * written with the top row first, which is why square (x, y) is rows[8 - y][x].
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/tile_code.h"
#include "board_fixture.h"
#include "pieces/cell_bg.h"
#include "pieces/hole.h"
#include "pieces/point_self.h"
#include "pieces/tap.h"

using board_test::BoardTest;
using board_test::filledRows;
using board_test::Rows;

namespace {

// "frame@rotation" of every picture of a node, sorted.
std::vector<std::string> picturesOf(const engine::Node* node) {
    // Sorted because the order in which a node adds its pictures is not part of what is checked.
    // Duplicates stay in, so a picture drawn twice is noticed. Rotation is cut to an int and kept
    // as stored: -90 reads "@-90", not "@270".
    std::vector<std::string> names;
    for (engine::Node* child : node->getChildren())
        names.push_back(child->getShownFrameName().value_or("?") + "@" + std::to_string(int(child->getRotation())));
    std::sort(names.begin(), names.end());
    return names;
}

size_t countFrame(const engine::Node* node, const std::string& frame) {
    size_t n = 0;
    // A child that shows no frame gives an empty optional, which never equals a string, so it adds
    // 0; a match adds 1.
    for (engine::Node* child : node->getChildren()) n += child->getShownFrameName() == frame;
    return n;
}

class CellBgTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        // A background leaves out pictures whose frame is not in the cache. Without these names
        // the counts would read 0, and the checks that expect 0 would pass for the wrong reason.
        addFrames({CellBg::CENTER_FRAME, CellBg::LOCK_FRAME, CellBg::DOT_FRAME, CellBg::CORNER_FRAME,
                   CellBg::INNER_CORNER_FRAME, CellBg::LINE_FRAME, CellBg::BOMB_LOCK_FRAME});
    }
};

TEST_F(CellBgTest, AnAbsentSquareAmidTheBoardDrawsOnlyInnerCornersAndJoints) {
    Rows rows = filledRows(2);
    // Clears (4, 4) alone. Its neighbours stay filled, so each quarter turn contributes one inner
    // corner and one dot, eight pictures in all.
    rows[8 - 4][4] = 0;
    loadLevel(rows);
    CellBg* bg = CellBg::create(4, 4);
    EXPECT_FALSE(bg->getFilled());
    std::vector<std::string> expected;
    for (int q : {0, 90, 180, -90}) {
        expected.push_back(std::string(CellBg::INNER_CORNER_FRAME) + "@" + std::to_string(q));
        expected.push_back(std::string(CellBg::DOT_FRAME) + "@" + std::to_string(q));
    }
    std::sort(expected.begin(), expected.end());
    // Comparing the whole list, not just counts, also rules out a stray centre, line or lock
    // picture.
    EXPECT_EQ(picturesOf(bg), expected);
}

TEST_F(CellBgTest, AnInnerSquareDrawsItsSquareAndFourLines) {
    loadLevel(filledRows(2));
    CellBg* bg = CellBg::create(4, 4);
    // The square and its neighbours are filled, so there is one centre and one line per edge, with
    // no border and no corner of either sort.
    EXPECT_EQ(countFrame(bg, CellBg::CENTER_FRAME), 1u);
    EXPECT_EQ(countFrame(bg, CellBg::LINE_FRAME), 4u);
    EXPECT_EQ(countFrame(bg, CellBg::CORNER_FRAME), 0u);
    EXPECT_EQ(countFrame(bg, CellBg::INNER_CORNER_FRAME), 0u);
}

TEST_F(CellBgTest, TheBoardsCornerHasItsOuterBorder) {
    loadLevel(filledRows(2));
    CellBg* bg = CellBg::create(0, 0);
    // Lines on the four edges plus the outer border on the left and bottom.
    EXPECT_EQ(countFrame(bg, CellBg::LINE_FRAME), 6u);
    EXPECT_EQ(countFrame(bg, CellBg::CORNER_FRAME), 1u);
    // The count of six does not tell where the border lines lie, so the lower one is looked for by
    // its place in the node's own coordinates.
    bool borderBelow = false;
    for (engine::Node* child : bg->getChildren())
        borderBelow |= child->getShownFrameName() == CellBg::LINE_FRAME && child->getPosition() == Point2(0, -3);
    EXPECT_TRUE(borderBelow);
}

TEST_F(CellBgTest, LockSquaresByMode) {
    // The same lock tile is drawn by mode. In "Classic moves" the square is locked and one lock
    // picture stands in place of the centre and lines. In "Classic bomb" it is an ordinary square,
    // one centre and four lines, with a bomb lock picture added, and getLocked stays false.
    struct Case {
        const char* mode;
        bool locked;
        size_t lockPictures, centres, lines, bombLocks;
    } cases[] = {
        {"Classic moves", true, 1, 0, 0, 0},
        {"Classic bomb", false, 0, 1, 4, 1},
    };
    for (const auto& c : cases) {
        Rows rows = filledRows(2);
        rows[8 - 4][4] = tile::LOCK;
        loadLevel(rows, {{"gameModeName", c.mode}});
        CellBg* bg = CellBg::create(4, 4);
        EXPECT_EQ(bg->getLocked(), c.locked) << c.mode;
        EXPECT_EQ(countFrame(bg, CellBg::LOCK_FRAME), c.lockPictures) << c.mode;
        EXPECT_EQ(countFrame(bg, CellBg::CENTER_FRAME), c.centres) << c.mode;
        EXPECT_EQ(countFrame(bg, CellBg::LINE_FRAME), c.lines) << c.mode;
        EXPECT_EQ(countFrame(bg, CellBg::BOMB_LOCK_FRAME), c.bombLocks) << c.mode;
        EXPECT_EQ(countFrame(bg, CellBg::CORNER_FRAME), 0u) << c.mode;
    }
}

TEST_F(CellBgTest, HolesDrawNoSquareOfTheirOwn) {
    // These codes are not 0, yet the square must count as unfilled, so comparing the tile with 0
    // is not enough to decide it.
    for (int code : {1000, 1001, 1002, 10000}) {
        Rows rows = filledRows(2);
        rows[8 - 4][4] = code;
        loadLevel(rows);
        CellBg* bg = CellBg::create(4, 4);
        EXPECT_FALSE(bg->getFilled()) << code;
        EXPECT_EQ(countFrame(bg, CellBg::CENTER_FRAME), 0u) << code;
        EXPECT_EQ(countFrame(bg, CellBg::LINE_FRAME), 0u) << code;
    }
}

TEST_F(CellBgTest, TheTopRowOfAShortBoardStillSeesTheRowsAbove) {
    Rows rows = filledRows(2);
    // Indices 0 and 1 are y = 8 and y = 7. Emptying them leaves y = 0 to 6, hence 7 effective
    // rows.
    rows[0] = std::vector<int>(9, 0);
    rows[1] = std::vector<int>(9, 0);
    loadLevel(rows);
    ASSERT_EQ(GameMap::getInstance()->getEffectiveRows(), 7);
    // Row 6 is the top row: its upper edge is the board's border, and the
    // border's joint at its upper-right corner adds two dots to the four.
    CellBg* top = CellBg::create(4, 6);
    EXPECT_EQ(countFrame(top, CellBg::LINE_FRAME), 5u);
    EXPECT_EQ(countFrame(top, CellBg::DOT_FRAME), 6u);
    // One row lower the square above is filled, so the border goes: 5 - 1 = 4 lines and 6 - 2 = 4
    // dots.
    CellBg* below = CellBg::create(4, 5);
    EXPECT_EQ(countFrame(below, CellBg::LINE_FRAME), 4u);
    EXPECT_EQ(countFrame(below, CellBg::DOT_FRAME), 4u);
}

TEST_F(CellBgTest, MissingFramesAddNothing) {
    // Drops the frames that SetUp added. The corner square would otherwise draw at least seven
    // pictures, six lines and a corner; now it must still be created, with no blank children.
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    loadLevel(filledRows(2));
    CellBg* bg = CellBg::create(0, 0);
    EXPECT_EQ(bg->getChildrenCount(), 0u);
}

class HoleTapTest : public BoardTest {};

TEST_F(HoleTapTest, HolesShowWhatTheyDoAndGlowByTheirCode) {
    loadLevel(filledRows(2));
    struct Case {
        CoordType code;
        const char* mark;          // the picture of what the square does
        std::vector<float> glows;  // y of each glow; mirrored ones are above
    } cases[] = {{1000, "hole_gap.png", {36, -36}},       {1001, "hole_portal_in.png", {36}},
                 {1003, "hole_portal_in.png", {36}},      {1002, "hole_portal_out.png", {-36}},
                 {10000, "hole_entry.png", {-36}},        {999, nullptr, {}}};
    for (const auto& c : cases) {
        Hole* hole = Hole::createWithType(c.code);
        // The mark, if there is one, is child 0 and the glows follow in table order. Code 1000
        // gives 1 + 2 = 3 children, and 999 gives none.
        size_t first = c.mark ? 1 : 0;
        // An ASSERT, because the indexing below would run past the end if a child were absent.
        ASSERT_EQ(hole->getChildrenCount(), first + c.glows.size()) << c.code;
        if (c.mark) {
            EXPECT_EQ(hole->getChildren()[0]->getShownFrameName().value_or(""), c.mark) << c.code;
        }
        for (size_t i = 0; i < c.glows.size(); ++i) {
            engine::Node* glow = hole->getChildren()[first + i];
            EXPECT_EQ(glow->getPositionY(), c.glows[i]) << c.code;
            EXPECT_EQ(glow->isFlippedY(), c.glows[i] > 0) << c.code;
        }
    }
}

TEST_F(HoleTapTest, TapsPourDownTheirColumn) {
    loadLevel(filledRows(2));
    struct Case {
        int row;
        size_t water;
    } cases[] = {{0, 0}, {5, 5}, {8, 8}};
    for (auto c : cases) {
        Tap* tap = Tap::create();
        // Setting the coordinate is what fills the water node: one picture for each square beneath
        // the tap. Row 5 has y = 4 to 0 below it, so 5; row 0 has none.
        tap->setCoord(3, c.row);
        EXPECT_EQ(tap->getWaterNode()->getChildrenCount(), c.water) << c.row;
        EXPECT_FALSE(tap->getWaterNode()->isVisible());
        // back() needs at least one child, so row 0 is skipped. The last picture sits at the same
        // height for rows 5 and 8.
        if (c.water) {
            EXPECT_EQ(tap->getWaterNode()->getChildren().back()->getPositionY(), -52.f);
        }
        tap->setTapState(true);
        EXPECT_TRUE(tap->getWaterNode()->isVisible());
        EXPECT_EQ(tap->getChildren()[0]->getShownFrameName(), std::string(Tap::OPEN_FRAME));
        // Closing and reopening with no time run in between must leave the tap open, with nothing
        // left over from the closing to undo it.
        tap->setTapState(false);
        tap->setTapState(true);
        EXPECT_TRUE(tap->getTapState());
        tap->setTapState(false);
        EXPECT_EQ(tap->getChildren()[0]->getShownFrameName(), std::string(Tap::CLOSED_FRAME));
        EXPECT_FALSE(tap->getWaterNode()->isVisible());
    }
}

TEST_F(HoleTapTest, PointMarkersStartEmpty) {
    PointSelf* point = PointSelf::create();
    EXPECT_EQ(point->getValue(), 0);
    EXPECT_EQ(point->getPoint(), Point2(0, 0));
}

}  // namespace
