#pragma once
// The rolling number label: a whole number whose digits roll like the
// wheels of an odometer when it changes. Each digit is a reel (a table view
// of the ten digits seen through a window one digit high) that always rolls
// forward, 0.05 s a digit, through the digits between (from 8 to 3 it shows
// 9, 0, 1 and 2 on the way).
//
// A reel at rest shows its base digit in its first cell (content offset
// (0, -9 h)); a roll of k steps moves the offset to (0, (k - 9) h) and, at
// the end, makes the target the base digit and returns to rest. A reel asked
// for a new digit while rolling jumps to the digit it was rolling to and
// rolls on from there.
//
// The label shows 0 and up, at most NumberLabel::MAX_DIGITS digits; negative
// values show 0.
#include <functional>
#include <optional>
#include <string>

#include "engine/render/label_atlas.h"
#include "engine/core/node.h"
#include "engine/ui/table_view.h"

// The engine's table view with a stored view size, a way to stop a roll and
// an animated offset change that calls back when it ends.
class MTabelView : public engine::TableView {
public:
    static MTabelView* create(engine::TableViewDataSource* dataSource, const engine::Size& viewSize);
    const engine::Size& getStoredViewSize() const { return _viewSize; }
    // Stops the content's action tagged ANIMATED_SCROLL_TAG and ends the
    // animated scroll; its callback is not called.
    void stopScroll();
    // The content moves to `offset` in `duration`, then the animated scroll
    // ends, then `callback` runs.
    void setContentOffsetInDuration(engine::Vec2 offset, float duration, std::function<void()> callback);
    using engine::TableView::setContentOffsetInDuration;

protected:
    MTabelView() = default;

private:
    engine::Size _viewSize;
};

// A cell of a reel: one digit of the digit picture at the cell's centre.
class NumberLabelTableCell : public engine::TableViewCell {
public:
    static NumberLabelTableCell* create(const std::string& picture, const engine::Size& cellSize);
    void setDigit(int digit);
    engine::LabelAtlas* getLabel() const { return _label; }

protected:
    NumberLabelTableCell() = default;

private:
    engine::LabelAtlas* _label = nullptr;  // a child
};

// One reel; also its table view's data source and delegate.
class NumberLabelTable : public engine::Node, public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    static constexpr int DIGIT_COUNT = 10;
    static constexpr float STEP_DURATION = 0.05f;

    static NumberLabelTable* create(const std::string& picture, const engine::Size& cellSize, int digit);
    bool init(const std::string& picture, const engine::Size& cellSize, int digit);

    // Rolls forward to digit d (1 to 9 steps).
    void scrollTo(int digit);
    // Back to rest: cells reloaded, the base digit in the window.
    void resetOffset();
    // The end of a roll to d.
    void stoppedScroll(int digit);
    // The digit that cell `index` shows: index + base digit, wrapped to 0..9.
    int numLimt(int index) const;
    void reloadTableData();

    engine::Size cellSizeForTable(engine::TableView* table) override;
    engine::TableViewCell* tableCellAtIndex(engine::TableView* table, int idx) override;
    int numberOfCellsInTableView(engine::TableView* table) override;
    void scrollViewDidScroll(engine::ScrollView*) override {}
    void tableCellTouched(engine::TableView*, engine::TableViewCell*) override {}

    MTabelView* getTableView() const { return _tableView; }
    int getBaseDigit() const { return _baseDigit; }
    int getTargetDigit() const { return _targetDigit; }
    bool isRolling() const { return _rolling; }

protected:
    NumberLabelTable() = default;

private:
    MTabelView* _tableView = nullptr;  // a child
    engine::Size _cellSize;
    std::string _picture;
    int _baseDigit = 0;
    int _targetDigit = 0;
    bool _rolling = false;
};

class NumberLabel : public engine::Node {
public:
    static constexpr int MAX_DIGITS = 10;
    static constexpr int ALIGN_LEFT = 0;
    static constexpr int ALIGN_CENTER = 1;
    static constexpr float ROW_MOVE_DURATION = 0.1f;
    static constexpr int ROW_MOVE_TAG = 1;

    // Which roll the labels use; every create sets it to 0, the plain roll.
    static int NumberLabelType;

    // `picture`: a character map of w x h glyphs starting at "0". Null when
    // init fails.
    static NumberLabel* create(const std::string& picture, const engine::Size& cellSize);
    bool init(const std::string& picture, const engine::Size& cellSize);

    // Shows n; the reels in use roll from their present digits.
    void setNumber(int n);
    // Rolls to n; with moveRow a change in the digit count slides the row
    // into place in ROW_MOVE_DURATION.
    void updateNumber(int n, bool moveRow);
    // Decimal digits of n (1 for n <= 9).
    static int getLength(int n);

    void setAlignment(int alignment) { _alignment = alignment; }
    int getAlignment() const { return _alignment; }
    int getNumber() const { return _number; }
    int getDigitCount() const { return _digitCount; }
    engine::Node* getRowNode() const { return _rowNode; }
    // Reel i, units first.
    NumberLabelTable* getReel(int i) const { return _reels.at(size_t(i)); }

    std::optional<std::string> getShownText() const override { return std::to_string(_number); }

protected:
    NumberLabel() = default;

private:
    float rowX(int digitCount) const;

    engine::Size _cellSize;
    std::string _picture;
    engine::RefVector<NumberLabelTable> _reels;
    engine::Node* _rowNode = nullptr;  // a child
    int _alignment = ALIGN_CENTER;
    int _number = 0;
    int _digitCount = 0;
};
