#pragma once
// A table view: a scroll view whose content is a column (or row) of cells
// that a data source supplies on demand. Only the cells in view exist in the
// content; a cell that leaves the view goes to a free list, and the data
// source takes it back with dequeueCell instead of making a new one, so a
// table holds only about as many cells as fit in its view.
//
// Cells are numbered from 0 along the fill order: from the top down
// (VerticalFillOrder::TopDown) or from the bottom up for vertical tables,
// from the left for horizontal ones. A tap (a touch that ends inside without
// becoming a drag) on a cell reports tableCellTouched to the delegate.
#include "engine/ui/scroll_view.h"

#include <map>

namespace engine {

class TableView;

class TableViewCell : public Node {
public:
    static constexpr int INVALID_INDEX = -1;
    static TableViewCell* create();
    int getIdx() const { return _idx; }
    void setIdx(int idx) { _idx = idx; }
    void reset() { _idx = INVALID_INDEX; }

protected:
    TableViewCell() = default;

private:
    int _idx = INVALID_INDEX;
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual Size tableCellSizeForIndex(TableView* table, int idx) { return cellSizeForTable(table); }
    virtual Size cellSizeForTable(TableView*) { return Size::ZERO; }
    // A cell for idx: dequeueCell() or a new one.
    virtual TableViewCell* tableCellAtIndex(TableView* table, int idx) = 0;
    virtual int numberOfCellsInTableView(TableView* table) = 0;
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    virtual void tableCellTouched(TableView*, TableViewCell*) {}
};

class TableView : public ScrollView {
public:
    enum class VerticalFillOrder { TopDown, BottomUp };

    // The data source is not owned and must outlive the table (or be cleared).
    static TableView* create(TableViewDataSource* dataSource, const Size& viewSize);
    bool initWithViewSize(const Size& viewSize);

    void setDataSource(TableViewDataSource* dataSource) { _dataSource = dataSource; }
    TableViewDataSource* getDataSource() const { return _dataSource; }
    // Also the scroll delegate. Not owned.
    void setDelegate(TableViewDelegate* delegate);
    TableViewDelegate* getTableDelegate() const { return _tableDelegate; }
    void setVerticalFillOrder(VerticalFillOrder order);
    VerticalFillOrder getVerticalFillOrder() const { return _fillOrder; }
    Size getViewSize() const { return getContentSize(); }

    // Asks the data source again for the count, the sizes and every cell in view.
    void reloadData();
    // A cell of the free list, or null.
    TableViewCell* dequeueCell();
    // The cell in use for idx, or null.
    TableViewCell* cellAtIndex(int idx) const;
    size_t getUsedCellCount() const { return _usedCells.size(); }
    size_t getFreeCellCount() const { return _freeCells.size(); }

protected:
    TableView() = default;
    void contentDidMove() override;
    void onTouchEnded(Touch* touch, Event* event) override;

private:
    bool isVertical() const { return getDirection() != Direction::Horizontal; }
    // Where cell idx starts, counted along the fill order from the first cell.
    Vec2 positionOfCell(int idx) const;
    void updateCells();
    void freeCell(int idx);

    TableViewDataSource* _dataSource = nullptr;
    TableViewDelegate* _tableDelegate = nullptr;
    VerticalFillOrder _fillOrder = VerticalFillOrder::BottomUp;
    // _starts[i]: distance of cell i from the content's first edge; one more
    // entry holds the total length.
    std::vector<float> _starts;
    std::vector<Size> _sizes;
    std::map<int, RefPtr<TableViewCell>> _usedCells;
    RefVector<TableViewCell> _freeCells;
};

}  // namespace engine
