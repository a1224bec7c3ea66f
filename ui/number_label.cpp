/*
 * Splits a whole number into decimal digits, units first, and gives each digit to its own reel, a
 * window one cell high on a table view of ten cells. NumberLabel decides which reels are visible
 * and where their row stands; NumberLabelTable turns a digit into a content offset and supplies
 * the table view with cells through the data source calls. A roll rests on two fields: the base
 * digit, which fixes what the cells show, and the target digit, which is set as soon as the roll
 * begins. The callback at the end of the animated scroll makes the two equal again.
 */
#include "ui/number_label.h"

#include <algorithm>

#include "engine/core/actions_interval.h"

using namespace engine;

namespace {
constexpr char FIRST_GLYPH = '0';
constexpr int BASE = 10;
}  // namespace

// --- MTabelView ---------------------------------------------------------------

MTabelView* MTabelView::create(TableViewDataSource* dataSource, const Size& viewSize) {
    auto* t = new MTabelView();
    bool ok = t->initWithViewSize(viewSize);
    if (ok) {
        t->setDataSource(dataSource);
        t->_viewSize = viewSize;
    }
    return finishCreate(t, ok);
}

void MTabelView::stopScroll() { stopAutoScroll(); }

void MTabelView::setContentOffsetInDuration(Vec2 offset, float duration, std::function<void()> callback) {
    scrollContentTo(offset, duration, false, std::move(callback));
}

// --- NumberLabelTableCell -----------------------------------------------------

NumberLabelTableCell* NumberLabelTableCell::create(const std::string& picture, const Size& cellSize) {
    auto* c = new NumberLabelTableCell();
    bool ok = c->init();
    if (ok) {
        // The glyph size is cut to whole numbers, so a cell 20.5 wide reads glyphs 20 wide, while
        // the label is still placed at 10.25.
        c->_label = LabelAtlas::create("0", picture, int(cellSize.width), int(cellSize.height), FIRST_GLYPH);
        ok = c->_label != nullptr;
    }
    if (ok) {
        c->_label->setAnchorPoint({0.5f, 0.5f});
        c->_label->setPosition(cellSize.width / 2, cellSize.height / 2);
        c->addChild(c->_label);
    }
    return finishCreate(c, ok);
}

void NumberLabelTableCell::setDigit(int digit) { _label->setString(std::to_string(digit)); }

// --- NumberLabelTable ---------------------------------------------------------

NumberLabelTable* NumberLabelTable::create(const std::string& picture, const Size& cellSize, int digit) {
    auto* t = new NumberLabelTable();
    return finishCreate(t, t->init(picture, cellSize, digit));
}

bool NumberLabelTable::init(const std::string& picture, const Size& cellSize, int digit) {
    if (!Node::init()) return false;
    // Picture, cell size and base digit are set before the table view is filled, because this
    // object builds the cells from them.
    _picture = picture;
    _cellSize = cellSize;
    _baseDigit = 0;
    _tableView = MTabelView::create(this, cellSize);
    if (!_tableView) return false;
    _tableView->setDirection(ScrollView::Direction::Vertical);
    _tableView->setVerticalFillOrder(TableView::VerticalFillOrder::TopDown);
    _tableView->setPosition(0, 0);
    _tableView->setDelegate(this);
    addChild(_tableView);
    _tableView->reloadData();
    // The player never scrolls a reel.
    _tableView->setTouchEnabled(false);
    // A start digit of 0 equals the initial target, so nothing moves; any other digit is rolled to
    // from 0, so 4 takes 4 steps and 0.2 s.
    scrollTo(digit);
    return true;
}

// One subtraction is enough because index and base digit are at most 9 each, so the sum is at most
// 18: with base 8, cell 5 gives 13 and shows 3.
int NumberLabelTable::numLimt(int index) const {
    int digit = index + _baseDigit;
    return digit > BASE - 1 ? digit - BASE : digit;
}

void NumberLabelTable::reloadTableData() { _tableView->reloadData(); }

void NumberLabelTable::resetOffset() {
    // The cells take the digits of the current base first, then the offset puts cell 0 in the
    // window. With cells 30 high that offset is -270.
    reloadTableData();
    _tableView->setContentOffset({0, -(DIGIT_COUNT - 1) * _cellSize.height});
}

void NumberLabelTable::scrollTo(int digit) {
    // Already there, or already rolling there. (Comparing with the base
    // digit alone would let a roll to another digit run on when asked to
    // come back to the base digit, and show a number that was never set.)
    if (digit == _targetDigit) return;
    // An unfinished roll jumps to its target.
    _baseDigit = _targetDigit;
    _targetDigit = digit;
    // The old roll has to stop first: its callback would otherwise set the base digit to the old
    // target in the middle of the new roll.
    _tableView->stopScroll();
    resetOffset();
    _rolling = true;
    // The digits differ here, so for 0 to 9 this gives 1 to 9 steps. From 8 to 3 it is 3 - 8 + 10
    // = 5: with cells 30 high the offset goes from -270 to -120 in 0.25 s.
    int steps = _baseDigit < digit ? digit - _baseDigit : digit - _baseDigit + BASE;
    _tableView->setContentOffsetInDuration({0, float(steps - (DIGIT_COUNT - 1)) * _cellSize.height},
                                           float(steps) * STEP_DURATION, [this, digit] { stoppedScroll(digit); });
}

