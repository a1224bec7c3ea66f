// The rolling number label: digits roll forward through the digits between,
// 0.05 s a step, reels appear and go with the digit count, and the row slides.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/ui_fixture.h"
#include "ui/number_label.h"

using namespace engine;
using ui_test::UiTest;

namespace {

constexpr Size CELL{8, 12};  // the glyphs of the test digit map
constexpr int FRAMES_PER_STEP = 3;  // 0.05 s

class NumberLabelTest : public UiTest {
protected:
    // The 60 frames are one second, more than the longest roll of nine steps at 0.45 s, so a test
    // starts with nothing moving.
    NumberLabel* makeLabel(int shown) {
        NumberLabel* label = NumberLabel::create("digits.png", CELL);
        scene->addChild(label);
        label->setNumber(shown);
        runFrames(60);  // every reel at rest
        return label;
    }
    // The digit in the reel's window: the cell that covers the window's middle.
    static int shownDigit(NumberLabelTable* reel) {
        // Turns the window's middle into content coordinates. At an offset of -108 with cells 12
        // high, it is 6 + 108 = 114, which falls in the cell spanning 108 to 120.
        MTabelView* table = reel->getTableView();
        float middle = CELL.height / 2 - table->getContentOffset().y;
        for (int i = 0; i < NumberLabelTable::DIGIT_COUNT; ++i) {
            auto* cell = dynamic_cast<NumberLabelTableCell*>(table->cellAtIndex(i));
            // The range is half open, so a middle lying exactly on the border of two cells belongs
            // to the upper one alone. An index with no cell gives null and is skipped.
            if (cell && cell->getPositionY() <= middle && middle < cell->getPositionY() + CELL.height)
                return std::stoi(cell->getLabel()->getString());
        }
        // No digit is ever -1, so a window that no cell covers fails the comparison in the test.
        return -1;
    }
    // The digits a reel shows at every step from now, `steps` steps on.
    std::vector<int> rollOf(NumberLabelTable* reel, int steps) {
        // The digit before the first frame is included, so the result has steps + 1 entries.
        std::vector<int> shown{shownDigit(reel)};
        for (int i = 0; i < steps; ++i) {
            runFrames(FRAMES_PER_STEP);
            shown.push_back(shownDigit(reel));
        }
        return shown;
    }
};

// Zero still takes one digit, and the largest 32-bit int takes ten.
TEST_F(NumberLabelTest, LengthCountsDecimalDigits) {
    const std::pair<int, int> cases[] = {{0, 1}, {9, 1}, {10, 2}, {99, 2}, {100, 3}, {105, 3}, {2147483647, 10}};
    for (auto [n, length] : cases) EXPECT_EQ(NumberLabel::getLength(n), length) << n;
}

TEST_F(NumberLabelTest, ZeroToFiveRollsFiveStepsInAQuarterSecond) {
    NumberLabel* label = makeLabel(0);
    EXPECT_EQ(NumberLabel::NumberLabelType, 0);
    NumberLabelTable* units = label->getReel(0);
    label->updateNumber(5, false);
    EXPECT_TRUE(units->isRolling());
    // A roll starts and ends at the same offset, -108 here; what differs afterwards is the base
    // digit, which goes from 0 to 5.
    EXPECT_EQ(units->getTableView()->getContentOffset(), Vec2(0, -9 * CELL.height));
    // Five steps of three frames make 15, so frame 14 is the last one still rolling.
    runFrames(14);
    EXPECT_TRUE(units->isRolling());
    runFrames(1);  // 0.25 s
    EXPECT_FALSE(units->isRolling());
    EXPECT_EQ(units->getBaseDigit(), 5);
    EXPECT_EQ(shownDigit(units), 5);
    EXPECT_EQ(units->getTableView()->getContentOffset(), Vec2(0, -9 * CELL.height));
    EXPECT_FALSE(label->getReel(1)->isVisible());
}

// The units take five steps, 8 to 9, 0, 1, 2 and 3, while the tens take one. Both reels and the
// row share the same frames, so the checks between the two rollOf calls see the state after six
// frames.
TEST_F(NumberLabelTest, EightToThirteenRollsThroughZeroAndSlidesTheRow) {
    NumberLabel* label = makeLabel(8);
    label->setAlignment(NumberLabel::ALIGN_LEFT);
    EXPECT_EQ(label->getRowNode()->getPosition(), Vec2(CELL.width / 2, 0));
    NumberLabelTable* units = label->getReel(0);
    NumberLabelTable* tens = label->getReel(1);
    EXPECT_FALSE(tens->isVisible());
    label->updateNumber(13, true);
    EXPECT_TRUE(tens->isVisible());
    EXPECT_EQ(tens->getTargetDigit(), 1);
    EXPECT_EQ(shownDigit(tens), 0);  // from the digit it had: never used, so 0
    EXPECT_EQ(rollOf(units, 2), (std::vector<int>{8, 9, 0}));
    EXPECT_EQ(shownDigit(tens), 1);
    EXPECT_FALSE(tens->isRolling());
    EXPECT_EQ(label->getRowNode()->getPosition(), Vec2(1.5f * CELL.width, 0));  // 0.1 s
    // The roll carries on from the 0 that ended the previous list, so that digit opens this one as
    // well.
    EXPECT_EQ(rollOf(units, 3), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(units->isRolling());
    EXPECT_EQ(label->getDigitCount(), 2);
    EXPECT_EQ(label->getShownText(), "13");
}

TEST_F(NumberLabelTest, RowSlidesHalfWayInHalfTheTime) {
    NumberLabel* label = makeLabel(8);
    label->setAlignment(NumberLabel::ALIGN_LEFT);
    label->updateNumber(13, true);
    runFrames(3);
    // The left-aligned row goes from x = 4 to x = 12 in six frames; after three it is at 8, one
    // cell width.
    EXPECT_NEAR(label->getRowNode()->getPositionX(), CELL.width, 1e-4);
    NumberLabel* centred = makeLabel(8);
    centred->updateNumber(13, true);
    runFrames(6);
    // No alignment is set on this label, so this checks the default: two digits are 16 wide, and
    // half of that is 8.
    EXPECT_EQ(centred->getRowNode()->getPosition(), Vec2(CELL.width, 0));  // 2 w / 2
}

// Reels only roll forward, so the tens go from 0 up to 9 in nine steps although the number gets
// smaller. The hundreds reel is hidden at once and does not wait for them.
TEST_F(NumberLabelTest, HundredAndFiveToNinetyFiveHidesTheHundreds) {
    NumberLabel* label = makeLabel(105);
    NumberLabelTable* units = label->getReel(0);
    NumberLabelTable* tens = label->getReel(1);
    NumberLabelTable* hundreds = label->getReel(2);
    ASSERT_EQ(hundreds->getBaseDigit(), 1);
    label->updateNumber(95, false);
    EXPECT_FALSE(units->isRolling());  // 5 to 5
    EXPECT_FALSE(hundreds->isVisible());
    EXPECT_EQ(hundreds->getTargetDigit(), 0);
    EXPECT_EQ(rollOf(tens, 9), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));  // 0.45 s
    EXPECT_FALSE(tens->isRolling());
    EXPECT_EQ(hundreds->getBaseDigit(), 0);
    EXPECT_EQ(shownDigit(units), 5);
    EXPECT_EQ(label->getDigitCount(), 2);
}

TEST_F(NumberLabelTest, SecondUpdateDuringARollJumpsToTheFirstTargetAndRollsOn) {
    NumberLabel* label = makeLabel(0);
    NumberLabelTable* units = label->getReel(0);
    label->updateNumber(5, false);
    runFrames(2 * FRAMES_PER_STEP);
    EXPECT_EQ(shownDigit(units), 2);
    // The window shows 2 at this moment. The new update first settles the reel on the old target
    // 5, then rolls the two steps left to 7, so 3 and 4 are never shown.
    label->updateNumber(7, false);
    EXPECT_EQ(units->getBaseDigit(), 5);
    EXPECT_EQ(rollOf(units, 2), (std::vector<int>{5, 6, 7}));
    EXPECT_FALSE(units->isRolling());
}

TEST_F(NumberLabelTest, RollBackToTheDigitItStartedFromEndsThere) {
    // 0 -> 5 is rolling when 10 arrives: the units must end on 0, not 5.
    NumberLabel* label = makeLabel(0);
    label->updateNumber(5, false);
    // Two frames are less than one step, so the second update arrives while the reel is between
    // two digits.
    runFrames(2);
    label->updateNumber(10, false);
    runFrames(30);
    EXPECT_EQ(shownDigit(label->getReel(0)), 0);
    EXPECT_EQ(shownDigit(label->getReel(1)), 1);
}

TEST_F(NumberLabelTest, EachReelHoldsAtMostItsTenCellsAndNegativesShowZero) {
    NumberLabel* label = makeLabel(0);
    // The digit count jumps up and down, 1, 3, 5, 1, 7, 1, and four frames are too few for most of
    // these rolls to end, so reels are shown, hidden and restarted while moving.
    for (int n : {7, 123, 98765, 4, 1000000, 3}) {
        label->updateNumber(n, true);
        runFrames(4);
    }
    label->updateNumber(-3, true);
    runFrames(60);
    EXPECT_EQ(label->getNumber(), 0);
    EXPECT_EQ(shownDigit(label->getReel(0)), 0);
    EXPECT_EQ(label->getDigitCount(), 1);
    for (int i = 0; i < NumberLabel::MAX_DIGITS; ++i) {
        MTabelView* table = label->getReel(i)->getTableView();
        // Used and free cells together stay within ten, which shows that restarted rolls reuse
        // cells and do not pile up new ones.
        EXPECT_LE(table->getUsedCellCount() + table->getFreeCellCount(), size_t(NumberLabelTable::DIGIT_COUNT)) << i;
        EXPECT_EQ(table->getStoredViewSize(), CELL);
        EXPECT_FALSE(table->isTouchEnabled());
    }
}

}  // namespace