void NumberLabelTable::stoppedScroll(int digit) {
    // The base digit must change before resetOffset reloads the cells. Cell 0 then holds the digit
    // that the roll has just brought into the window, so the jump back to rest does not show.
    _baseDigit = digit;
    _rolling = false;
    resetOffset();
}

Size NumberLabelTable::cellSizeForTable(TableView*) { return _cellSize; }

int NumberLabelTable::numberOfCellsInTableView(TableView*) { return DIGIT_COUNT; }

TableViewCell* NumberLabelTable::tableCellAtIndex(TableView* table, int idx) {
    auto* cell = dynamic_cast<NumberLabelTableCell*>(table->dequeueCell());
    if (!cell) cell = NumberLabelTableCell::create(_picture, _cellSize);
    // A reused cell still shows the digit of its former index, so new and reused cells alike get
    // their digit here.
    if (cell) cell->setDigit(numLimt(idx));
    return cell;
}

// --- NumberLabel --------------------------------------------------------------

int NumberLabel::NumberLabelType = 0;

NumberLabel* NumberLabel::create(const std::string& picture, const Size& cellSize) {
    NumberLabelType = 0;
    auto* n = new NumberLabel();
    return finishCreate(n, n->init(picture, cellSize));
}

bool NumberLabel::init(const std::string& picture, const Size& cellSize) {
    if (!Node::init()) return false;
    _picture = picture;
    _cellSize = cellSize;
    _rowNode = Node::create();
    addChild(_rowNode);
    // The reels are all made up front and hidden, so later changes only show, hide and roll them.
    // They run leftwards from the units: with a width of 20 the units stand at 0, the tens at -20
    // and the hundreds at -40.
    for (int i = 0; i < MAX_DIGITS; ++i) {
        NumberLabelTable* reel = NumberLabelTable::create(picture, cellSize, 0);
        if (!reel) return false;
        reel->setPosition(-float(i) * cellSize.width, 0);
        reel->setVisible(false);
        _rowNode->addChild(reel);
        _reels.pushBack(reel);
    }
    return true;
}

int NumberLabel::getLength(int n) {
    int length = 1;
    while (n > BASE - 1) {
        n /= BASE;
        ++length;
    }
    return length;
}

float NumberLabel::rowX(int digitCount) const {
    float w = _cellSize.width;
    // Three digits of width 20 give 50 for left and 30 for centre. The left value keeps the
    // highest digit's reel at half a width whatever the count; the centre value shifts the row by
    // half a width for each digit gained.
    return _alignment == ALIGN_LEFT ? float(digitCount) * w - w / 2 : float(digitCount) * w / 2;
}

void NumberLabel::setNumber(int n) {
    _number = std::max(n, 0);
    // A 32-bit int has at most ten digits, so the count stays within the reels.
    _digitCount = getLength(_number);
    int rest = _number;
    for (int i = 0; i < _digitCount; ++i) {
        _reels[size_t(i)]->setVisible(true);
        _reels[size_t(i)]->scrollTo(rest % BASE);
        rest /= BASE;
    }
    for (int i = _digitCount; i < MAX_DIGITS; ++i) _reels[size_t(i)]->setVisible(false);
    if (_alignment == ALIGN_CENTER) _rowNode->setPosition(rowX(_digitCount), 0);
}

void NumberLabel::updateNumber(int n, bool moveRow) {
    if (n == _number) return;
    _number = std::max(n, 0);
    int oldCount = _digitCount;
    int newCount = getLength(_number);
    int rest = _number;
    // The loop covers the longer of the two numbers, so reels going out of use are handled too.
    // From 99 to 100 the units and tens each roll one step from 9 to 0, and the third reel appears
    // and takes the 1.
    for (int i = 0; i < std::max(newCount, oldCount); ++i) {
        NumberLabelTable* reel = _reels[size_t(i)];
        int digit = rest % BASE;
        rest /= BASE;
        if (i < oldCount && i < newCount) {
            reel->scrollTo(digit);
        } else if (i < oldCount) {
            reel->setVisible(false);
            // The hidden reel goes back to 0, so that it starts from 0 when the number grows
            // again.
            reel->scrollTo(0);
        } else {
            reel->setVisible(true);
            reel->scrollTo(digit);
        }
    }
    if (newCount != oldCount && moveRow) {
        // Two moves at once would both set the row's position. The new target is absolute, so a
        // row caught halfway still ends in the right place.
        _rowNode->stopActionByTag(ROW_MOVE_TAG);
        Action* move = MoveTo::create(ROW_MOVE_DURATION, {rowX(newCount), 0});
        move->setTag(ROW_MOVE_TAG);
        _rowNode->runAction(move);
    }
    _digitCount = newCount;
}
